/*
 * Tests the frame codec. The 28-byte header holds a four-byte magic, version, kind, two free words
 * and a little-endian body length; the codec also has a request writer and a reply reader. Writes
 * go to a ScriptedConnection whose shared log records written bytes, read sizes and closes. Reader
 * cases check that header checks run in a fixed order: magic, then version, then kind, then
 * length. They also check that input ending early fails as an I/O error.
 */
#include "endpoint/frame.hpp"
#include "pipe_fakes.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace larkspire::endpoint {
namespace {

using testing::ConnectionLog;
using testing::header_bytes;
using testing::reply_frame;
using testing::ScriptedConnection;

// The inner scope destroys the connection before the log is read; the log is shared so it outlives
// the connection.
std::string written_by(std::uint16_t kind, std::string_view body) {
  auto log = std::make_shared<ConnectionLog>();
  {
    ScriptedConnection connection("", log, false);
    EXPECT_TRUE(write_frame(connection, kind, body));
  }
  return log->written;
}

TEST(RequestFrame, TheSnapshotRequestIsExactly28Bytes) {
  // Magic, version 1 and kind 1 fill the first eight bytes. Bytes 8 to 15 are zero, bytes 16 to 23
  // hold the value 1 in the writer's output, and the length is zero.
  const std::string expected("LKUI\x01\x00\x01\x00"
                             "\x00\x00\x00\x00\x00\x00\x00\x00"
                             "\x01\x00\x00\x00\x00\x00\x00\x00"
                             "\x00\x00\x00\x00",
                             28);
  EXPECT_EQ(written_by(1, ""), expected);
}

TEST(RequestFrame, HeaderCarriesKindAndLittleEndianLengthThenTheBody) {
  const std::string body = R"({"max_findings":25})";
  const std::string bytes = written_by(4, body);
  ASSERT_EQ(bytes.size(), 28u + 19u);
  // Kind sits at bytes 6 and 7 and the length at 24 to 27, both little-endian; 19 is 0x13.
  EXPECT_EQ(bytes.substr(6, 2), std::string("\x04\x00", 2));
  EXPECT_EQ(bytes.substr(24, 4), std::string("\x13\x00\x00\x00", 4));
  EXPECT_EQ(bytes.substr(28), body);

  // Distinct byte values in every field expose the byte order and check that encoding and decoding
  // round-trip.
  FrameHeader big;
  big.kind = 0x0102;
  big.body_length = 0x00100000;
  big.first_word = 0x0807060504030201;
  const std::string encoded = header_bytes(big);
  EXPECT_EQ(encoded.substr(6, 2), "\x02\x01");
  EXPECT_EQ(encoded.substr(8, 8), "\x01\x02\x03\x04\x05\x06\x07\x08");
  EXPECT_EQ(encoded.substr(24, 4), std::string("\x00\x00\x10\x00", 4));
  EXPECT_EQ(decode_frame_header(encode_frame_header(big)), big);
}

TEST(RequestFrame, AWriteFailureEndsTheExchange) {
  auto log = std::make_shared<ConnectionLog>();
  ScriptedConnection connection("", log, true);
  // The connection is scripted to fail writes, so write_frame reports false.
  EXPECT_FALSE(write_frame(connection, 4, "{}"));
}

TEST(RequestFrame, ABodyAboveOneMebibyteIsNeverWritten) {
  auto log = std::make_shared<ConnectionLog>();
  {
    ScriptedConnection connection("", log, false);
    // The length is checked before writing, so no header bytes go out either.
    EXPECT_FALSE(write_frame(connection, 1, std::string(MAX_BODY_LENGTH + 1, 'x')));
  }
  EXPECT_TRUE(log->written.empty());
}

TEST(ControlKinds, WireTablesGoBothWays) {
  const struct {
    ControlMessageKind kind;
    std::uint16_t wire;
  } table[] = {
      {ControlMessageKind::start_scan, 1},
      {ControlMessageKind::scan_accepted, 2},
      {ControlMessageKind::scan_progress_request, 4},
      {ControlMessageKind::scan_progress, 5},
      {ControlMessageKind::cancel_scan, 6},
      {ControlMessageKind::cancel_accepted, 7},
      {ControlMessageKind::error, 3},
  };
  for (const auto& row : table) {
    EXPECT_EQ(wire_value(row.kind), row.wire);
    EXPECT_EQ(control_kind_of_wire(row.wire), row.kind);
  }
  // 0 and 8 fall outside the control table. Findings on the status pipe shares wire value 5 with
  // scan_progress, so a kind means something only against its own pipe's table.
  EXPECT_EQ(control_kind_of_wire(0), std::nullopt);
  EXPECT_EQ(control_kind_of_wire(8), std::nullopt);
  EXPECT_EQ(wire_value(StatusMessageKind::findings), 5);
}

FrameHeader header_with(std::uint16_t kind, std::uint32_t length) {
  FrameHeader header;
  header.kind = kind;
  header.body_length = length;
  return header;
}

struct ReadCase {
  const char* name;
  std::string reply;
  // Largest kind the reader accepts on this pipe; the status and control limits differ, so kind 6
  // passes on the control pipe only.
  std::uint16_t highest_kind;
  std::optional<FrameError> error; // none: read succeeds
};

// Overwrites the four magic bytes to build headers the reader must reject.
std::string with_magic(FrameHeader header, const char* magic) {
  std::copy(magic, magic + 4, header.magic.begin());
  return header_bytes(header);
}

TEST(ReplyFrame, ChecksRunInOrderAndStopAtTheFirstFailure) {
  FrameHeader wrong_version = header_with(2, 0);
  wrong_version.version = 2;
  // Every field is wrong here, so the reported error shows which check runs first: magic.
  FrameHeader everything_wrong = header_with(0, MAX_BODY_LENGTH + 1);
  everything_wrong.version = 9;

  const ReadCase cases[] = {
      {"good status reply", reply_frame(2, "{}"), STATUS_HIGHEST_KIND, std::nullopt},
      {"wrong magic and version", with_magic(everything_wrong, "LKUJ"), STATUS_HIGHEST_KIND,
       frame_error::BadMagic{}},
      {"lower-case magic", with_magic(header_with(2, 0), "lkui"), STATUS_HIGHEST_KIND,
       frame_error::BadMagic{}},
      {"wrong version before bad kind", header_bytes(wrong_version), STATUS_HIGHEST_KIND,
       frame_error::BadVersion{2}},
      {"bad kind before too long", header_bytes(header_with(0, MAX_BODY_LENGTH + 1)),
       STATUS_HIGHEST_KIND, frame_error::BadKind{0}},
      {"kind 6 on the status pipe", header_bytes(header_with(6, 0)), STATUS_HIGHEST_KIND,
       frame_error::BadKind{6}},
      {"kind 6 on the control pipe", header_bytes(header_with(6, 0)), CONTROL_HIGHEST_KIND,
       std::nullopt},
      {"kind 8 on the control pipe", header_bytes(header_with(8, 0)), CONTROL_HIGHEST_KIND,
       frame_error::BadKind{8}},
      {"kind 8 on the status pipe", header_bytes(header_with(8, 0)), STATUS_HIGHEST_KIND,
       frame_error::BadKind{8}},
      {"one byte over a mebibyte", header_bytes(header_with(2, MAX_BODY_LENGTH + 1)),
       STATUS_HIGHEST_KIND, frame_error::TooLong{MAX_BODY_LENGTH + 1}},
      {"largest length", header_bytes(header_with(2, 0xffffffff)), STATUS_HIGHEST_KIND,
       frame_error::TooLong{0xffffffff}},
      {"ends after 10 header bytes", reply_frame(2, "").substr(0, 10), STATUS_HIGHEST_KIND,
       frame_error::Io{}},
      {"nothing at all", "", STATUS_HIGHEST_KIND, frame_error::Io{}},
      {"ends inside the body", reply_frame(2, "{\"a\":1}").substr(0, 31), STATUS_HIGHEST_KIND,
       frame_error::Io{}},
  };
  for (const auto& c : cases) {
    auto log = std::make_shared<ConnectionLog>();
    ScriptedConnection connection(c.reply, log, false);
    const auto frame = read_wire_frame(connection, c.highest_kind);
    if (c.error) {
      ASSERT_FALSE(frame) << c.name;
      EXPECT_EQ(frame.error(), *c.error) << c.name;
    } else {
      EXPECT_TRUE(frame) << c.name;
    }
  }
}

TEST(ReplyFrame, ATooLongLengthIsRejectedBeforeAnyBodyByteIsRead) {
  auto log = std::make_shared<ConnectionLog>();
  ScriptedConnection connection(header_bytes(header_with(2, MAX_BODY_LENGTH + 1)) + "xxxx", log,
                                false);
  EXPECT_FALSE(read_frame(connection));
  // Only the 28 header bytes are requested; the four bytes after them stay unread.
  EXPECT_EQ(log->reads, (std::vector<std::size_t>{28}));
}

TEST(ReplyFrame, ABodyOfExactlyOneMebibyteIsRead) {
  const std::string body(MAX_BODY_LENGTH, 'b');
  auto log = std::make_shared<ConnectionLog>();
  ScriptedConnection connection(reply_frame(5, body), log, false);
  const auto frame = read_frame(connection);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->kind, StatusMessageKind::findings);
  EXPECT_EQ(frame->body_length, MAX_BODY_LENGTH);
  EXPECT_EQ(frame->body, body);
  // A body of exactly MAX_BODY_LENGTH is allowed and is fetched in one read of its full length
  // after the header.
  EXPECT_EQ(log->reads, (std::vector<std::size_t>{28, MAX_BODY_LENGTH}));
}

TEST(ReplyFrame, AnEmptyBodyIsValidAndNeedsNoSecondRead) {
  auto log = std::make_shared<ConnectionLog>();
  ScriptedConnection connection(reply_frame(2, ""), log, false);
  const auto frame = read_frame(connection);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->body.empty());
  // With a zero length the reader skips the body read altogether.
  EXPECT_EQ(log->reads.size(), 1u);
}

// The two free words pass through unchecked, even all-ones, and kind 3 reads as the status error
// kind.
TEST(ReplyFrame, HeaderWordsAreKeptAsReceivedAndNeverChecked) {
  FrameHeader header = header_with(3, 2);
  header.first_word = 0xffffffffffffffff;
  header.second_word = 0x1234;
  auto log = std::make_shared<ConnectionLog>();
  ScriptedConnection connection(header_bytes(header) + "{}", log, false);
  const auto frame = read_frame(connection);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->first_word, 0xffffffffffffffffu);
  EXPECT_EQ(frame->second_word, 0x1234u);
  EXPECT_EQ(frame->kind, StatusMessageKind::error);
}

} // namespace
} // namespace larkspire::endpoint
