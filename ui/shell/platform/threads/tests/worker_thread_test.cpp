#include "platform/worker_thread.hpp"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

namespace larkspire::platform {
namespace {

std::string name_seen_by_a_thread_named(std::string_view name) {
  // Shared: the detached thread may still hold it after the answer.
  auto seen = std::make_shared<std::promise<std::string>>();
  auto future = seen->get_future();
  auto started = start_detached_thread(name, [seen] {
    char buffer[64] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    seen->set_value(buffer);
  });
  EXPECT_TRUE(started.has_value());
  return future.get();
}

TEST(WorkerThread, LongNamesKeepTheirFirstFifteenBytes) {
  EXPECT_EQ(name_seen_by_a_thread_named("larkspire-endpoint-watch"), "larkspire-endpo");
  EXPECT_EQ(name_seen_by_a_thread_named("larkspire-watchdog"), "larkspire-watch");
  EXPECT_EQ(name_seen_by_a_thread_named("short"), "short");
}

TEST(TaskThread, RunsItsTasksOneAtATimeInPostingOrderOnItsOwnNamedThread) {
  auto thread = start_task_thread("larkspire-commands");
  ASSERT_TRUE(thread.has_value());
  // The first task waits until every task has been posted, so the others
  // queue up behind it; each appends to `ran` only on the task thread.
  std::promise<void> all_posted;
  auto posted = all_posted.get_future().share();
  auto ran = std::make_shared<std::vector<std::string>>();
  std::promise<std::vector<std::string>> done;
  auto result = done.get_future();
  (*thread)->post([posted, ran] {
    posted.wait();
    char buffer[64] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    ran->push_back(buffer);
  });
  for (const char* name : {"b", "c", "d"}) {
    (*thread)->post([ran, name] { ran->push_back(name); });
  }
  (*thread)->post([ran, &done] { done.set_value(*ran); });
  all_posted.set_value();
  EXPECT_EQ(result.get(), (std::vector<std::string>{"larkspire-comma", "b", "c", "d"}));
}

} // namespace
} // namespace larkspire::platform
