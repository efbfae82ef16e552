#include "command_fakes.hpp"
#include "host/commands/command_worker.hpp"
#include "platform/command_queue.hpp"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace larkspire::host {
namespace {

using testing::FakeEndpoint;
using testing::FakePicker;

// Tasks kept until the test runs them: the command thread's queue, or the
// main loop's.
struct Poster {
  std::deque<CommandWorker::Task> tasks;

  void run_all() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
};

// One window's page calls through its queue and the command worker, with
// the worker's thread and the main loop played by the test.
struct Desk {
  std::shared_ptr<FakeEndpoint> endpoint = std::make_shared<FakeEndpoint>();
  Poster worker;
  Poster main;
  FakePicker picker;
  // Log lines and answers, in the order the page would see them.
  std::vector<std::string> events;
  CommandWorker commands{
      endpoint, [this](CommandWorker::Task task) { worker.tasks.push_back(std::move(task)); },
      [this](CommandWorker::Task task) {
        main.tasks.push_back(std::move(task));
        return true;
      }};
  platform::CommandQueue queue{[this](platform::CommandCall& call) {
    ASSERT_TRUE(handle_command(call, commands, &picker, [this](std::string_view line) {
      events.push_back("log " + std::string(line));
    }));
  }};

  Desk() { endpoint->answer = std::string(R"({"k":1})"); }

  void push(const std::string& name, const std::string& arguments = "{}") {
    queue.push(name, arguments, [this, name](platform::Answer answer) {
      events.push_back("answer " + name + (answer.ok ? " " : " rejected: ") + answer.payload);
    });
  }
  void run_worker_then_main() {
    worker.run_all();
    main.run_all();
  }
};

TEST(CommandWorker, EachPipeCommandAsksTheEndpointOnTheWorkerAndLogsAndAnswersOnTheMainLoop) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get_status_snapshot", "{}"},         {"get_findings", R"({"max":3})"},
      {"control_reachable", "{}"},           {"start_scan", R"({"path":"/x","directory":true})"},
      {"scan_progress", R"({"jobId":"j"})"}, {"cancel_scan", R"({"jobId":"j"})"},
  };
  for (const auto& [name, arguments] : cases) {
    SCOPED_TRACE(name);
    Desk desk;
    desk.push(name, arguments);
    EXPECT_TRUE(desk.endpoint->requests.empty()); // nothing on the main loop
    ASSERT_EQ(desk.worker.tasks.size(), 1u);

    desk.worker.run_all();
    EXPECT_EQ(desk.endpoint->requests.size(), 1u);
    EXPECT_TRUE(desk.events.empty()); // the outcome is not the main loop's yet
    ASSERT_EQ(desk.main.tasks.size(), 1u);

    desk.main.run_all();
    EXPECT_EQ(desk.events, (std::vector<std::string>{"log " + name + " -> ok",
                                                     "answer " + name + R"( {"k":1})"}));
  }
}

TEST(CommandWorker, CallsArrivingWhileAReadIsOnTheWorkerWaitAndRunInArrivalOrder) {
  Desk desk;
  desk.push("get_status_snapshot");
  desk.push("pick_scan_target", R"({"directory":true})");
  desk.push("get_findings");
  // The read waits on the worker: neither the pick nor the second read has begun.
  EXPECT_EQ(desk.worker.tasks.size(), 1u);
  EXPECT_TRUE(desk.picker.requests.empty());

  desk.run_worker_then_main();
  ASSERT_EQ(desk.picker.requests.size(), 1u);
  EXPECT_TRUE(desk.worker.tasks.empty()); // the findings wait behind the open picker

  desk.picker.answer(platform::PickedNothing{});
  desk.run_worker_then_main();
  EXPECT_EQ(desk.endpoint->requests,
            (std::vector<std::string>{"status_snapshot", "findings none"}));
  EXPECT_EQ(desk.events, (std::vector<std::string>{
                             "log get_status_snapshot -> ok",
                             R"(answer get_status_snapshot {"k":1})",
                             "log pick_scan_target -> cancelled",
                             "answer pick_scan_target null",
                             "log get_findings -> ok",
                             R"(answer get_findings {"k":1})",
                         }));
}

// The page is gone with its window: nothing may wait for an answer, the
// read already handed over still ends and is logged, the held call never runs.
TEST(CommandWorker, AWindowClosedWhileItsReadWaitsRejectsAtOnceAndTheLateOutcomeIsOnlyLogged) {
  Desk desk;
  desk.push("get_status_snapshot");
  desk.push("get_findings");
  desk.queue.abandon();
  ASSERT_EQ(desk.events.size(), 2u);
  EXPECT_TRUE(desk.events[0].starts_with("answer get_status_snapshot rejected: "))
      << desk.events[0];
  EXPECT_TRUE(desk.events[1].starts_with("answer get_findings rejected: ")) << desk.events[1];

  desk.run_worker_then_main();
  EXPECT_EQ(desk.endpoint->requests, std::vector<std::string>{"status_snapshot"});
  ASSERT_EQ(desk.events.size(), 3u);
  EXPECT_EQ(desk.events[2], "log get_status_snapshot -> ok");
  EXPECT_TRUE(desk.worker.tasks.empty());
}

} // namespace
} // namespace larkspire::host
