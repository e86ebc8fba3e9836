// The handler that removes pending new files, installed only while a write
// has one. Only async-signal-safe work happens in the handler: it reads
// slots that are complete before their state says so.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "removal_on_signal.h"

namespace ruvo_fileio {
namespace detail {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

enum State : int { kFree, kReserved, kOwned };

struct Pending {
  std::atomic<int> state{kFree};
  pid_t owner = 0;  // the process that created the file
  char path[PATH_MAX];
};

constexpr int kSlots = 32;
Pending g_pending[kSlots];

// What the host had for each signal, and whether ours replaced it.
struct Replaced {
  struct sigaction before;
  std::atomic<bool> ours{false};
};
Replaced g_replaced[kSignalCount];

std::mutex g_lock;  // guards what follows and the handlers' installation
int g_active = 0;   // RemovalOnSignal objects alive in g_activePid
pid_t g_activePid = 0;

extern "C" void removePendingAndRedeliver(int signal) {
  const pid_t self = ::getpid();
  for (Pending& slot : g_pending)
    if (slot.state.load(std::memory_order_acquire) == kOwned &&
        slot.owner == self)
      ::unlink(slot.path);
  // Then what the host had, the default action: the signal is blocked in
  // here, so it arrives again, to that action, once this returns.
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == signal)
      ::sigaction(signal, &g_replaced[i].before, nullptr);
  ::raise(signal);
}

bool isOurs(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) &&
         action.sa_handler == removePendingAndRedeliver;
}

void install() {
  for (int i = 0; i < kSignalCount; ++i) {
    Replaced& replaced = g_replaced[i];
    if (replaced.ours.load(std::memory_order_relaxed)) continue;
    struct sigaction current;
    if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
      continue;  // the host's, handled or ignored: left to the host
    replaced.before = current;
    struct sigaction ours = {};
    ours.sa_handler = removePendingAndRedeliver;
    sigemptyset(&ours.sa_mask);
    if (::sigaction(kSignals[i], &ours, nullptr) == 0)
      replaced.ours.store(true, std::memory_order_relaxed);
  }
}

void restore() {
  for (int i = 0; i < kSignalCount; ++i) {
    Replaced& replaced = g_replaced[i];
    if (!replaced.ours.load(std::memory_order_relaxed)) continue;
    replaced.ours.store(false, std::memory_order_relaxed);
    struct sigaction current;
    if (::sigaction(kSignals[i], nullptr, &current) == 0 && isOurs(current))
      ::sigaction(kSignals[i], &replaced.before, nullptr);
  }
}

}  // namespace

RemovalOnSignal::RemovalOnSignal() {
  const std::lock_guard<std::mutex> lock(g_lock);
  // A child forked mid-write inherits its parent's count and slots, which
  // are not its own; the handlers it inherited are real.
  if (g_activePid != ::getpid()) g_active = 0;
  g_activePid = ::getpid();
  if (g_active++ == 0) install();
}

RemovalOnSignal::~RemovalOnSignal() {
  forget();
  const std::lock_guard<std::mutex> lock(g_lock);
  if (g_activePid == ::getpid() && --g_active == 0) restore();
}

void RemovalOnSignal::reserve(const std::string& path) {
  forget();
  if (path.empty() || path[0] != '/' || path.size() >= PATH_MAX) return;
  const pid_t self = ::getpid();
  const std::lock_guard<std::mutex> lock(g_lock);
  for (int i = 0; i < kSlots; ++i) {
    Pending& slot = g_pending[i];
    // A slot of the process this one was forked from is free here.
    if (slot.state.load(std::memory_order_relaxed) != kFree &&
        slot.owner == self)
      continue;
    slot.state.store(kFree, std::memory_order_relaxed);
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.owner = self;
    slot.state.store(kReserved, std::memory_order_release);
    m_slot = i;
    return;
  }
}

void RemovalOnSignal::own() {
  if (m_slot >= 0)
    g_pending[m_slot].state.store(kOwned, std::memory_order_release);
}

void RemovalOnSignal::forget() {
  if (m_slot >= 0)
    g_pending[m_slot].state.store(kFree, std::memory_order_release);
  m_slot = -1;
}

}  // namespace detail
}  // namespace ruvo_fileio
