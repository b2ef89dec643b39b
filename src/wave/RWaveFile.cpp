/*
 * Opens a 16-bit PCM wave file for encoding, checks its RIFF structure up front and leaves the
 * source at the first sample byte. Both Open overloads lead to Parse. Parse reads the RIFF header
 * and the "fmt " chunk header together, then the format fields (through ParseExtensible for the
 * extensible tag), skips "fact" chunks and stops at "data". DataSize settles how many sample bytes
 * to trust, and Parse rounds that down to whole frames. ReadHeader and Skip keep position_ in step
 * with the source, and Read later serves bytes only up to dataEnd_. Each refusal stores its
 * English reason in refusal_ and throws, and Open closes the source before the exception leaves.
 */
#include "wave/RWaveFile.h"

#include "platform/Files.h"
#include "support/ByteOrder.h"
#include "support/Exceptions.h"
#include "support/FileByteSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Compares exactly four bytes, the length of a RIFF chunk id; the terminator of the id text is not
// compared.
bool HasId(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// A chunk id as text, unprintable bytes as \xNN.
std::string IdText(const unsigned char* p) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "\"";
  for (int i = 0; i < 4; ++i) {
    // Printable ASCII is kept and any other byte becomes two upper-case hex digits, high nibble
    // first: the bytes 'R', 'I', 0x00, 'F' give "RI\x00F" with the quotes included.
    if (p[i] >= 0x20 && p[i] < 0x7F) {
      text += static_cast<char>(p[i]);
    } else {
      text += "\\x";
      text += digits[p[i] >> 4];
      text += digits[p[i] & 15];
    }
  }
  return text + "\"";
}

// Appended when a chunk other than the one the parser accepts at that point appears, since only
// "fact" chunks are ever skipped.
constexpr const char* kResaveHint =
    "; re-save the file without metadata (for example sox in.wav -t wav out.wav, or an editor's \"strip metadata\")";

// Sizes that writers to a pipe put in because they cannot go back to fill
// in the real ones.
bool IsStreamPlaceholder(std::uint32_t size) { return size >= 0x7FFFF000u; }

// Used instead of " (cut short?)" when a too-large RIFF or "data" size looks like a placeholder;
// in kReadStream mode such sizes are not refused.
constexpr const char* kStreamHint =
    "; a size a writer to a pipe puts in when it cannot know the length: give the file on standard input "
    "(tkwEncoder - out.tkw < in.wav) to read it to its end";

// A sub-format GUID: by name when it is one of the format codes in GUID form.
std::string SubFormatText(const unsigned char* guid) {
  // When bytes 2 to 15 differ from the PCM sub-format, the GUID is not one of the format-code
  // GUIDs, so it is printed in the usual grouped form with its first three fields read
  // little-endian as stored.
  if (std::memcmp(guid + 2, RWaveFile::kPcmSubFormat + 2, 14) != 0) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", LoadLe32(guid),
                  LoadLe16(guid + 4), LoadLe16(guid + 6), guid[8], guid[9], guid[10], guid[11], guid[12], guid[13],
                  guid[14], guid[15]);
    return text;
  }
  // Otherwise the first two bytes are the format code: code 3 gives "IEEE float", and an unlisted
  // code 5 gives "format code 5".
  const std::uint16_t code = LoadLe16(guid);
  switch (code) {
  case 1: return "PCM";
  case 3: return "IEEE float";
  case 6: return "A-law";
  case 7: return "mu-law";
  default: return "format code " + std::to_string(code);
  }
}

} // namespace

RWaveFile::RWaveFile() = default;

// Defined here rather than in the header, because destroying the std::unique_ptr<ByteSource>
// member needs the complete type, which the header only forward-declares.
RWaveFile::~RWaveFile() = default;

void RWaveFile::Open(const char* path, int openMode) {
  // Closing first means a failed Open never leaves an earlier file open, and clearing refusal_
  // keeps Refusal() about this call only.
  Close();
  refusal_.clear();
  // A missing path gets its own exception, RWF_FileNotExist, rather than a format refusal.
  if (plat::findFile(path) != plat::FindResult::Found) {
    refusal_ = "the input does not exist";
    throw RWF_FileNotExist{};
  }
  // A file that is there but cannot be read is no usable wave file.
  auto file = std::make_unique<FileByteSource>(path);
  if (!file->IsOpen()) RefuseUnreadable(plat::lastError());
  Open(std::move(file), openMode);
}

void RWaveFile::Open(std::unique_ptr<ByteSource> source, int openMode) {
  // mode is set before Parse because the RIFF-size check and DataSize read it.
  Close();
  refusal_.clear();
  mode = openMode;
  // This refusal comes before source_ takes the source, so the object is already closed without
  // the try below; the Seek(0) check also makes parsing start at byte 0 however far the source was
  // read before.
  if (!source || !source->IsOpen() || !source->Seek(0)) Refuse("the input cannot be read");
  source_ = std::move(source);
  position_ = 0;
  // Any exception from Parse, refusal or not, closes the source before it is rethrown, so IsOpen()
  // is false after a failed Open.
  try {
    Parse();
  } catch (...) {
    Close();
    throw;
  }
}

void RWaveFile::Close() {
  source_.reset();
  position_ = 0;
  dataEnd_ = 0;
}

std::uint32_t RWaveFile::Read(void* buffer, std::uint32_t count) {
  if (!source_) return 0;
  // Clamped at zero so that a position past dataEnd_ reads nothing; with dataEnd_ 1044, position_
  // 1040 and count 4096, only 4 bytes are asked of the source.
  const std::int64_t left = std::max<std::int64_t>(dataEnd_ - position_, 0);
  const std::uint32_t got = source_->Read(buffer, static_cast<std::uint32_t>(std::min<std::int64_t>(count, left)));
  // position_ advances by what the source really gave, so after a short read the next Read
  // continues from there.
  position_ += got;
  return got;
}

std::int64_t RWaveFile::Size() const { return source_ ? source_->Size() : -1; }

// Used only while parsing: a short read at the end of the source returns false and the caller
// refuses the file as cut short, while a short read before the end throws RWF_CannotRead.
bool RWaveFile::ReadHeader(void* buffer, std::uint32_t count) {
  const std::uint32_t got = source_->Read(buffer, count);
  position_ += got;
  // Short of the end the source reports, the medium failed: the file is no
  // shorter than its header.
  if (got < count && position_ < source_->Size()) RefuseUnreadable(plat::lastError());
  return got == count;
}

bool RWaveFile::Skip(std::uint32_t count) {
  // position_ is advanced before the Seek and is not undone when the Seek fails; every caller
  // refuses the file on false, so that position is never used.
  position_ += count;
  return source_->Seek(position_);
}

void RWaveFile::Refuse(std::string reason) {
  refusal_ = std::move(reason);
  throw RWF_NotWaveFormat{};
}

// Used for the format-tag and sub-format refusals, so that callers can tell a readable wave in an
// unencoded sample format (RWF_NotPCMFile) from a broken structure (RWF_NotWaveFormat).
void RWaveFile::RefuseFormat(std::string reason) {
  refusal_ = std::move(reason);
  throw RWF_NotPCMFile{};
}

void RWaveFile::RefuseUnreadable(int error) {
  refusal_ = "the input cannot be read: " + plat::errorText(error);
  RWF_CannotRead failure;
  failure.error = error;
  throw failure;
}

void RWaveFile::Parse() {
  // Sizes are compared in 64 bits so that a size field near 2^32 cannot wrap
  // a check into passing.
  const std::int64_t fileSize = Size();
  // A negative size means the source cannot report its length, which the size checks below all
  // need.
  if (fileSize < 0) RefuseUnreadable(plat::lastError());

  // The 20 bytes are the 12-byte RIFF header plus the 8-byte header of the next chunk, so "fmt "
  // must come first.
  unsigned char head[20] = {};
  if (!ReadHeader(head, sizeof head)) Refuse("not a RIFF WAVE file: shorter than its header");
  if (!HasId(head, "RIFF")) Refuse("not a RIFF WAVE file: it begins with " + IdText(head) + ", not \"RIFF\"");
  const std::uint32_t riffSize = LoadLe32(head + 4);
  // With a RIFF size of 0xFFFFFFFF and 1000 bytes on disk, the promise is 4294967303 bytes; in 64
  // bits this exceeds 1000 and is refused with the pipe hint, because the size is a placeholder.
  if (mode != kReadStream && std::int64_t{riffSize} + 8 > fileSize)
    Refuse("the RIFF size field promises " + std::to_string(std::int64_t{riffSize} + 8) +
           " bytes, but the file holds " + std::to_string(fileSize) +
           (IsStreamPlaceholder(riffSize) ? kStreamHint : " (cut short?)"));
  if (!HasId(head + 8, "WAVE")) Refuse("not a RIFF WAVE file: its form type is " + IdText(head + 8) + ", not \"WAVE\"");
  if (!HasId(head + 12, "fmt "))
    Refuse("a " + IdText(head + 12) + " chunk where the format expects \"fmt \"" + kResaveHint);
  const std::uint32_t fmtSize = LoadLe32(head + 16);
  if (fmtSize < 16) Refuse("the \"fmt \" chunk is " + std::to_string(fmtSize) + " bytes long, less than 16");

  // Only the 16 bytes that every format shares are read here; the rest of a longer chunk is either
  // skipped or parsed as the extensible extension.
  unsigned char fmt[16] = {};
  if (!ReadHeader(fmt, sizeof fmt)) Refuse("the \"fmt \" chunk is cut short");
  formatTag = LoadLe16(fmt);
  channels = LoadLe16(fmt + 2);
  sampleRate = LoadLe32(fmt + 4);
  avgBytesPerSec = LoadLe32(fmt + 8);
  blockAlign = LoadLe16(fmt + 12);
  bitsPerSample = LoadLe16(fmt + 14);
  if (formatTag == kExtensibleTag) {
    ParseExtensible(fmtSize);
  } else {
    // fmtSize is at least 16 here, so fmtSize - 16 cannot wrap; an 18-byte chunk just has its
    // extra-size word skipped.
    if (!Skip(fmtSize - 16)) Refuse("the \"fmt \" chunk is cut short");
    if (formatTag != 1) RefuseFormat("not PCM: the format tag is " + std::to_string(formatTag) + ", not 1");
  }
  extraSize = 0;
  // The sample buffers hold two channels; a frame size that disagrees with
  // the channel count would split samples across channels.
  if (channels < 1 || channels > 2)
    Refuse(std::to_string(channels) + " channels: only mono and stereo files are encoded");
  // A zero block align is refused because frames is computed by dividing by it; for 16-bit samples
  // a frame must be 2 bytes per channel, that is 4 for stereo.
  if (blockAlign == 0 || (bitsPerSample == 16 && blockAlign != channels * 2))
    Refuse("the block align field (" + std::to_string(blockAlign) + ") does not fit " + std::to_string(channels) +
           " channel(s) of " + std::to_string(bitsPerSample) + " bits");

  std::uint32_t declared = 0;
  // Only "fact" chunks may sit between "fmt " and "data", each skipped by its declared size;
  // running out of bytes before "data" refuses the file.
  for (;;) {
    unsigned char chunk[8] = {};
    if (!ReadHeader(chunk, sizeof chunk)) Refuse("no \"data\" chunk");
    const std::uint32_t size = LoadLe32(chunk + 4);
    if (HasId(chunk, "data")) {
      declared = size;
      break;
    }
    if (!HasId(chunk, "fact")) Refuse("a " + IdText(chunk) + " chunk where the format expects \"data\"" + kResaveHint);
    if (!Skip(size)) Refuse("the \"fact\" chunk is cut short");
  }

  // position_ now sits just past the "data" chunk header, on the first sample byte.
  const std::int64_t position = position_;
  const std::uint32_t dataSize = DataSize(declared, fileSize);
  dataStart = static_cast<std::uint32_t>(position);
  // A trailing partial frame is dropped: 10 data bytes with a block align of 4 give 2 frames, and
  // dataEnd_ falls 8 bytes after dataStart.
  frames = dataSize / blockAlign;
  dataEnd_ = position + std::int64_t{frames} * blockAlign;
}

std::uint32_t RWaveFile::DataSize(std::uint32_t declared, std::int64_t fileSize) {
  // rest is what follows the "data" header in the source, or 0 when the position is already past
  // the reported size.
  const std::int64_t rest = position_ > fileSize ? 0 : fileSize - position_;
  // In kReadStream, a declared 0xFFFFFFFF with 1000 bytes left yields 1000, and a declared 0 also
  // yields everything that follows.
  if (mode == kReadStream && (declared == 0 || std::int64_t{declared} > rest)) {
    // The writer could not know the length: the samples run to the end.
    if (rest > 0xFFFFFFFFll)
      Refuse("the stream holds " + std::to_string(rest) + " bytes of samples, more than a wave file can hold (" +
             std::to_string(0xFFFFFFFFll) + ")");
    return static_cast<std::uint32_t>(rest);
  }
  // In kRead mode, or for a stream whose declared size fits, a size beyond the end is refused,
  // while a smaller one is taken as given and any bytes after it are never read.
  if (std::int64_t{declared} > rest)
    Refuse("the \"data\" chunk declares " + std::to_string(declared) + " bytes, but only " + std::to_string(rest) +
           " follow" + (IsStreamPlaceholder(declared) ? kStreamHint : " (cut short?)"));
  return declared;
}

void RWaveFile::ParseExtensible(std::uint32_t fmtSize) {
  // WAVE_FORMAT_EXTENSIBLE: 22 more bytes after the extra-size word: valid
  // bits per sample, the channel mask and the sub-format GUID.
  constexpr std::uint32_t kExtensibleSize = 40;
  // 40 covers the 16 shared bytes, the 2-byte extra-size word and the 22 extension bytes after it.
  if (fmtSize < kExtensibleSize)
    Refuse("WAVE_FORMAT_EXTENSIBLE, but the \"fmt \" chunk is " + std::to_string(fmtSize) + " bytes long, less than " +
           std::to_string(kExtensibleSize));
  unsigned char extension[kExtensibleSize - 16] = {};
  if (!ReadHeader(extension, sizeof extension)) Refuse("the \"fmt \" chunk is cut short");
  // The extra-size word must announce at least the 22 bytes read here.
  if (LoadLe16(extension) < kExtensibleSize - 18)
    Refuse("WAVE_FORMAT_EXTENSIBLE, but its extension is " + std::to_string(LoadLe16(extension)) +
           " bytes long, less than 22");
  // Any bytes beyond 40 are skipped so that the chunk walk resumes at the next chunk header.
  if (!Skip(fmtSize - kExtensibleSize)) Refuse("the \"fmt \" chunk is cut short");
  // The valid-bits word follows the extra-size word, and the sub-format GUID starts 8 bytes into
  // the extension.
  const std::uint16_t validBits = LoadLe16(extension + 2);
  const unsigned char* subFormat = extension + 8;
  const bool pcm = std::memcmp(subFormat, kPcmSubFormat, sizeof kPcmSubFormat) == 0;
  // Only this exact combination returns; any other, such as 24-bit or float data, is refused in
  // one message naming the sub-format, valid bits, sample size and channel count.
  if (pcm && bitsPerSample == 16 && validBits == 16 && (channels == 1 || channels == 2)) return;
  RefuseFormat("WAVE_FORMAT_EXTENSIBLE with sub-format " + SubFormatText(subFormat) + ", " + std::to_string(validBits) +
               " valid bits in " + std::to_string(bitsPerSample) + "-bit samples, " + std::to_string(channels) +
               " channel(s): only 16-bit PCM (16 valid bits) in 1 or 2 channels is encoded");
}
