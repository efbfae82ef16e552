/*
 * Starts detached threads with names of several lengths and reads back, from inside each thread,
 * the name the system holds, to check that start_detached_thread keeps only the first fifteen
 * bytes.
 */
#include "platform/worker_thread.hpp"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <string>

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

// "larkspire-endpoint-watch" has 24 bytes and is cut to its first 15, "larkspire-endpo"; "short"
// fits and stays whole.
TEST(WorkerThread, LongNamesKeepTheirFirstFifteenBytes) {
  EXPECT_EQ(name_seen_by_a_thread_named("larkspire-endpoint-watch"), "larkspire-endpo");
  EXPECT_EQ(name_seen_by_a_thread_named("larkspire-watchdog"), "larkspire-watch");
  EXPECT_EQ(name_seen_by_a_thread_named("short"), "short");
}

} // namespace
} // namespace larkspire::platform
