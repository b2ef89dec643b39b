/*
 * Handles the POSIX console. SIGINT and SIGTERM share one handler. Its first call only sets an
 * atomic flag that interruptRequested polls. Its second call deletes the Ready unfinished files
 * and re-raises the signal with its default action. Terminal checks use isatty and the TIOCGWINSZ
 * ioctl. The binary-mode calls do nothing, as POSIX streams do not translate line endings.
 */
#include "platform/Console.h"
#include "platform/UnfinishedFiles.h"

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

extern "C" void OnInterrupt(int signal) {
  // exchange returns the earlier value, so the first request returns here with the flag now set.
  if (!interrupted.exchange(true)) return;
  // The second request ends the process; unlink is safe in a handler.
  removeUnfinishedFiles([](const char* path) { ::unlink(path); });
  // The default action is restored first, so the raised signal ends the process instead of running
  // this handler again.
  std::signal(signal, SIG_DFL);
  ::raise(signal); // delivered once the handler returns
}

} // namespace

void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // sa_flags stays 0, so SA_RESTART is not set and blocking calls can fail with EINTR, which
  // readFile and writeFile retry.
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() { return interrupted.load(); }

void clearInterruptRequest() { interrupted.store(false); }

bool isErrorStreamTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool isTerminal(std::FILE* stream) { return stream && ::isatty(::fileno(stream)) == 1; }

int terminalColumns(std::FILE* stream) {
  if (!isTerminal(stream)) return 0;
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  // ws_col can be 0 when the terminal gives no width, matching the 0 for "does not tell".
  return size.ws_col;
}

void makeStandardOutputBinary() {}
void makeStandardInputBinary() {}

} // namespace plat
