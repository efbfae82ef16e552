/*
 * In-memory doubles for the pipe platform. ScriptedOpener takes one OpenStep per open call and, on
 * success, builds a ScriptedConnection that serves the step's reply bytes. Opener and connection
 * share a ConnectionLog, so a test can inspect written bytes, read sizes and closes after the
 * connection is gone. RecordingSleeper stores pauses without waiting. header_bytes and reply_frame
 * build frames through the real header encoder, so expected and served bytes share its layout.
 */
#pragma once
// In-memory pipes for the codec and client tests: a connection that serves a
// scripted reply and records what was written and read, an opener that plays
// a list of open outcomes, a sleeper that only counts.

#include "endpoint/frame.hpp"
#include "platform/pipe.hpp"
#include "platform/sleeper.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace larkspire::endpoint::testing {

// One log is shared by a connection and the opener's `logs`, so it outlives the connection.
// `written` collects every written byte in order. `closed` counts destructions, and tests expect
// it to be exactly 1.
struct ConnectionLog {
  std::string written;
  std::vector<std::size_t> reads; // sizes asked for, in order
  int closed = 0;
};

class ScriptedConnection final : public platform::PipeConnection {
public:
  ScriptedConnection(std::string reply, std::shared_ptr<ConnectionLog> log, bool fail_writes)
      : reply_(std::move(reply)), log_(std::move(log)), fail_writes_(fail_writes) {}
  // Counting here lets a test prove that each opened connection was released once, including on
  // failure paths.
  ~ScriptedConnection() override { ++log_->closed; }

  std::expected<void, platform::PipeIoError> read_exact(std::span<std::byte> buffer) override {
    log_->reads.push_back(buffer.size());
    // `offset_` never passes the reply's size, so this subtraction cannot wrap. A 10-byte reply
    // asked for 16 bytes copies 10 and then fails.
    const std::size_t n = std::min(buffer.size(), reply_.size() - offset_);
    std::memcpy(buffer.data(), reply_.data() + offset_, n);
    // The offset advances even on a short read, so any later read finds nothing left.
    offset_ += n;
    if (n < buffer.size()) return std::unexpected(platform::PipeIoError{0});
    return {};
  }

  std::expected<void, platform::PipeIoError> write_all(std::span<const std::byte> bytes) override {
    // A failing write adds nothing to `written`.
    if (fail_writes_) return std::unexpected(platform::PipeIoError{32});
    log_->written.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {};
  }

private:
  std::string reply_;
  std::size_t offset_ = 0;
  std::shared_ptr<ConnectionLog> log_;
  bool fail_writes_;
};

// What one open gives: a failure, or a connection serving `reply`.
struct OpenStep {
  std::optional<platform::PipeOpenFailure> failure;
  std::string reply;
  bool fail_writes = false;
};

class ScriptedOpener final : public platform::PipeOpener {
public:
  // The steps are copied into a deque so that each open can take the front one.
  explicit ScriptedOpener(std::vector<OpenStep> steps) : steps_(steps.begin(), steps.end()) {}

  std::expected<std::unique_ptr<platform::PipeConnection>, platform::PipeOpenFailure>
  open(std::string_view name) override {
    // Every call is recorded, including calls after the script runs out, so `names.size()` is the
    // attempt count.
    names.emplace_back(name);
    // An exhausted script behaves like a missing pipe.
    if (steps_.empty()) return std::unexpected(platform::PipeOpenFailure::not_found);
    OpenStep step = std::move(steps_.front());
    steps_.pop_front();
    if (step.failure) return std::unexpected(*step.failure);
    // Only successful opens get a log, so `logs[i]` belongs to the i-th connection actually
    // opened.
    logs.push_back(std::make_shared<ConnectionLog>());
    return std::make_unique<ScriptedConnection>(std::move(step.reply), logs.back(),
                                                step.fail_writes);
  }

  std::vector<std::string> names;
  std::vector<std::shared_ptr<ConnectionLog>> logs;

private:
  std::deque<OpenStep> steps_;
};

class RecordingSleeper final : public platform::Sleeper {
public:
  // Nothing actually waits, so retry loops run instantly and their pauses can be counted and
  // checked.
  void sleep_for(std::chrono::milliseconds duration) override { sleeps.push_back(duration); }
  std::vector<std::chrono::milliseconds> sleeps;
};

inline std::string header_bytes(const FrameHeader& header) {
  // Encoding through the real encoder keeps expected request bytes in step with whatever header
  // layout it produces.
  const HeaderBytes bytes = encode_frame_header(header);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A well-formed reply frame of wire kind `kind`.
inline std::string reply_frame(std::uint16_t kind, std::string_view body) {
  // Fields other than kind and body length keep FrameHeader's defaults.
  FrameHeader header;
  header.kind = kind;
  header.body_length = static_cast<std::uint32_t>(body.size());
  return header_bytes(header) + std::string(body);
}

#ifdef LARKSPIRE_ENDPOINT_TESTDATA
inline std::string testdata(const std::string& name) {
  // Fixtures are read in binary mode under the directory named by LARKSPIRE_ENDPOINT_TESTDATA, so
  // bodies match the files byte for byte.
  std::ifstream in(std::string(LARKSPIRE_ENDPOINT_TESTDATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
#endif

} // namespace larkspire::endpoint::testing
