/*
 * Keeps the unfinished-file paths in a fixed static table of kSlots entries.
 * rememberUnfinishedFile claims a Free slot by compare-exchange to Filled, copies the path and
 * only then marks the slot Ready. Because of that order, removeUnfinishedFiles, which runs from
 * the interrupt handler, sees complete paths only. forgetUnfinishedFile makes the slot Free again.
 */
#include "platform/UnfinishedFiles.h"

#include "platform/Console.h"

#include <atomic>
#include <cstring>

namespace plat {

namespace {

enum SlotState : int { kFree, kFilled, kReady };
constexpr int kSlots = 16;
constexpr std::size_t kPathCapacity = 4096; // PATH_MAX on Linux; more than MAX_PATH in bytes
char unfinished[kSlots][kPathCapacity];
std::atomic<int> slotState[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

} // namespace

int rememberUnfinishedFile(const char* path) {
  // A null path, or one that does not fit with its terminator, gets -1, so that file has no slot
  // and is not removed by the handler.
  if (!path || std::strlen(path) >= kPathCapacity) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slotState[i].compare_exchange_strong(expected, kFilled)) continue;
    std::strcpy(unfinished[i], path);
    // The Ready state is stored after strcpy, so a slot the handler reads is never half-copied.
    slotState[i].store(kReady);
    return i;
  }
  return -1;
}

void forgetUnfinishedFile(int slot) {
  // An out-of-range slot, including the -1 of a failed remember, is ignored, so callers can pass
  // any result back.
  if (slot >= 0 && slot < kSlots) slotState[slot].store(kFree);
}

void removeUnfinishedFiles(void (*remove)(const char* path)) {
  for (int i = 0; i < kSlots; ++i)
    if (slotState[i].load() == kReady) remove(unfinished[i]);
}

} // namespace plat
