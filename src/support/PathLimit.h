// The one rule for how long a path the programs can write or read: what the
// system will use is counted, not another form of the path. Files are opened
// through RFile, whose name buffer holds 499 bytes of the path as passed; the
// system's own limit for a path applies too (on Windows to the full path,
// which the system makes of a relative one), and every name in the path must
// fit the system's limit for a name.
#pragma once

#include <cstddef>
#include <string>

// Why the path cannot be used, naming it as `what` ("the output path x.tkw is
// 600 bytes long; at most 499 fit"), or the empty text.
std::string PathLengthProblem(const std::string& path, const std::string& what);
// The longest path that fits, as measured by PathLengthProblem.
std::size_t LongestPath();
