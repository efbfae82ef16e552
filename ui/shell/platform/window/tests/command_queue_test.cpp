/*
 * Checks that CommandQueue starts one command at a time through its single handler, holds later
 * calls while one is still waiting on its responder, and answers each pushed call once. Harness
 * records each start and each answer, so every test can compare order, busy() and rejections after
 * abandon(), after a dropped responder, and after the queue is destroyed.
 */
#include "platform/command_queue.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::platform {
namespace {

// A handler that answers at once, except for names starting with "wait",
// whose responders it keeps for the test to answer.
struct Harness {
  std::vector<std::string> started;
  std::vector<std::string> answered;
  std::vector<Responder> waiting;
  // For names starting with "wait" the handler moves the responder out of the call, which keeps
  // that call running until the test resolves or destroys it; other names resolve at once with the
  // quoted name.
  CommandQueue queue{[this](CommandCall& call) {
    started.push_back(call.name);
    if (call.name.starts_with("wait")) {
      waiting.push_back(std::move(call.responder));
    } else {
      call.responder.resolve("\"" + call.name + "\"");
    }
  }};

  void push(const std::string& name) {
    // The name is captured by value so the callback can still use it after push returns; each
    // answer is recorded as "name ok payload" or "name rejected payload".
    queue.push(name, "{}", [this, name](Answer answer) {
      answered.push_back(name + (answer.ok ? " ok " : " rejected ") + answer.payload);
    });
  }
};

TEST(CommandQueue, ImmediateAnswersRunInArrivalOrder) {
  Harness h;
  for (auto name : {"a", "b", "c"})
    h.push(name);
  EXPECT_EQ(h.started, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(h.answered, (std::vector<std::string>{"a ok \"a\"", "b ok \"b\"", "c ok \"c\""}));
  EXPECT_FALSE(h.queue.busy());
}

TEST(CommandQueue, CallsArrivingWhileOneWaitsAreHeldUntilItAnswers) {
  Harness h;
  h.push("wait-pick");
  h.push("b");
  h.push("c");
  EXPECT_EQ(h.started, std::vector<std::string>{"wait-pick"});
  EXPECT_TRUE(h.queue.busy());
  EXPECT_TRUE(h.answered.empty());

  // Resolving the held responder ends the running call, and only then do b and c start, in the
  // order they were pushed.
  std::move(h.waiting.back()).resolve("null");
  EXPECT_EQ(h.started, (std::vector<std::string>{"wait-pick", "b", "c"}));
  EXPECT_EQ(h.answered,
            (std::vector<std::string>{"wait-pick ok null", "b ok \"b\"", "c ok \"c\""}));
}

// The window is gone: the page waiting on either call must not hang, the
// running call's late answer has no page to go to, and nothing more runs.
TEST(CommandQueue, AbandoningRejectsTheRunningAndTheHeldCallsAndRunsNothingMore) {
  Harness h;
  h.push("wait-read");
  h.push("b");
  // Abandon rejects both the running wait-read and the held b at once, so busy() is false.
  h.queue.abandon();
  EXPECT_FALSE(h.queue.busy());
  ASSERT_EQ(h.answered.size(), 2u);
  EXPECT_TRUE(h.answered[0].starts_with("wait-read rejected ")) << h.answered[0];
  EXPECT_TRUE(h.answered[1].starts_with("b rejected ")) << h.answered[1];

  // This late resolve adds no entry to answered, and c, pushed after abandon, is rejected without
  // ever starting.
  std::move(h.waiting.back()).resolve("1");
  h.push("c");
  EXPECT_EQ(h.started, std::vector<std::string>{"wait-read"});
  ASSERT_EQ(h.answered.size(), 3u);
  EXPECT_TRUE(h.answered[2].starts_with("c rejected ")) << h.answered[2];
}

TEST(CommandQueue, AbandoningAnIdleQueueRejectsWhatArrivesLater) {
  Harness h;
  h.push("a");
  h.queue.abandon();
  h.push("b");
  EXPECT_EQ(h.started, std::vector<std::string>{"a"});
  ASSERT_EQ(h.answered.size(), 2u);
  EXPECT_EQ(h.answered[0], "a ok \"a\"");
  EXPECT_TRUE(h.answered[1].starts_with("b rejected ")) << h.answered[1];
}

TEST(CommandQueue, AResponderDroppedUnansweredRejectsAndFreesTheQueue) {
  Harness h;
  h.push("wait");
  h.push("b");
  // Destroying the unanswered responder rejects its call and lets the held b start and answer
  // normally.
  h.waiting.clear();
  ASSERT_EQ(h.answered.size(), 2u);
  EXPECT_TRUE(h.answered[0].starts_with("wait rejected "));
  EXPECT_EQ(h.answered[1], "b ok \"b\"");
}

TEST(CommandQueue, AnAnswerAfterTheQueueIsGoneIsStillSent) {
  std::optional<Answer> late;
  std::optional<Answer> held;
  Responder kept;
  {
    CommandQueue queue([&](CommandCall& call) { kept = std::move(call.responder); });
    queue.push("wait", "{}", [&](Answer a) { late = std::move(a); });
    queue.push("b", "{}", [&](Answer a) { held = std::move(a); });
  }
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->ok);
  EXPECT_FALSE(late);
  // Resolving after the queue is gone still delivers the answer to the callback.
  kept.resolve("2");
  EXPECT_EQ(late, (Answer{true, "2"}));
}

} // namespace
} // namespace larkspire::platform
