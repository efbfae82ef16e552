/*
 * Checks the Linux pipe backend at two levels: first the pure helpers for the pipe directory, the
 * errno mapping and the trust rule, then a real opener against listeners bound in a fresh
 * temporary directory. The fixture records every descriptor it makes so TearDown can close them,
 * and a test that closes one itself takes it out of the record. The trust tests need the
 * superuser, who switches the effective uid around listen(2) so the kernel attributes a listener
 * to another account. They capture stderr to count the lines the opener writes about refused
 * listeners.
 */
#include "platform/linux/pipe/unix_socket_pipe.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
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

// Accounts other than ours, for the superuser to act as.
constexpr uid_t nobody = 65534;
constexpr uid_t other_account = 65533;

// A listening socket in a fresh directory.
class SocketDirectory : public ::testing::Test {
protected:
  // mkdtemp replaces the XXXXXX in pattern in place, so the string holds the directory's real name
  // once it returns non-null.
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
    // The descriptor is recorded before bind, so TearDown closes it even when an expectation below
    // fails.
    fds_.push_back(fd);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir_ / name).string();
    // address{} zeroes sun_path, so copying only the characters still leaves the path terminated.
    path.copy(address.sun_path, path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // With listening false the socket file exists but nothing listens on it, which connect reports
    // as ECONNREFUSED.
    if (listening) {
      EXPECT_EQ(::listen(fd, backlog), 0);
    }
    return fd;
  }

  // A listener of another account: the peer's credentials are those of the
  // process that called listen(2). Needs the superuser.
  int listen_as(const std::string& name, uid_t owner) {
    // Binding happens as ourselves and only listen runs under owner; the euid returns to 0 at once
    // so the rest of the test keeps the superuser's rights.
    const int fd = listen_at(name, 64, false);
    EXPECT_EQ(::seteuid(owner), 0);
    EXPECT_EQ(::listen(fd, 64), 0);
    EXPECT_EQ(::seteuid(0), 0);
    return fd;
  }

  // The listener at `name` goes, and its socket file with it.
  void drop(const std::string& name, int fd) {
    ::close(fd);
    // Taking fd out of the record keeps TearDown from closing it a second time, and removing the
    // file frees the name for the next listener.
    std::erase(fds_, fd);
    fs::remove(dir_ / name);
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
  // That listener was closed just above, so its descriptor leaves the record; the socket file
  // stays behind with nothing listening, which maps to not_found.
  fds_.clear();
  EXPECT_EQ(opener()->open("larkspire-ui").error(), PipeOpenFailure::not_found);
}

TEST_F(SocketDirectory, APathTooLongForTheSocketAddressIsAnotherFailure) {
  // With 200 characters the path exceeds sun_path, so open fails with other before any socket is
  // made.
  EXPECT_EQ(opener()->open(std::string(200, 'x')).error(), PipeOpenFailure::other);
}

TEST_F(SocketDirectory, AFullBacklogIsBusy) {
  // A backlog of 0 and no accept: each opened connection stays queued while held keeps it, so
  // within eight tries a non-blocking connect meets the full queue and gets EAGAIN, mapped to
  // busy. failure starts as other, so eight opens without a refusal fail the test.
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
  listen_at("larkspire-ui", 4);
  // With no permissions on the directory, connect to a path inside it fails with EACCES, which
  // maps to denied.
  fs::permissions(dir_, fs::perms::none);
  // The superuser passes every permission: it opens as the user nobody.
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    ASSERT_EQ(::seteuid(nobody), 0);
  }
  const auto opened = opener()->open("larkspire-ui");
  if (superuser) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  // Permissions come back before the expectation so TearDown can remove the directory whatever the
  // result.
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
  // One byte is waiting and then the peer shuts down: read_exact takes the byte, then recv returns
  // 0, which SocketConnection reports as PipeIoError with code 0.
  const auto early = (*connection)->read_exact(in);
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().system_code, 0);
}

TEST_F(SocketDirectory, WritingToAPeerThatHasGoneFailsWithoutASignal) {
  const int listener = listen_at("larkspire-ui", 4);
  auto connection = opener()->open("larkspire-ui");
  ASSERT_TRUE(connection);
  ::close(accept_one(listener));
  // accept_one recorded the descriptor closed just above, so it leaves the record.
  fds_.pop_back();
  // 1 << 20 bytes, one MiB, go to a peer that is already closed; MSG_NOSIGNAL in write_all turns
  // the broken pipe into an error code instead of a signal that would end the test run.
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

// The lines the opener wrote about untrusted listeners.
std::vector<std::string> untrusted_lines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Only lines ended by '\n' are split out; text after the last newline is not examined.
  for (std::size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = log.substr(at, end - at);
    if (line.find("untrusted endpoint at ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST_F(SocketDirectory, AnUntrustedListenerIsRefusedAtEveryOpenAndReportedOncePerOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "a listener of another account needs the superuser";
  // Each step opens `opens` times what listens at its name then, through one
  // opener, and finds `lines` new lines.
  struct Step {
    const char* what;
    const char* name;
    std::optional<uid_t> owner; // none: our own account
    int opens;
    std::size_t lines;
  };
  // The opener's record is keyed by path and keeps the last refused owner. A new owner is news,
  // and a trusted open of the path clears the record. The same owner after its listener was
  // dropped and made again is not news. The two names are tracked apart, so going back to the
  // first pipe writes nothing.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      // 10 s of the page's reads once a second and the watcher's every 5 s.
      {"polled for 10 s", {{"polled", "larkspire-ui", nobody, 13, 1}}},
      {"replaced by a listener of another account",
       {{"first", "larkspire-ui", nobody, 5, 1},
        {"another account's", "larkspire-ui", other_account, 5, 1},
        {"the first account's again", "larkspire-ui", nobody, 5, 1}}},
      {"after the endpoint was read there",
       {{"untrusted", "larkspire-ui", nobody, 3, 1},
        {"the endpoint", "larkspire-ui", std::nullopt, 1, 0},
        {"the same account again", "larkspire-ui", nobody, 3, 1}}},
      {"a listener gone and back under the same account",
       {{"before", "larkspire-ui", nobody, 3, 1}, {"after", "larkspire-ui", nobody, 3, 0}}},
      {"on each of the two pipes",
       {{"status", "larkspire-ui", nobody, 3, 1},
        {"control", "larkspire-control", nobody, 3, 1},
        {"status again", "larkspire-ui", nobody, 3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh opener, so reports remembered in one case never hide lines in the
    // next.
    const auto pipes = opener();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      const int listener =
          step.owner ? listen_as(step.name, *step.owner) : listen_at(step.name, 64);
      // Capturing per step counts only the lines written by this step's opens.
      testing::internal::CaptureStderr();
      for (int i = 0; i < step.opens; ++i) {
        auto opened = pipes->open(step.name);
        // A step without an owner listens as ourselves and must open; every other step must be
        // refused as untrusted.
        EXPECT_EQ(opened.has_value(), !step.owner.has_value());
        if (!opened) {
          EXPECT_EQ(opened.error(), PipeOpenFailure::untrusted);
        }
      }
      const auto lines = untrusted_lines(testing::internal::GetCapturedStderr());
      EXPECT_EQ(lines.size(), step.lines) << "lines about the untrusted listener";
      if (step.owner && !lines.empty()) {
        EXPECT_EQ(lines.back(), "larkspire-desktop: untrusted endpoint at " +
                                    (dir_ / step.name).string() + " (uid " +
                                    std::to_string(*step.owner) + "); not reading it");
      }
      // Dropping the listener after each step lets the next step bind the same name.
      drop(step.name, listener);
    }
  }
}

TEST_F(SocketDirectory, TwoThreadsPollingAnUntrustedListenerGiveOneLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "a listener of another account needs the superuser";
  const int listener = listen_as("larkspire-ui", nobody);
  const auto pipes = opener();
  int refused[2] = {0, 0};
  // Each thread writes only its own slot of refused, so they share no counter; the single expected
  // line depends on the opener's own locking.
  const auto poll = [&](int slot) {
    for (int i = 0; i < 25; ++i) {
      const auto opened = pipes->open("larkspire-ui");
      if (!opened && opened.error() == PipeOpenFailure::untrusted) ++refused[slot];
    }
  };
  testing::internal::CaptureStderr();
  std::thread watcher(poll, 0);
  std::thread page(poll, 1);
  watcher.join();
  page.join();
  EXPECT_EQ(untrusted_lines(testing::internal::GetCapturedStderr()).size(), 1u);
  // 2 threads × 25 opens = 50, so every open was refused, not only the first.
  EXPECT_EQ(refused[0] + refused[1], 50);
  (void)listener;
}

} // namespace
} // namespace larkspire::platform::linux_backend
