/*
 * Creates, commits or removes the partial file behind an output and keeps the interrupt handler
 * informed through a slot. Open registers a created file, Commit unregisters it before renaming
 * and registers it again if the rename fails, and Discard unregisters it before deleting.
 */
#include "support/PartialFile.h"

#include "platform/Console.h"
#include "support/RFile.h"

PartialFile::PartialFile(std::string outputPath) : outputPath_(std::move(outputPath)), path_(PathFor(outputPath_)) {}

PartialFile::~PartialFile() { Discard(); }

PartialFile::Opened PartialFile::Opening(bool opened) {
  if (opened) {
    created_ = true;
    // From here on, a second Ctrl-C can remove the file.
    slot_ = plat::rememberUnfinishedFile(path_.c_str());
    error_ = 0;
    return Opened::Yes;
  }
  error_ = plat::lastError();
  // A taken name means another run holds the output, so it is Busy rather than Failed.
  return plat::isNameTaken(error_) ? Opened::Busy : Opened::Failed;
}

PartialFile::Opened PartialFile::Open(RFile& file) {
  // While this object holds a created file, a second Open is refused.
  if (created_) return Opened::Failed;
  return Opening(file.Open(path_.c_str(), RFile::kCreateNew));
}

PartialFile::Opened PartialFile::Open(plat::NativeHandle& handle) {
  if (created_) return Opened::Failed;
  handle = plat::openFile(path_.c_str(), plat::FileMode::CreateNew);
  return Opening(handle != plat::kInvalidHandle);
}

// The handler forgets the file before it changes hands, so that it can never
// remove a file another run made under the freed name.
void PartialFile::Forget() {
  plat::forgetUnfinishedFile(slot_);
  slot_ = -1;
}

bool PartialFile::Commit() {
  if (!created_) return false;
  Forget();
  if (!plat::renameFile(path_.c_str(), outputPath_.c_str())) {
    error_ = plat::lastError();
    // The file still sits under its partial name, so the handler must know it again.
    slot_ = plat::rememberUnfinishedFile(path_.c_str());
    return false;
  }
  created_ = false;
  return true;
}

void PartialFile::Discard() {
  if (!created_) return;
  created_ = false;
  // Unregistered before removal, as for the rename in Commit.
  Forget();
  plat::removeFile(path_.c_str());
}
