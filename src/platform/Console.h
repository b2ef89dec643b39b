// The console of the command-line programs: Ctrl-C as a stop request, and
// what the standard streams are connected to.
#pragma once

#include <cstdio>

namespace plat {

// From now on the first Ctrl-C (or termination request) only sets the flag,
// so that work can stop cleanly; a second one ends the process as usual,
// after removing the unfinished outputs (rememberUnfinishedFile).
void installInterruptHandler();
bool interruptRequested();
// Test use: forget an earlier request.
void clearInterruptRequest();

// An unfinished output that must not outlive the process: when a second
// interrupt ends the program before it could clean up (whatever its threads
// were doing), the handler removes the file first. The slot (-1 when none is
// free) is given back with forgetUnfinishedFile once the file is in place or
// removed.
int rememberUnfinishedFile(const char* path);
void forgetUnfinishedFile(int slot);

bool isErrorStreamTerminal();
bool isTerminal(std::FILE* stream);
// The width of the terminal behind the stream in columns, or 0 when it is
// not a terminal or does not tell.
int terminalColumns(std::FILE* stream);

// Sounds travel through standard input and output byte for byte.
void makeStandardOutputBinary();
void makeStandardInputBinary();

} // namespace plat
