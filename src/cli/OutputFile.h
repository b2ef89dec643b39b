// An output file the user names. A regular file (or a name not yet taken) is
// written under a temporary name next to it and renamed into place once it is
// complete, so a failed run never leaves a half-written file under the final
// name; the temporary file is created only where no file is (PartialFile), so
// a second run writing the same output fails as busy and leaves the first
// alone. Anything else is written directly, since renaming over it would
// replace it: "-" (standard output), a device such as /dev/null, a named pipe.
#pragma once

#include "platform/Files.h"
#include "support/PartialFile.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cli {

class OutputFile {
public:
  enum class Kind { Regular, Direct, StandardOutput, Folder };

  static Kind KindOf(const std::string& path);
  // The temporary name of a regular output.
  static std::string PartialPath(const std::string& path) { return PartialFile::PathFor(path); }

  explicit OutputFile(std::string path);
  ~OutputFile(); // an output that was not committed is removed (regular files only)
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with the reason in error().
  bool Open();
  bool Write(const void* data, std::size_t size);
  // Appends the whole content of a file.
  bool CopyFrom(const std::string& source);
  // Flushes and closes (every failure counts, a full disk among them), then
  // puts a regular file in place.
  bool Commit();

  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  // How the output is called in messages ("standard output" for "-").
  std::string shownName() const;

private:
  bool Fail(const std::string& what, int code);
  bool FailOs(const std::string& what, int code); // a code of plat::lastError()
  bool OpenPartial();
  void Discard();

  std::string path_;
  Kind kind_;
  std::FILE* file_ = nullptr;                        // standard output, a device, a pipe
  plat::NativeHandle handle_ = plat::kInvalidHandle; // the temporary file of a regular output
  std::optional<PartialFile> partial_;
  bool committed_ = false;
  std::string error_;
};

// The input that writing `output` would replace or damage: one that is the
// same file as the output or as its temporary name, however it is reached
// (links, "..", a hard link); empty when there is none. An output that does
// not exist yet is no input, and "-" names no file.
std::string InputReplacedBy(const std::string& output, const std::vector<std::string>& inputs);
// The usage error for it: "OUTPUT is the input INPUT; ...".
std::string ReplacedInputProblem(const std::string& output, const std::string& input);

// The reason text of an errno value.
std::string ErrorText(int code);

} // namespace cli
