// A 16-bit PCM wave file opened for encoding: the structure is checked and
// reading starts at the first sample. The bytes come from a file by its path
// or from any byte source (memory, a window onto a larger file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "support/Exceptions.h"

class ByteSource;

// The input is there but cannot be read (no access, a device, an I/O error):
// no fault of its format. `error` is the system's code.
struct RWF_CannotRead : RWF_NotWaveFormat {
  int error = 0;
};

class RWaveFile {
public:
  // kRead takes the sizes a file declares as they are: a file that promises
  // more than it holds is refused as cut short. kReadStream is for a wave
  // captured from a stream (a pipe, standard input), whose writer could not
  // go back to fill in the sizes: a RIFF size beyond the end is not checked,
  // and a "data" size of 0 or beyond the end (0xFFFFFFFF, 0x7FFFF000, ...)
  // means that the samples run to the end of the stream.
  enum Mode { kRead = 0, kReadStream = 1 };

  RWaveFile();
  ~RWaveFile();
  RWaveFile(const RWaveFile&) = delete;
  RWaveFile& operator=(const RWaveFile&) = delete;

  // Throws RWF_FileNotExist, RWF_NotWaveFormat (RWF_CannotRead when the bytes
  // cannot be read) or RWF_NotPCMFile; the file is closed before an exception
  // leaves.
  void Open(const char* path, int mode = kRead);
  // The same checks on bytes from elsewhere; a source that is not open is no
  // wave file (RWF_NotWaveFormat).
  void Open(std::unique_ptr<ByteSource> source, int mode = kRead);
  void Close();
  bool IsOpen() const { return source_ != nullptr; }

  // Up to `count` bytes of samples from where the last read stopped; never
  // beyond the whole frames of the "data" chunk. A failed file read prints the
  // FatalError line and comes back short.
  std::uint32_t Read(void* buffer, std::uint32_t count);
  // Offset in the file of the next byte Read gives, or -1 when not open.
  std::int64_t Position() const { return IsOpen() ? position_ : -1; }
  // Bytes in the whole file, or -1.
  std::int64_t Size() const;

  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;
  std::uint32_t frames = 0;
  std::uint32_t dataStart = 0;
  std::int32_t mode = 0;

  // Why Open refused the file, in English, for the failure report.
  const std::string& Refusal() const { return refusal_; }

  // The sub-format GUID of WAVE_FORMAT_EXTENSIBLE that holds integer PCM.
  static constexpr unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                      0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  static constexpr std::uint16_t kExtensibleTag = 0xFFFE;

private:
  void Parse();
  void ParseExtensible(std::uint32_t fmtSize);
  std::uint32_t DataSize(std::uint32_t declared, std::int64_t fileSize);
  bool ReadHeader(void* buffer, std::uint32_t count);
  bool Skip(std::uint32_t count);
  [[noreturn]] void Refuse(std::string reason);
  [[noreturn]] void RefuseFormat(std::string reason);
  [[noreturn]] void RefuseUnreadable(int error);

  std::unique_ptr<ByteSource> source_;
  std::int64_t position_ = 0;
  std::int64_t dataEnd_ = 0; // just past the last whole frame
  std::string refusal_;
};
