#pragma once
// The frame of every endpoint message: a 28-byte little-endian header, then a
// body of the length it states. Requests are written, replies read and checked
// here; the codec keeps no state of its own.

#include "platform/pipe.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace larkspire::endpoint {

inline constexpr std::size_t FRAME_HEADER_SIZE = 28;
inline constexpr std::uint32_t MAX_BODY_LENGTH = 1'048'576; // exactly 1 MiB is allowed
inline constexpr std::string_view FRAME_MAGIC = "LKUI";
inline constexpr std::uint16_t FRAME_VERSION = 1;

struct FrameHeader {
  std::array<char, 4> magic{'L', 'K', 'U', 'I'};
  std::uint16_t version = FRAME_VERSION;
  std::uint16_t kind = 0;
  std::uint64_t first_word = 0;  // the endpoint's; always 0 from the host
  std::uint64_t second_word = 1; // the endpoint's; always 1 from the host
  std::uint32_t body_length = 0;

  friend bool operator==(const FrameHeader&, const FrameHeader&) = default;
};

using HeaderBytes = std::array<std::byte, FRAME_HEADER_SIZE>;
HeaderBytes encode_frame_header(const FrameHeader& header);
FrameHeader decode_frame_header(const HeaderBytes& bytes);

// The status pipe's kinds; the wire value is the position plus 1.
enum class StatusMessageKind : std::uint16_t {
  snapshot_request = 1,
  snapshot,
  error,
  findings_request,
  findings,
};
inline constexpr std::uint16_t STATUS_HIGHEST_KIND = 5;

// The control pipe's kinds, in their declared order; the wire values differ
// and go through the two tables below.
enum class ControlMessageKind : std::uint8_t {
  start_scan,
  scan_accepted,
  scan_progress_request,
  scan_progress,
  cancel_scan,
  cancel_accepted,
  error,
};
inline constexpr std::uint16_t CONTROL_HIGHEST_KIND = 7;

std::uint16_t wire_value(StatusMessageKind kind);
std::uint16_t wire_value(ControlMessageKind kind);
// None outside 1 to 7.
std::optional<ControlMessageKind> control_kind_of_wire(std::uint16_t wire);

// Why reading a reply failed, checked in this order.
namespace frame_error {
struct Io {
  platform::PipeIoError error;
  friend bool operator==(const Io& a, const Io& b) {
    return a.error.system_code == b.error.system_code;
  }
};
struct BadMagic {
  friend bool operator==(const BadMagic&, const BadMagic&) = default;
};
struct BadVersion {
  std::uint16_t version = 0;
  friend bool operator==(const BadVersion&, const BadVersion&) = default;
};
struct BadKind {
  std::uint16_t kind = 0;
  friend bool operator==(const BadKind&, const BadKind&) = default;
};
struct TooLong {
  std::uint32_t length = 0;
  friend bool operator==(const TooLong&, const TooLong&) = default;
};
} // namespace frame_error

using FrameError = std::variant<frame_error::Io, frame_error::BadMagic, frame_error::BadVersion,
                                frame_error::BadKind, frame_error::TooLong>;

// A reply whose header passed its checks, with its kind still as on the wire.
struct WireFrame {
  std::uint16_t version = FRAME_VERSION;
  std::uint16_t kind = 0;
  std::uint64_t first_word = 0;
  std::uint64_t second_word = 0;
  std::uint32_t body_length = 0;
  std::string body; // exactly body_length bytes
};

// A reply read from the status pipe. The magic is not kept.
struct Frame {
  std::uint16_t version = FRAME_VERSION;
  StatusMessageKind kind = StatusMessageKind::snapshot;
  std::uint64_t first_word = 0;
  std::uint64_t second_word = 0;
  std::uint32_t body_length = 0;
  std::string body;
};

// The header's checks: magic, version, kind from 1 to `highest_kind`, length.
std::optional<FrameError> check_frame_header(const FrameHeader& header, std::uint16_t highest_kind);

// Writes the header (first word 0, second word 1), then the body, each with
// one write-all. A body above MAX_BODY_LENGTH is never written.
std::expected<void, platform::PipeIoError> write_frame(platform::PipeConnection& connection,
                                                       std::uint16_t kind, std::string_view body);

// Reads one reply whose kind lies in 1 to `highest_kind`. The body buffer is
// allocated only once the header has passed its checks.
std::expected<WireFrame, FrameError> read_wire_frame(platform::PipeConnection& connection,
                                                     std::uint16_t highest_kind);

// Reads one reply of the status pipe.
std::expected<Frame, FrameError> read_frame(platform::PipeConnection& connection);

} // namespace larkspire::endpoint
