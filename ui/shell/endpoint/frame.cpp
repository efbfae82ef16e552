/*
 * Encodes and decodes the 28-byte header: magic at bytes 0–3, version at 4–5, kind at 6–7, first
 * word at 8–15, second word at 16–23, body length at 24–27, all little-endian. write_frame sends a
 * header and body; read_wire_frame reads a header, checks it, and only then reads the body.
 * Control kinds pass through two inverse tables, while read_frame narrows a checked wire kind
 * directly to a status kind.
 */
#include "endpoint/frame.hpp"

#include <algorithm>
#include <span>

namespace larkspire::endpoint {
namespace {

// Byte i holds bits 8i to 8i+7, so the uint16 value 0x0102 is written as 02 01.
template <typename Unsigned>
void put_le(std::byte* at, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    at[i] = static_cast<std::byte>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xffu);
}

// The inverse of put_le: each byte is shifted to position 8i and OR-ed into the value.
template <typename Unsigned>
Unsigned get_le(const std::byte* at) {
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    value = static_cast<Unsigned>(value | (static_cast<Unsigned>(at[i]) << (8 * i)));
  return value;
}

std::span<const std::byte> bytes_of(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Control wire value minus 1 → declared kind.
constexpr std::array<ControlMessageKind, 7> control_kind_by_wire{
    ControlMessageKind::start_scan,            // 1
    ControlMessageKind::scan_accepted,         // 2
    ControlMessageKind::error,                 // 3
    ControlMessageKind::scan_progress_request, // 4
    ControlMessageKind::scan_progress,         // 5
    ControlMessageKind::cancel_scan,           // 6
    ControlMessageKind::cancel_accepted,       // 7
};

// Declared kind → control wire value.
constexpr std::array<std::uint16_t, 7> control_wire_by_kind{1, 2, 4, 5, 6, 7, 3};

} // namespace

HeaderBytes encode_frame_header(const FrameHeader& header) {
  // Zero-initialised, although the six fields together (4+2+2+8+8+4) cover all 28 bytes anyway.
  HeaderBytes bytes{};
  std::transform(header.magic.begin(), header.magic.end(), bytes.begin(),
                 [](char c) { return static_cast<std::byte>(c); });
  put_le(bytes.data() + 4, header.version);
  put_le(bytes.data() + 6, header.kind);
  put_le(bytes.data() + 8, header.first_word);
  put_le(bytes.data() + 16, header.second_word);
  put_le(bytes.data() + 24, header.body_length);
  return bytes;
}

FrameHeader decode_frame_header(const HeaderBytes& bytes) {
  FrameHeader header;
  std::transform(bytes.begin(), bytes.begin() + 4, header.magic.begin(),
                 [](std::byte b) { return static_cast<char>(b); });
  header.version = get_le<std::uint16_t>(bytes.data() + 4);
  header.kind = get_le<std::uint16_t>(bytes.data() + 6);
  header.first_word = get_le<std::uint64_t>(bytes.data() + 8);
  header.second_word = get_le<std::uint64_t>(bytes.data() + 16);
  header.body_length = get_le<std::uint32_t>(bytes.data() + 24);
  return header;
}

// The status enumerators are declared with their wire values, so no table is needed.
std::uint16_t wire_value(StatusMessageKind kind) {
  return static_cast<std::uint16_t>(kind);
}

std::uint16_t wire_value(ControlMessageKind kind) {
  // Indexes by declared position, so the enumerator must lie within the seven declared ones.
  return control_wire_by_kind[static_cast<std::size_t>(kind)];
}

std::optional<ControlMessageKind> control_kind_of_wire(std::uint16_t wire) {
  // Range-checked first, so wire - 1 always indexes within the seven entries.
  if (wire < 1 || wire > CONTROL_HIGHEST_KIND) return std::nullopt;
  return control_kind_by_wire[wire - 1u];
}

std::optional<FrameError> check_frame_header(const FrameHeader& header,
                                             std::uint16_t highest_kind) {
  // The checks run in order and the first failure is returned, so a frame with bad magic and bad
  // length reports only BadMagic.
  if (std::string_view(header.magic.data(), header.magic.size()) != FRAME_MAGIC)
    return frame_error::BadMagic{};
  if (header.version != FRAME_VERSION) return frame_error::BadVersion{header.version};
  if (header.kind < 1 || header.kind > highest_kind) return frame_error::BadKind{header.kind};
  // 1,048,576 passes and 1,048,577 fails.
  if (header.body_length > MAX_BODY_LENGTH) return frame_error::TooLong{header.body_length};
  return std::nullopt;
}

std::expected<void, platform::PipeIoError> write_frame(platform::PipeConnection& connection,
                                                       std::uint16_t kind, std::string_view body) {
  // Checked before the header is written, so an oversized body leaves nothing on the connection.
  if (body.size() > MAX_BODY_LENGTH) return std::unexpected(platform::PipeIoError{});
  FrameHeader header;
  header.kind = kind;
  header.body_length = static_cast<std::uint32_t>(body.size());
  const HeaderBytes head = encode_frame_header(header);
  // A failed header write returns before any body bytes are sent.
  if (auto written = connection.write_all(head); !written) return written;
  // An empty body sends only the 28 header bytes.
  if (body.empty()) return {};
  return connection.write_all(bytes_of(body));
}

std::expected<WireFrame, FrameError> read_wire_frame(platform::PipeConnection& connection,
                                                     std::uint16_t highest_kind) {
  HeaderBytes head{};
  // A short read or a pipe error becomes frame_error::Io carrying the pipe's error.
  if (auto got = connection.read_exact(head); !got)
    return std::unexpected(frame_error::Io{got.error()});
  const FrameHeader header = decode_frame_header(head);
  // When the header fails its checks, the body is not read and no buffer is allocated.
  if (auto failure = check_frame_header(header, highest_kind)) return std::unexpected(*failure);

  WireFrame frame{header.version,     header.kind,        header.first_word,
                  header.second_word, header.body_length, {}};
  if (header.body_length > 0) {
    // Every byte is overwritten by the read, so the buffer is not zero-filled
    // first. The length is given back as asked: libstdc++ 12 may pass the
    // operation a larger one.
    const std::size_t length = header.body_length;
    frame.body.resize_and_overwrite(length, [length](char*, std::size_t) { return length; });
    auto target = std::as_writable_bytes(std::span(frame.body.data(), frame.body.size()));
    if (auto got = connection.read_exact(target); !got)
      return std::unexpected(frame_error::Io{got.error()});
  }
  return frame;
}

std::expected<Frame, FrameError> read_frame(platform::PipeConnection& connection) {
  // The range check against STATUS_HIGHEST_KIND leaves only 1 to 5, which match
  // StatusMessageKind's values one to one, so the cast below always names a declared kind.
  auto wire = read_wire_frame(connection, STATUS_HIGHEST_KIND);
  if (!wire) return std::unexpected(wire.error());
  return Frame{wire->version,     static_cast<StatusMessageKind>(wire->kind),
               wire->first_word,  wire->second_word,
               wire->body_length, std::move(wire->body)};
}

} // namespace larkspire::endpoint
