// The file an output is written under until it is complete: the output's name
// with ".part" appended. It is created only when that name is free, so no
// other file (a partial download, another program's file, a link) is ever
// written or removed, and a second run writing the same output finds it busy
// instead of taking it over. Only the object that created it removes it, and
// it does so unless the file was put in place; a second Ctrl-C that ends the
// program before it could clean up removes it too.
#pragma once

#include "platform/Files.h"

#include <string>

class RFile;

class PartialFile {
public:
  enum class Opened { Yes, Busy, Failed };

  explicit PartialFile(std::string outputPath);
  ~PartialFile(); // Discard()
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  static std::string PathFor(const std::string& outputPath) { return outputPath + ".part"; }

  // Creates the file for reading and writing. Busy: the name is taken
  // (another run is writing the output); Failed: error() holds the OS code.
  Opened Open(RFile& file);
  Opened Open(plat::NativeHandle& handle);

  // Puts the file, closed by the caller, in place of the output (an older
  // output is replaced); false with error() when the system refuses.
  bool Commit();
  // Removes the file if this object created it and it was not put in place;
  // the caller closes it first.
  void Discard();

  const std::string& path() const { return path_; }
  const std::string& outputPath() const { return outputPath_; }
  int error() const { return error_; }

private:
  Opened Opening(bool opened);
  void Forget();

  std::string outputPath_;
  std::string path_;
  bool created_ = false;
  int slot_ = -1; // where the interrupt handler knows the file
  int error_ = 0;
};
