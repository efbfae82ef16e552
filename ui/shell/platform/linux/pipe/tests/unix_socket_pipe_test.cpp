#include "platform/linux/pipe/unix_socket_pipe.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace larkspire::platform::linux_backend {
namespace {

namespace fs = std::filesystem;

TEST(PipeDirectory, TheVariableNamesTheDirectoryAndNothingMeansTheDefault) {
  EXPECT_EQ(pipe_directory(nullptr), "/run/larkspire");
  EXPECT_EQ(pipe_directory(""), "/run/larkspire");
  EXPECT_EQ(pipe_directory("/tmp/pipes"), "/tmp/pipes");
}

TEST(OpenFailure, ConnectErrorsSortIntoTheClientsKinds) {
  const struct {
    int error;
    PipeOpenFailure failure;
  } cases[] = {
      {ENOENT, PipeOpenFailure::not_found},       {ENOTDIR, PipeOpenFailure::not_found},
      {ECONNREFUSED, PipeOpenFailure::not_found}, {EACCES, PipeOpenFailure::denied},
      {EPERM, PipeOpenFailure::denied},           {EAGAIN, PipeOpenFailure::busy},
      {ENAMETOOLONG, PipeOpenFailure::other},     {ECONNRESET, PipeOpenFailure::other},
      {EINVAL, PipeOpenFailure::other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(open_failure_of_errno(c.error), c.failure) << "errno " << c.error;
}

TEST(PeerTrust, OnlyTheSuperuserOrOurOwnAccount) {
  EXPECT_TRUE(peer_is_trusted(0, 1000));
  EXPECT_TRUE(peer_is_trusted(1000, 1000));
  EXPECT_TRUE(peer_is_trusted(0, 0));
  EXPECT_FALSE(peer_is_trusted(65534, 1000));
  EXPECT_FALSE(peer_is_trusted(1000, 0));
}

// A listening socket in a fresh directory.
class SocketDirectory : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lk-pipe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (int fd : fds_)
      ::close(fd);
    fs::remove_all(dir_);
  }

  int listen_at(const std::string& name, int backlog, bool listening = true) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    fds_.push_back(fd);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir_ / name).string();
    path.copy(address.sun_path, path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (listening) {
      EXPECT_EQ(::listen(fd, backlog), 0);
    }
    return fd;
  }

  int accept_one(int listener) {
    const int fd = ::accept(listener, nullptr, nullptr);
    fds_.push_back(fd);
    return fd;
  }

  std::unique_ptr<PipeOpener> opener() { return make_unix_socket_opener(dir_.string()); }

  fs::path dir_;
  std::vector<int> fds_;
};

TEST_F(SocketDirectory, NoSocketFileIsNotFound) {
  EXPECT_EQ(opener()->open("larkspire-ui").error(), PipeOpenFailure::not_found);
  EXPECT_EQ(make_unix_socket_opener((dir_ / "missing").string())->open("larkspire-ui").error(),
            PipeOpenFailure::not_found);
}

TEST_F(SocketDirectory, AStaleSocketFileIsNotFound) {
  ::close(listen_at("larkspire-ui", 0, false));
  fds_.clear();
  EXPECT_EQ(opener()->open("larkspire-ui").error(), PipeOpenFailure::not_found);
}

TEST_F(SocketDirectory, APathTooLongForTheSocketAddressIsAnotherFailure) {
  EXPECT_EQ(opener()->open(std::string(200, 'x')).error(), PipeOpenFailure::other);
}

TEST_F(SocketDirectory, AFullBacklogIsBusy) {
  listen_at("larkspire-control", 0);
  std::vector<std::unique_ptr<PipeConnection>> held;
  auto failure = PipeOpenFailure::other;
  for (int i = 0; i < 8; ++i) {
    auto opened = opener()->open("larkspire-control");
    if (!opened) {
      failure = opened.error();
      break;
    }
    held.push_back(std::move(*opened));
  }
  EXPECT_EQ(failure, PipeOpenFailure::busy);
}

TEST_F(SocketDirectory, ADirectoryWeMayNotEnterIsDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser passes every permission";
  listen_at("larkspire-ui", 4);
  fs::permissions(dir_, fs::perms::none);
  const auto opened = opener()->open("larkspire-ui");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(opened.error(), PipeOpenFailure::denied);
}

TEST_F(SocketDirectory, BytesGoBothWaysAndAnEarlyEndIsAnErrorWithoutACode) {
  const int listener = listen_at("larkspire-ui", 4);
  auto connection = opener()->open("larkspire-ui");
  ASSERT_TRUE(connection);
  const int peer = accept_one(listener);

  const std::array<std::byte, 3> out{std::byte{1}, std::byte{2}, std::byte{3}};
  ASSERT_TRUE((*connection)->write_all(out));
  std::array<char, 3> seen{};
  ASSERT_EQ(::recv(peer, seen.data(), seen.size(), MSG_WAITALL), 3);
  EXPECT_EQ(seen[2], 3);

  // Two sends arrive as one exact read.
  ASSERT_EQ(::send(peer, "ab", 2, 0), 2);
  ASSERT_EQ(::send(peer, "cd", 2, 0), 2);
  std::array<std::byte, 4> in{};
  ASSERT_TRUE((*connection)->read_exact(in));
  EXPECT_EQ(in[3], std::byte{'d'});

  ASSERT_EQ(::send(peer, "e", 1, 0), 1);
  ::shutdown(peer, SHUT_RDWR);
  const auto early = (*connection)->read_exact(in);
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().system_code, 0);
}

TEST_F(SocketDirectory, WritingToAPeerThatHasGoneFailsWithoutASignal) {
  const int listener = listen_at("larkspire-ui", 4);
  auto connection = opener()->open("larkspire-ui");
  ASSERT_TRUE(connection);
  ::close(accept_one(listener));
  fds_.pop_back();
  const std::vector<std::byte> body(1 << 20, std::byte{'x'});
  const auto written = (*connection)->write_all(body);
  ASSERT_FALSE(written); // the process is still here: no SIGPIPE
  EXPECT_NE(written.error().system_code, 0);
}

TEST_F(SocketDirectory, OurOwnListenerIsTrusted) {
  const int listener = listen_at("larkspire-ui", 4);
  EXPECT_TRUE(opener()->open("larkspire-ui"));
  (void)listener;
}

} // namespace
} // namespace larkspire::platform::linux_backend
