/*
 * Tests for opening the two endpoint pipes through the scripted opener and the recording sleeper.
 * The control open is expected to retry a busy pipe with 100 ms pauses for up to 20 attempts. If
 * every attempt is busy, it writes one line to standard error and reports refused. Any other
 * failure stops it at once, mapped to an EndpointError. The status open makes a single attempt on
 * `larkspire-ui`, treats busy as refused and logs nothing.
 */
#include "endpoint/pipe_open.hpp"
#include "pipe_fakes.hpp"

#include <gtest/gtest.h>

namespace larkspire::endpoint {
namespace {

using platform::PipeOpenFailure;
using testing::OpenStep;
using testing::RecordingSleeper;
using testing::ScriptedOpener;

// The one line expected on standard error when the control open gives up on a busy pipe.
constexpr const char* busy_line = "larkspire-desktop: control endpoint busy for 2000 ms; another "
                                  "client is holding it or its serve loop has stopped\n";

// Returns n identical busy outcomes with empty replies.
std::vector<OpenStep> busy_times(int n) {
  return std::vector<OpenStep>(static_cast<std::size_t>(n), OpenStep{PipeOpenFailure::busy, {}});
}

struct Outcome {
  OpenedPipe result;
  std::size_t attempts;
  std::size_t sleeps;
  std::string log;
};

// Runs one control open against the fakes with standard error captured. Besides returning the
// counts, it checks that every pause was 100 ms and every attempt named the control pipe.
// `attempts` comes from the opener's name list, which grows on every open call.
Outcome open_control(std::vector<OpenStep> steps) {
  ScriptedOpener opener(std::move(steps));
  RecordingSleeper sleeper;
  ::testing::internal::CaptureStderr();
  auto result = open_control_endpoint(opener, sleeper);
  std::string log = ::testing::internal::GetCapturedStderr();
  for (const auto& pause : sleeper.sleeps)
    EXPECT_EQ(pause, std::chrono::milliseconds(100));
  for (const auto& name : opener.names)
    EXPECT_EQ(name, "larkspire-control");
  return {std::move(result), opener.names.size(), sleeper.sleeps.size(), std::move(log)};
}

// Five busy attempts, then the sixth opens. There is one pause per busy attempt and no log.
TEST(ControlOpen, BusyFiveTimesThenOpenGoesOnQuietly) {
  auto steps = busy_times(5);
  steps.push_back(OpenStep{});
  const auto outcome = open_control(steps);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.attempts, 6u);
  EXPECT_EQ(outcome.sleeps, 5u);
  EXPECT_EQ(outcome.log, "");
}

// The boundary case: the 20th attempt is still made and may succeed.
TEST(ControlOpen, BusyNineteenTimesStillOpensOnTheLastAttempt) {
  auto steps = busy_times(19);
  steps.push_back(OpenStep{});
  const auto outcome = open_control(steps);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.attempts, 20u);
  EXPECT_EQ(outcome.sleeps, 19u);
  EXPECT_EQ(outcome.log, "");
}

TEST(ControlOpen, BusyTwentyTimesSleeps19TimesLogsOnceAndIsRefused) {
  // Five more busy steps than attempts are scripted, so stopping at 20 shows a limit rather than
  // an exhausted script. No pause follows the last attempt, hence 19 pauses.
  auto steps = busy_times(25);
  const auto outcome = open_control(steps);
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error(), EndpointError::refused);
  EXPECT_EQ(outcome.attempts, 20u);
  EXPECT_EQ(outcome.sleeps, 19u);
  EXPECT_EQ(outcome.log, busy_line);
}

TEST(ControlOpen, AnyOtherFailureEndsAtOnceWithItsCode) {
  const struct {
    PipeOpenFailure failure;
    EndpointError error;
  } cases[] = {
      {PipeOpenFailure::denied, EndpointError::denied},
      {PipeOpenFailure::not_found, EndpointError::no_endpoint},
      {PipeOpenFailure::untrusted, EndpointError::refused},
      {PipeOpenFailure::other, EndpointError::refused},
  };
  // The trailing successful step is never reached. Four attempts and three pauses show the loop
  // stopped at the non-busy failure. Untrusted and other both become refused.
  for (const auto& c : cases) {
    auto steps = busy_times(3);
    steps.push_back(OpenStep{c.failure, {}});
    steps.push_back(OpenStep{});
    const auto outcome = open_control(steps);
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error(), c.error);
    EXPECT_EQ(outcome.attempts, 4u);
    EXPECT_EQ(outcome.sleeps, 3u);
    EXPECT_EQ(outcome.log, "");
  }
}

TEST(StatusOpen, OneAttemptOnlyAndABusyPipeIsRefusedAtOnce) {
  const struct {
    std::optional<PipeOpenFailure> failure;
    std::optional<EndpointError> error;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {PipeOpenFailure::busy, EndpointError::refused},
      {PipeOpenFailure::not_found, EndpointError::no_endpoint},
      {PipeOpenFailure::denied, EndpointError::denied},
      {PipeOpenFailure::other, EndpointError::refused},
  };
  for (const auto& c : cases) {
    // The second, successful step would only be taken by a retry. A name list with exactly one
    // entry shows there is none, even for busy.
    ScriptedOpener opener({OpenStep{c.failure, {}}, OpenStep{}});
    ::testing::internal::CaptureStderr();
    const auto result = open_status_endpoint(opener);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(opener.names, std::vector<std::string>{"larkspire-ui"});
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), *c.error);
    } else {
      EXPECT_TRUE(result);
    }
  }
}

} // namespace
} // namespace larkspire::endpoint
