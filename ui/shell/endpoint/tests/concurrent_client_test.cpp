// The pipe client from two threads at once, as the watcher and a page command
// use it, over a real socket (LARKSPIRE_PIPE_DIR is set by the test's
// environment).

#include "endpoint/client.hpp"
#include "endpoint/frame.hpp"
#include "endpoint/pipe_open.hpp"
#include "platform/linux/pipe/test_double/frame_reply_server.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace larkspire::endpoint {
namespace {

std::string snapshot_reply() {
  std::ifstream in(LARKSPIRE_ENDPOINT_TESTDATA "/snapshot.json");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string body = text.str();
  FrameHeader header;
  header.kind = 2;
  header.body_length = static_cast<std::uint32_t>(body.size());
  const auto head = encode_frame_header(header);
  return std::string(reinterpret_cast<const char*>(head.data()), head.size()) + body;
}

TEST(PipeClient, TwoThreadsReadTheSnapshotAtTheSameTime) {
  const char* directory = std::getenv("LARKSPIRE_PIPE_DIR");
  ASSERT_NE(directory, nullptr);
  std::filesystem::create_directories(directory);
  platform::linux_backend::FrameReplyServer server(directory, std::string(STATUS_PIPE_NAME),
                                                   snapshot_reply());
  const auto client = make_pipe_client(platform::make_system_pipe_opener());
  int good[2] = {0, 0};
  const auto reader = [&](int slot) {
    for (int i = 0; i < 200; ++i)
      if (client->fetch_status_snapshot()) ++good[slot];
  };
  std::thread watcher(reader, 0);
  std::thread page(reader, 1);
  watcher.join();
  page.join();
  EXPECT_EQ(good[0], 200);
  EXPECT_EQ(good[1], 200);
}

} // namespace
} // namespace larkspire::endpoint
