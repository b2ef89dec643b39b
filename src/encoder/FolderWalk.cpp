/*
 * Enters one folder of a walk for the lifetime of a Step. The top step records the output folder,
 * deeper steps refuse a folder already on the path or equal to the output, and an accepted folder
 * is pushed onto the path and popped again by the destructor.
 */
#include "encoder/FolderWalk.h"

#include <algorithm>

FolderWalk::Step::Step(FolderWalk& walk, const std::string& folder, const std::string& outputFolder) : walk_(walk) {
  plat::FolderId id;
  // A folder that cannot be looked at lists nothing either; it is no loop.
  const bool known = plat::folderId(folder.c_str(), id);
  if (!walk_.Walking()) {
    walk_.hasOutput_ = plat::folderId(outputFolder.c_str(), walk_.output_);
  } else if (known && std::find(walk_.path_.begin(), walk_.path_.end(), id) != walk_.path_.end()) {
    refusal_ = Refusal::AlreadyInside;
    return;
  } else if (known && walk_.hasOutput_ && id == walk_.output_) {
    refusal_ = Refusal::OutputFolder;
    return;
  }
  walk_.path_.push_back(known ? id : plat::FolderId{~std::uint64_t{0}, ~std::uint64_t{0}});
  entered_ = true;
}

FolderWalk::Step::~Step() {
  if (entered_) walk_.path_.pop_back();
  if (!walk_.Walking()) walk_.hasOutput_ = false;
}
