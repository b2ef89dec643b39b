/*
 * Writes a command's output to a path, to standard output or to a device, and finds any input that
 * the output would overwrite. A regular or not yet existing path is written through a PartialFile
 * and put in place only by Commit; folders are refused, and other non-regular paths are opened
 * directly with fopen. Callers open, write or copy, then commit. A failed Commit, or destruction
 * without a successful Commit, discards what was written, and every failure leaves its text in
 * error_ and returns false.
 */
#include "cli/OutputFile.h"

#include "platform/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace cli {

std::string ErrorText(int code) { return std::generic_category().message(code); }

std::string InputReplacedBy(const std::string& output, const std::vector<std::string>& inputs) {
  // Standard output or an empty name overwrites no input, so nothing is compared.
  if (output.empty() || output == "-") return {};
  const std::string partial = OutputFile::PartialPath(output);
  for (const std::string& input : inputs) {
    if (input.empty() || input == "-") continue;
    // The partial path is compared too, because writing the output would overwrite an input that
    // is that file.
    if (plat::sameFile(input.c_str(), output.c_str()) || plat::sameFile(input.c_str(), partial.c_str())) return input;
  }
  return {};
}

std::string ReplacedInputProblem(const std::string& output, const std::string& input) {
  return "the output " + output + " is the input " + input + "; writing it would destroy the input";
}

OutputFile::Kind OutputFile::KindOf(const std::string& path) {
  if (path == "-") return Kind::StandardOutput;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A path whose status cannot be read, or that does not exist yet, counts as regular, so Open
  // creates it through a partial file.
  if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return Kind::Regular;
  if (std::filesystem::is_directory(status)) return Kind::Folder;
  return Kind::Direct;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), kind_(KindOf(path_)) {}

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

std::string OutputFile::shownName() const { return kind_ == Kind::StandardOutput ? "standard output" : path_; }

bool OutputFile::Fail(const std::string& what, int code) {
  // A zero code adds no system text, which is why the callers clear errno before the step they
  // report.
  error_ = what + (code ? ": " + ErrorText(code) : std::string());
  return false;
}

bool OutputFile::FailOs(const std::string& what, int code) {
  error_ = what + (code ? ": " + plat::errorText(code) : std::string());
  return false;
}

void OutputFile::Discard() {
  // Standard output is only detached, never closed.
  if (file_ && file_ != stdout) std::fclose(file_);
  file_ = nullptr;
  plat::closeFile(handle_);
  handle_ = plat::kInvalidHandle;
  if (partial_) partial_->Discard(); // only a file this object created
}

bool OutputFile::OpenPartial() {
  partial_.emplace(path_);
  switch (partial_->Open(handle_)) {
  case PartialFile::Opened::Yes: return true;
  case PartialFile::Opened::Busy:
    return Fail("busy: another run is writing it (" + partial_->path() + " exists; remove it if no run is)", 0);
  case PartialFile::Opened::Failed: break;
  }
  return FailOs("cannot be created", partial_->error());
}

bool OutputFile::Open() {
  errno = 0;
  switch (kind_) {
  case Kind::Folder: return Fail("is a folder, not a file", 0);
  case Kind::StandardOutput:
    plat::makeStandardOutputBinary();
    file_ = stdout;
    return true;
  case Kind::Direct: file_ = std::fopen(path_.c_str(), "wb"); break;
  case Kind::Regular: return OpenPartial();
  }
  if (!file_) return Fail("cannot be opened", errno);
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (handle_ != plat::kInvalidHandle) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      // Writes go out in pieces of at most 1 GiB so each count fits writeFile's 32-bit size: 3 GiB
      // takes three writes, and a short write counts as a failure.
      const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(size, std::size_t{1} << 30));
      std::uint32_t written = 0;
      if (!plat::writeFile(handle_, bytes, count, &written) || written != count)
        return FailOs("write failed", plat::lastError());
      bytes += count;
      size -= count;
    }
    return true;
  }
  if (!file_) return Fail("not open", 0);
  errno = 0;
  // Nothing is passed to fwrite for zero bytes, so an empty write always succeeds.
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) return Fail("write failed", errno);
  return true;
}

bool OutputFile::CopyFrom(const std::string& source) {
  errno = 0;
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return Fail("cannot read " + source, errno);
  std::vector<char> block(1 << 16);
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), in);
    if (got > 0 && !Write(block.data(), got)) {
      ok = false;
      break;
    }
    // A short block means end of file or a read error, and ferror tells which: a 100 KiB source is
    // copied as one 64 KiB block, then one of 36 KiB.
    if (got < block.size()) {
      if (std::ferror(in)) ok = Fail("cannot read " + source, errno);
      break;
    }
  }
  std::fclose(in);
  return ok;
}

bool OutputFile::Commit() {
  if (handle_ != plat::kInvalidHandle) {
    // The handle is closed before the partial file is committed, and it is cleared either way, so
    // Discard does not close it a second time.
    const bool closed = plat::closeFile(handle_);
    const int code = closed ? 0 : plat::lastError();
    handle_ = plat::kInvalidHandle;
    if (!closed) {
      Discard();
      return FailOs("write failed", code);
    }
    if (!partial_->Commit()) {
      const int error = partial_->error();
      Discard();
      return FailOs("cannot put the file in place", error);
    }
    committed_ = true;
    return true;
  }
  if (!file_) return Fail("not open", 0);
  errno = 0;
  // The stream's error flag is checked as well as the flush, so an earlier buffered write that
  // failed is caught here.
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  int code = errno;
  if (file_ != stdout) {
    // A close failure replaces the code only when flushing succeeded, so the first error is the
    // one reported.
    if (std::fclose(file_) != 0 && ok) {
      ok = false;
      code = errno;
    }
  }
  file_ = nullptr;
  if (!ok) {
    Discard();
    return Fail("write failed", code);
  }
  committed_ = true;
  return true;
}

} // namespace cli
