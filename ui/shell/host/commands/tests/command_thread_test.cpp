// The command worker over a real command thread, with a main loop of the
// test's own: ThreadSanitizer's view of the hand-over and hand-back.
#include "host/commands/command_worker.hpp"
#include "platform/command_queue.hpp"
#include "platform/worker_thread.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace larkspire::host {
namespace {

using namespace std::chrono_literals;
// Generous: every wait ends as soon as its condition holds.
constexpr auto deadline = 60s;

// Tasks posted from any thread, run on the test's thread.
class MainLoop {
public:
  bool post(CommandWorker::Task task) {
    {
      std::lock_guard held(lock_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
    return true;
  }

  // Runs tasks until `done` holds; false when the deadline passed first.
  bool run_until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      std::unique_lock held(lock_);
      if (!ready_.wait_until(held, end, [this] { return !tasks_.empty(); })) return false;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      held.unlock();
      task();
    }
    return true;
  }

private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<CommandWorker::Task> tasks_;
};

// An endpoint that says nothing to the first request until the gate opens.
class SilentAtFirst final : public CommandEndpoint {
public:
  explicit SilentAtFirst(std::shared_future<void> gate) : gate_(std::move(gate)) {}

  EndpointAnswer status_snapshot() override { return answer("status_snapshot", "{}"); }
  EndpointAnswer findings(std::optional<std::uint32_t>) override {
    return answer("findings", "{}");
  }
  EndpointAnswer control_reachable() override { return answer("control_reachable", "null"); }
  EndpointAnswer start_scan(const std::string&, bool) override {
    return answer("start_scan", "{}");
  }
  EndpointAnswer scan_progress(const std::string&) override {
    return answer("scan_progress", "{}");
  }
  EndpointAnswer cancel_scan(const std::string&) override { return answer("cancel_scan", "null"); }

  // The requests so far, each with the thread it ran on.
  std::vector<std::pair<std::string, std::thread::id>> requests() {
    std::lock_guard held(lock_);
    return requests_;
  }

  bool wait_for_first_request() {
    std::unique_lock held(lock_);
    return asked_.wait_for(held, deadline, [this] { return !requests_.empty(); });
  }

private:
  EndpointAnswer answer(const char* request, const char* json) {
    bool first = false;
    {
      std::lock_guard held(lock_);
      first = requests_.empty();
      requests_.emplace_back(request, std::this_thread::get_id());
    }
    asked_.notify_all();
    if (first) gate_.wait();
    return std::string(json);
  }

  std::shared_future<void> gate_;
  std::mutex lock_;
  std::condition_variable asked_;
  std::vector<std::pair<std::string, std::thread::id>> requests_;
};

TEST(CommandThread, ASilentEndpointHoldsOnlyTheCommandsNeverTheMainLoop) {
  auto thread = platform::start_task_thread("larkspire-commands");
  ASSERT_TRUE(thread.has_value());
  std::promise<void> answering;
  auto endpoint = std::make_shared<SilentAtFirst>(answering.get_future().share());
  MainLoop main;
  CommandWorker commands(
      endpoint, [thread = *thread](CommandWorker::Task task) { thread->post(std::move(task)); },
      [&main](CommandWorker::Task task) { return main.post(std::move(task)); });
  std::vector<std::string> events; // main loop only
  platform::CommandQueue queue([&](platform::CommandCall& call) {
    ASSERT_TRUE(handle_command(call, commands, nullptr, [&events](std::string_view line) {
      events.push_back("log " + std::string(line));
    }));
  });

  const std::vector<std::pair<std::string, std::string>> calls = {
      {"get_status_snapshot", "{}"},         {"get_findings", "{}"},
      {"control_reachable", "{}"},           {"start_scan", R"({"path":"/x","directory":false})"},
      {"scan_progress", R"({"jobId":"j"})"}, {"cancel_scan", R"({"jobId":"j"})"},
  };
  const char* const endpoint_request_of[] = {"status_snapshot",   "findings",
                                             "control_reachable", "start_scan",
                                             "scan_progress",     "cancel_scan"};
  std::vector<std::string> expected;
  for (int round = 0; round < 5; ++round) {
    for (const auto& [name, arguments] : calls) {
      queue.push(name, arguments, [&events, name](platform::Answer answer) {
        events.push_back("answer " + name + (answer.ok ? "" : " rejected"));
      });
      expected.push_back("log " + name + " -> ok");
      expected.push_back("answer " + name);
    }
  }

  // The first read hangs on the command thread; meanwhile the main loop
  // runs what another thread posts to it (a tray update, say).
  ASSERT_TRUE(endpoint->wait_for_first_request());
  bool tray_updated = false;
  std::thread watcher(
      [&main, &tray_updated] { main.post([&tray_updated] { tray_updated = true; }); });
  ASSERT_TRUE(main.run_until([&] { return tray_updated; }));
  watcher.join();
  EXPECT_EQ(endpoint->requests().size(), 1u);
  EXPECT_TRUE(events.empty());

  answering.set_value();
  ASSERT_TRUE(main.run_until([&] { return events.size() == expected.size(); }));
  EXPECT_EQ(events, expected);
  auto requests = endpoint->requests();
  ASSERT_EQ(requests.size(), expected.size() / 2);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].first, std::string(endpoint_request_of[i % calls.size()]));
    EXPECT_NE(requests[i].second, std::this_thread::get_id()) << requests[i].first;
  }
}

} // namespace
} // namespace larkspire::host
