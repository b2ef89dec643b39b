// The table of unfinished outputs behind rememberUnfinishedFile, kept where an
// interrupt handler can read it without allocating or locking: each slot is
// Free, being Filled by its owner, or Ready for the handler.
#pragma once

namespace plat {

// Calls remove(path) for every Ready slot; safe from a signal handler when
// remove is.
void removeUnfinishedFiles(void (*remove)(const char* path));

} // namespace plat
