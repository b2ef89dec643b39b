#include "platform/Console.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "used from a signal handler");

// Unfinished outputs, in storage the handler can read without allocating: a
// slot is Free, being Filled by its owner, or Ready for the handler.
enum SlotState : int { kFree, kFilled, kReady };
constexpr int kSlots = 16;
char unfinished[kSlots][PATH_MAX];
std::atomic<int> slotState[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

extern "C" void OnInterrupt(int signal) {
  if (!interrupted.exchange(true)) return;
  // The second request ends the process; unlink is safe in a handler.
  for (int i = 0; i < kSlots; ++i)
    if (slotState[i].load() == kReady) ::unlink(unfinished[i]);
  std::signal(signal, SIG_DFL);
  ::raise(signal); // delivered once the handler returns
}

} // namespace

void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() { return interrupted.load(); }

int rememberUnfinishedFile(const char* path) {
  if (!path || std::strlen(path) >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slotState[i].compare_exchange_strong(expected, kFilled)) continue;
    std::strcpy(unfinished[i], path);
    slotState[i].store(kReady);
    return i;
  }
  return -1;
}

void forgetUnfinishedFile(int slot) {
  if (slot >= 0 && slot < kSlots) slotState[slot].store(kFree);
}
void clearInterruptRequest() { interrupted.store(false); }

bool isErrorStreamTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool isTerminal(std::FILE* stream) { return stream && ::isatty(::fileno(stream)) == 1; }

int terminalColumns(std::FILE* stream) {
  if (!isTerminal(stream)) return 0;
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void makeStandardOutputBinary() {}
void makeStandardInputBinary() {}

} // namespace plat
