/*
 * Checks a path against the system's limits before it is used. LongestName finds the longest name
 * between separators, and PathLengthProblem compares it with the system's name limit. It then
 * compares the path's length with LongestPath, the smaller of the RString capacity less one and
 * the system's path limit. Where the platform counts full paths, the full form is measured
 * instead, and the path as passed is measured when that form cannot be made.
 */
#include "support/PathLimit.h"

#include "platform/Files.h"
#include "support/RString.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) { return c == '/' || c == plat::kPathSeparator; }

// The longest name between separators.
std::size_t LongestName(const std::string& path) {
  std::size_t longest = 0;
  std::size_t start = 0;
  // Running i up to path.size() inclusive closes the last name even without a trailing separator:
  // for "ab/cde" the names measure 2 and 3, so 3 is returned.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      longest = std::max(longest, i - start);
      start = i + 1;
    }
  }
  return longest;
}

} // namespace

std::size_t LongestPath() { return std::min(RString::kCapacity - 1, plat::pathLimits().path); }

std::string PathLengthProblem(const std::string& path, const std::string& what) {
  const plat::PathLimits limits = plat::pathLimits();
  if (const std::size_t name = LongestName(path); name > limits.name)
    return what + " holds a name of " + std::to_string(name) + " bytes; at most " + std::to_string(limits.name) +
           " fit";
  std::string measured = path;
  if (limits.fullPathCounts && !plat::fullPathName(path.c_str(), measured)) measured = path;
  if (measured.size() > LongestPath())
    return what + " is " + std::to_string(measured.size()) + " bytes long" +
           (measured.size() != path.size() ? " as a full path" : "") + "; at most " + std::to_string(LongestPath()) +
           " fit";
  return {};
}
