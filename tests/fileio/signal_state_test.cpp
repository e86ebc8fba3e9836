// The file writer's named new file (where files with no name are refused)
// and the signals that would end the process mid-write: the host's signal
// state is as it was once a write is over, a default action first removes
// the file, and a process forked meanwhile never removes its parent's.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "refuse_tmpfile.h"
#include "ruvo_fileio/write_file.h"
#include "scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile std::sig_atomic_t g_hostCalls = 0;
extern "C" void hostHandler(int, siginfo_t*, void*) { g_hostCalls = 1; }

struct sigaction actionOf(int signal) {
  struct sigaction action;
  ::sigaction(signal, nullptr, &action);
  return action;
}

// "" where `now` is `before` in every field, else what differs.
std::string compare(int signal, const struct sigaction& before,
                    const struct sigaction& now) {
  const std::string name = "signal " + std::to_string(signal) + ": ";
  if (before.sa_flags != now.sa_flags) return name + "flags changed";
  const bool info = before.sa_flags & SA_SIGINFO;
  if (info ? before.sa_sigaction != now.sa_sigaction
           : before.sa_handler != now.sa_handler)
    return name + "handler changed";
  for (int other = 1; other < NSIG; ++other)
    if (sigismember(&before.sa_mask, other) != sigismember(&now.sa_mask, other))
      return name + "mask changed";
  return "";
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

class SignalStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(
        ruvo_test::scratchName(std::string("ruvo_signals_") + test->name()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    m_target = m_folder / "kept.tags";
    std::ofstream(m_target, std::ios::binary) << "old bytes";
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // Runs `body` in a process of its own, with files with no name refused;
  // "" when it went well, else what went wrong.
  static std::string inChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(channel[0]);
      const std::string outcome = ruvo_test::refuseTmpfile() ? body() : "SKIP";
      (void)!::write(channel[1], outcome.data(), outcome.size());
      ::_exit(0);
    }
    ::close(channel[1]);
    std::string outcome;
    char chunk[256];
    ssize_t got;
    while ((got = ::read(channel[0], chunk, sizeof chunk)) > 0)
      outcome.append(chunk, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
      return "the child died: status " + std::to_string(status);
    return outcome;
  }

  fs::path m_folder;
  fs::path m_target;
};

TEST_F(SignalStateTest,
       TheHostsStateOutlivesNoWriteAndAForkedChildRemovesNothing) {
  const std::string outcome = inChild([this]() -> std::string {
    // The host's actions: a handler taking siginfo with flags and a mask of
    // its own, an ignored signal, and defaults with and without flags.
    struct sigaction host = {};
    host.sa_sigaction = hostHandler;
    host.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&host.sa_mask);
    sigaddset(&host.sa_mask, SIGUSR1);
    ::sigaction(SIGHUP, &host, nullptr);
    ::signal(SIGQUIT, SIG_IGN);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    fallback.sa_flags = SA_ONSTACK;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGTERM, &fallback, nullptr);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    std::vector<struct sigaction> before;
    for (int signal : kSignals) before.push_back(actionOf(signal));

    std::string during;
    try {
      ruvo_fileio::writeFile(m_target.string(), [&](std::ostream& out) {
        out << "new bytes";
        out.flush();
        const std::vector<std::string> names = namesIn(m_folder);
        if (names.size() != 2) {
          during = "no named new file beside the target";
          return;
        }
        // The host's handler still has its signal.
        ::raise(SIGHUP);
        if (!g_hostCalls) during = "the host's SIGHUP handler was not called";
        // A child that meets a signal whose action is the default dies of
        // it and leaves its parent's file alone.
        const pid_t child = ::fork();
        if (child == 0) {
          ::raise(SIGTERM);
          ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM)
          during = "the child did not die of SIGTERM";
        if (namesIn(m_folder).size() != 2)
          during = "the child removed the parent's new file";
      });
    } catch (const std::exception& error) {
      return std::string("the write failed: ") + error.what();
    }
    if (!during.empty()) return during;
    if (bytesOf(m_target) != "new bytes") return "the target was not replaced";
    if (namesIn(m_folder).size() != 1) return "a file was left beside it";
    for (std::size_t i = 0; i < before.size(); ++i) {
      const std::string changed =
          compare(kSignals[i], before[i], actionOf(kSignals[i]));
      if (!changed.empty()) return changed;
    }
    return "";
  });
  if (outcome == "SKIP")
    GTEST_SKIP() << "files with no name cannot be refused here";
  EXPECT_EQ(outcome, "");
}

// A signal whose action is the default, delivered mid-write to the writing
// thread or to another one, removes the named new file and then ends the
// process as the default action does.
TEST_F(SignalStateTest, ADefaultActionMidWriteRemovesTheNewFileFirst) {
  struct Case {
    int signal;
    bool otherThread;
  };
  const std::vector<Case> cases = {{SIGINT, false},  {SIGTERM, false},
                                   {SIGHUP, false},  {SIGQUIT, false},
                                   {SIGPIPE, false}, {SIGTERM, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) +
                 (c.otherThread ? " on another thread" : ""));
    const pid_t writer = ::fork();
    if (writer == 0) {
      if (!ruvo_test::refuseTmpfile()) ::_exit(77);
      const struct rlimit noCore = {0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT dumps none
      ::signal(c.signal, SIG_DFL);
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, c.signal);
      if (c.otherThread) ::pthread_sigmask(SIG_BLOCK, &only, nullptr);
      try {
        ruvo_fileio::writeFile(m_target.string(), [&](std::ostream& out) {
          out << std::string(100000, 'x');  // some bytes went out
          if (namesIn(m_folder).size() != 2) ::_exit(4);
          if (!c.otherThread) {
            ::raise(c.signal);
            return;
          }
          std::thread([&] {
            ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            ::kill(::getpid(), c.signal);
            for (;;) ::pause();
          }).join();
        });
      } catch (...) {
        ::_exit(5);
      }
      ::_exit(6);  // the signal must have ended the process
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
      GTEST_SKIP() << "files with no name cannot be refused here";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << "status " << status;
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"kept.tags"});
    EXPECT_EQ(bytesOf(m_target), "old bytes");
  }
}

}  // namespace
