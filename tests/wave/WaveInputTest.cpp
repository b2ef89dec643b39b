// The wave reader accepts exactly the 16-bit PCM layouts it can split into
// channels and refuses every file whose structure or sizes are wrong, alike
// from a file and from bytes in memory; the samples it gives are those of the
// "data" chunk and nothing beyond.
#include "platform/Files.h"
#include "support/ByteOrder.h"
#include "support/Exceptions.h"
#include "support/FileByteSource.h"
#include "support/MemoryByteSource.h"
#include "support/WindowByteSource.h"
#include "testutil/TempDir.h"
#include "testutil/WaveLayout.h"
#include "wave/RWaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using testutil::MakeWave;
using testutil::Pcm16Bytes;
using testutil::WaveLayout;

namespace {

enum class Outcome { Opens, FileNotExist, NotWaveFormat, NotPCMFile };

// Classify runs the open and turns each of the three refusal exceptions into its Outcome, or
// returns Opens when nothing is thrown. Any other exception, such as RWF_CannotRead, is not caught
// here and leaves the test through gtest.
Outcome Classify(const std::function<void()>& open) {
  try {
    open();
    return Outcome::Opens;
  } catch (const RWF_FileNotExist&) {
    return Outcome::FileNotExist;
  } catch (const RWF_NotWaveFormat&) {
    return Outcome::NotWaveFormat;
  } catch (const RWF_NotPCMFile&) {
    return Outcome::NotPCMFile;
  }
}

Outcome TryOpen(const std::string& path, RWaveFile& wave) {
  // The path overload passes 0 as the second argument, where the stream test passes
  // RWaveFile::kReadStream, so these opens are not in stream mode.
  return Classify([&] { wave.Open(path.c_str(), 0); });
}

Outcome TryOpen(std::unique_ptr<ByteSource> source, RWaveFile& wave) {
  // The source is moved into Open, so the reader takes it over whether the open succeeds or
  // throws.
  return Classify([&] { wave.Open(std::move(source)); });
}

// Ten samples are 20 bytes of 16-bit PCM: 10 mono frames, 5 stereo frames, or 20 frames when a
// case claims 8 bits per sample.
const std::vector<std::int16_t> kSamples = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10};

} // namespace

TEST(WaveInput, AcceptsAndRefuses) {
  struct Case {
    const char* name;
    std::function<void(WaveLayout&)> change;
    std::vector<std::uint8_t> (*bytes)(const WaveLayout&); // null: kSamples as 16-bit PCM
    Outcome outcome;
    // Only checked when the outcome is Opens; refused cases put 0 here.
    std::uint32_t frames;
  };
  // Six bytes: the RIFF id and half of its size field, so even the first header is incomplete.
  auto truncated = [](const WaveLayout&) { return std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 4, 0}; };
  // One extra byte makes the data chunk 21 bytes long; at 2 bytes per mono frame that is still 10
  // whole frames, so the odd byte must be dropped.
  auto oddData = [](const WaveLayout& l) {
    std::vector<std::uint8_t> payload = Pcm16Bytes(kSamples);
    payload.push_back(0x55);
    return MakeWave(payload, l);
  };
  const Case cases[] = {
      {"plain mono", [](WaveLayout&) {}, nullptr, Outcome::Opens, 10},
      {"stereo", [](WaveLayout& l) { l.channels = 2; }, nullptr, Outcome::Opens, 5},
      {"fmt chunk of 18 bytes", [](WaveLayout& l) { l.fmtSize = 18; }, nullptr, Outcome::Opens, 10},
      {"fact chunk before data", [](WaveLayout& l) { l.factChunk = true; }, nullptr, Outcome::Opens, 10},
      {"trailing bytes after the form",
       [](WaveLayout& l) {
         // Bytes after the form must not change the frame count, which stays 10.
         l.trailing = {1, 2, 3};
       },
       nullptr, Outcome::Opens, 10},
      {"data not a whole number of frames", [](WaveLayout&) {}, oddData, Outcome::Opens, 10},
      {"8-bit PCM opens (refused later)", [](WaveLayout& l) { l.bitsPerSample = 8; }, nullptr, Outcome::Opens, 20},
      {"not RIFF", [](WaveLayout& l) { l.riffId = "RIFX"; }, nullptr, Outcome::NotWaveFormat, 0},
      {"RIFF size beyond the file", [](WaveLayout& l) { l.riffSizeDelta = 1; }, nullptr, Outcome::NotWaveFormat, 0},
      {"RIFF size that wraps", [](WaveLayout& l) { l.riffSizeDelta = 0xFFFFFFF8ll - 56; }, nullptr,
       Outcome::NotWaveFormat, 0},
      {"not WAVE", [](WaveLayout& l) { l.formType = "AVI "; }, nullptr, Outcome::NotWaveFormat, 0},
      {"fmt not the first chunk", [](WaveLayout& l) { l.firstChunk = "junk"; }, nullptr, Outcome::NotWaveFormat, 0},
      {"LIST before data", [](WaveLayout& l) { l.listChunk = true; }, nullptr, Outcome::NotWaveFormat, 0},
      {"data larger than the file",
       [](WaveLayout& l) {
         // The data chunk claims two bytes more than the samples present, and the RIFF size is
         // moved the opposite way by two.
         l.dataSizeDelta = 2;
         l.riffSizeDelta = -2;
       },
       nullptr, Outcome::NotWaveFormat, 0},
      {"data size that lies hugely", [](WaveLayout& l) { l.dataSizeDelta = 0x7FFFFF00; }, nullptr,
       Outcome::NotWaveFormat, 0},
      {"fmt chunk of 14 bytes", [](WaveLayout& l) { l.fmtSize = 14; }, nullptr, Outcome::NotWaveFormat, 0},
      {"three channels", [](WaveLayout& l) { l.channels = 3; }, nullptr, Outcome::NotWaveFormat, 0},
      {"no channels",
       [](WaveLayout& l) {
         // With block align set to a nonzero 2, this case differs from "block align 0" and is
         // refused for its channel count instead.
         l.channels = 0;
         l.blockAlign = 2;
       },
       nullptr, Outcome::NotWaveFormat, 0},
      {"block align 0", [](WaveLayout& l) { l.blockAlign = 0; }, nullptr, Outcome::NotWaveFormat, 0},
      {"block align not channels x 2", [](WaveLayout& l) { l.blockAlign = 4; }, nullptr, Outcome::NotWaveFormat, 0},
      {"header cut short", [](WaveLayout&) {}, truncated, Outcome::NotWaveFormat, 0},
      {"floating point",
       [](WaveLayout& l) {
         // The only case in this table that is refused as not PCM rather than as malformed.
         l.formatTag = 3;
         l.bitsPerSample = 32;
       },
       nullptr, Outcome::NotPCMFile, 0},
  };
  // One directory serves all cases, and each case overwrites the same "case.wav".
  testutil::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveLayout layout;
    c.change(layout);
    // A case without its own byte builder gets kSamples wrapped by MakeWave in its changed layout.
    const std::vector<std::uint8_t> bytes = c.bytes ? c.bytes(layout) : MakeWave(Pcm16Bytes(kSamples), layout);
    const std::string path = dir.file("case.wav");
    testutil::WriteBytes(path, bytes);
    RWaveFile fromFile, fromMemory;
    // ASSERT stops the loop at the first wrong outcome, and the file and memory sources must agree
    // on it. The refusal texts from both must then match too.
    ASSERT_EQ(TryOpen(path, fromFile), c.outcome);
    ASSERT_EQ(TryOpen(std::make_unique<MemoryByteSource>(bytes), fromMemory), c.outcome);
    EXPECT_EQ(fromMemory.Refusal(), fromFile.Refusal());
    for (const RWaveFile* wave : {&fromFile, &fromMemory}) {
      if (c.outcome == Outcome::Opens) {
        EXPECT_EQ(wave->frames, c.frames);
        // An open reader stands at the first sample byte, so the first Read returns samples and
        // not header bytes.
        EXPECT_EQ(wave->Position(), wave->dataStart);
      } else {
        // A refused open leaves the reader closed.
        EXPECT_FALSE(wave->IsOpen());
      }
    }
  }
}

TEST(WaveInput, MissingAndUnreadablePaths) {
  testutil::TempDir dir;
  RWaveFile missing;
  EXPECT_EQ(TryOpen(dir.file("none.wav"), missing), Outcome::FileNotExist);
  // Found, but not a file that can be read.
  RWaveFile folder;
  // A directory exists, so it is not FileNotExist, but it is refused as not a wave file.
  EXPECT_EQ(TryOpen(dir.path(), folder), Outcome::NotWaveFormat);
  // A source that did not open is no wave file either.
  RWaveFile unopened;
  // Handing Open a FileByteSource for a missing path gives NotWaveFormat, not FileNotExist.
  EXPECT_EQ(TryOpen(std::make_unique<FileByteSource>(dir.file("none.wav").c_str()), unopened), Outcome::NotWaveFormat);
  EXPECT_FALSE(unopened.IsOpen());
}

TEST(WaveInput, SamplesAreTheWholeFramesOfTheDataChunkOnly) {
  // A window onto a larger block, a stray byte after the last whole frame and
  // bytes after the form: none of them reaches the samples.
  WaveLayout layout;
  layout.channels = 2;
  layout.trailing = {0x11, 0x22, 0x33, 0x44};
  std::vector<std::uint8_t> payload = Pcm16Bytes(kSamples);
  payload.push_back(0x7F);
  const std::vector<std::uint8_t> wave = MakeWave(payload, layout);
  // The wave sits behind 7 filler bytes with 5 more after it, so only the window's offset and
  // length keep it apart from them.
  std::vector<std::uint8_t> block(7 + wave.size() + 5, 0xEE);
  std::copy(wave.begin(), wave.end(), block.begin() + 7);

  RWaveFile reader;
  reader.Open(std::make_unique<WindowByteSource>(std::make_unique<MemoryByteSource>(block), 7,
                                                 static_cast<std::int64_t>(wave.size())));
  // The 21-byte payload at 4 bytes per stereo frame gives 5 frames; the stray 0x7F is the
  // remainder.
  EXPECT_EQ(reader.frames, 5u);
  // Size is the window's length, not the 7 + wave + 5 bytes of the block.
  EXPECT_EQ(reader.Size(), static_cast<std::int64_t>(wave.size()));
  std::vector<std::uint8_t> bytes(40, 0);
  EXPECT_EQ(reader.Read(bytes.data(), 6), 6u);
  // Asking for 100 bytes gives only the 14 left of the 20 sample bytes, so neither the stray byte
  // nor the trailing bytes are delivered.
  EXPECT_EQ(reader.Read(bytes.data() + 6, 100), 14u);
  bytes.resize(20);
  EXPECT_EQ(bytes, Pcm16Bytes(kSamples));
  EXPECT_EQ(reader.Read(bytes.data(), 2), 0u);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  // After Close, Read returns 0 rather than throwing.
  EXPECT_EQ(reader.Read(bytes.data(), 2), 0u);
}

namespace {

// A WAVE_FORMAT_EXTENSIBLE header: the 40-byte "fmt " chunk with its
// extension (size, valid bits, channel mask, sub-format GUID).
struct Extensible {
  // The members are filled in this order by the brace lists of the case table: {1} sets only
  // channels, and {2, 16, 16, 1, 22, 42} reaches fmtSize.
  std::uint16_t channels = 2;
  std::uint16_t bits = 16;
  std::uint16_t validBits = 16;
  std::uint8_t subFormatCode = 1; // in the standard GUID form
  std::uint16_t extensionSize = 22;
  std::uint32_t fmtSize = 40;
  // When false, one byte in the second half of the GUID is replaced, so the GUID is no longer the
  // standard one.
  bool standardGuid = true;
};

std::vector<std::uint8_t> ExtensibleWave(const Extensible& e) {
  WaveLayout layout;
  layout.formatTag = RWaveFile::kExtensibleTag;
  layout.channels = e.channels;
  layout.bitsPerSample = e.bits;
  layout.fmtSize = e.fmtSize;
  std::vector<std::uint8_t> bytes = MakeWave(Pcm16Bytes(kSamples), layout);
  // A "fmt " chunk below 40 bytes has no room for the extension, so the bytes stay as MakeWave
  // built them.
  if (e.fmtSize < 40) return bytes;
  // The extension starts at 36: the 12-byte RIFF header, the 8-byte chunk header of "fmt " and its
  // 16 basic bytes.
  std::uint8_t* extension = &bytes[36];
  // Extension size, then valid bits, both stored low byte first.
  extension[0] = static_cast<std::uint8_t>(e.extensionSize);
  extension[1] = static_cast<std::uint8_t>(e.extensionSize >> 8);
  extension[2] = static_cast<std::uint8_t>(e.validBits);
  extension[3] = static_cast<std::uint8_t>(e.validBits >> 8);
  extension[4] = e.channels == 1 ? 4 : 3; // front centre, or front left and right
  // The 16-byte sub-format GUID goes at extension offset 8, after the 4-byte channel mask of which
  // only the low byte is set. Its first byte is then overwritten with the case's sub-format code.
  std::copy(std::begin(RWaveFile::kPcmSubFormat), std::end(RWaveFile::kPcmSubFormat), extension + 8);
  extension[8] = e.subFormatCode;
  if (!e.standardGuid) extension[20] = 0x42;
  return bytes;
}

} // namespace

TEST(WaveInput, ExtensibleHeadersOf16BitPcmOpenAndOthersAreNamed) {
  const struct {
    const char* name;
    Extensible header;
    Outcome outcome;
    const char* refusal; // a part of it
  } cases[] = {
      {"stereo PCM", {}, Outcome::Opens, ""},
      {"mono PCM", {1}, Outcome::Opens, ""},
      {"a longer fmt chunk", {2, 16, 16, 1, 22, 42}, Outcome::Opens, ""},
      {"float",
       {2, 32, 32, 3},
       Outcome::NotPCMFile,
       "sub-format IEEE float, 32 valid bits in 32-bit samples, 2 channel(s)"},
      {"24-bit PCM", {2, 24, 24}, Outcome::NotPCMFile, "sub-format PCM, 24 valid bits in 24-bit samples, 2 channel(s)"},
      {"20 valid bits in 24",
       {1, 24, 20},
       Outcome::NotPCMFile,
       "sub-format PCM, 20 valid bits in 24-bit samples, 1 channel(s)"},
      {"12 valid bits in 16", {2, 16, 12}, Outcome::NotPCMFile, "sub-format PCM, 12 valid bits in 16-bit samples"},
      {"six channels", {6}, Outcome::NotPCMFile, "sub-format PCM, 16 valid bits in 16-bit samples, 6 channel(s)"},
      {"A-law", {2, 16, 16, 6}, Outcome::NotPCMFile, "sub-format A-law"},
      {"another GUID",
       {2, 16, 16, 1, 22, 40, false},
       Outcome::NotPCMFile,
       "sub-format 00000001-0000-0010-8000-00AA42389B71"},
      {"no extension",
       {2, 16, 16, 1, 22, 16},
       Outcome::NotWaveFormat,
       "the \"fmt \" chunk is 16 bytes long, less than 40"},
      {"a short extension", {2, 16, 16, 1, 10}, Outcome::NotWaveFormat, "its extension is 10 bytes long, less than 22"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RWaveFile wave;
    ASSERT_EQ(TryOpen(std::make_unique<MemoryByteSource>(ExtensibleWave(c.header)), wave), c.outcome);
    // The opening cases use "", which find locates at 0, so they impose nothing on the refusal
    // text.
    EXPECT_NE(wave.Refusal().find(c.refusal), std::string::npos) << wave.Refusal();
    if (c.outcome != Outcome::Opens) continue;
    EXPECT_EQ(wave.channels, c.header.channels);
    // 10 samples make 5 frames for 2 channels and 10 for 1.
    EXPECT_EQ(wave.frames, kSamples.size() / c.header.channels);
    std::vector<std::uint8_t> bytes(kSamples.size() * 2);
    // The whole 20 bytes come back in one Read.
    EXPECT_EQ(wave.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
    EXPECT_EQ(bytes, Pcm16Bytes(kSamples));
  }
}

// Writers to a pipe cannot go back to fill in the sizes. Read as a stream,
// such sizes mean "to the end"; read as a file, they are still refused.
TEST(WaveInput, StreamSizesThatAreNotKnownMeanToTheEnd) {
  WaveLayout layout;
  layout.trailing = {0x10, 0x20}; // bytes the stream holds after the samples
  const std::vector<std::uint8_t> plain = MakeWave(Pcm16Bytes(kSamples), layout);
  // The data size field is the 4 bytes just before the 20 sample bytes, which are followed by the
  // 2 trailing bytes.
  const std::size_t dataSizeAt = plain.size() - layout.trailing.size() - kSamples.size() * 2 - 4;
  const struct {
    const char* name;
    std::uint32_t riff;
    std::uint32_t data;
    // 11 frames means the 20 sample bytes plus the 2 trailing bytes read as samples to the end; 10
    // means the known data size stops the read before them.
    std::uint32_t streamFrames;
    Outcome asFile;
  } cases[] = {
      {"placeholders of 0xFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, 11, Outcome::NotWaveFormat},
      {"placeholders near 2 GiB", 0x7FFFF024, 0x7FFFF000, 11, Outcome::NotWaveFormat},
      {"zero sizes", 0, 0, 11, Outcome::Opens},
      {"a data size beyond the end, RIFF size right", static_cast<std::uint32_t>(plain.size() - 8), 1000, 11,
       Outcome::NotWaveFormat},
      {"known sizes keep the bytes after the data out", static_cast<std::uint32_t>(plain.size() - 8), 20, 10,
       Outcome::Opens},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = plain;
    // Both size fields are overwritten in place, so each case differs from plain only in them.
    StoreLe32(&bytes[4], c.riff);
    StoreLe32(&bytes[dataSizeAt], c.data);
    RWaveFile stream;
    // Every case opens as a stream, even those that are refused as a file.
    ASSERT_EQ(Classify([&] { stream.Open(std::make_unique<MemoryByteSource>(bytes), RWaveFile::kReadStream); }),
              Outcome::Opens);
    EXPECT_EQ(stream.frames, c.streamFrames);
    std::vector<std::uint8_t> read(64);
    // Read returns bytes, so 11 mono frames are 22 bytes.
    EXPECT_EQ(stream.Read(read.data(), 64), c.streamFrames * 2);
    RWaveFile file;
    // The same bytes opened without kReadStream show which placeholder sizes are still refused as
    // a file.
    EXPECT_EQ(TryOpen(std::make_unique<MemoryByteSource>(bytes), file), c.asFile);
  }
}

#ifndef _WIN32
// A path that is found but cannot be read carries the system's reason.
TEST(WaveInput, AnUnreadableInputCarriesTheSystemsReason) {
  testutil::TempDir dir;
  const std::string fifo = dir.file("pipe.wav");
  // A named pipe exists at the path, so the failure cannot be FileNotExist.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  RWaveFile wave;
  try {
    // RWF_CannotRead is not one of the exceptions Classify catches, so the open is tried and the
    // error caught directly.
    wave.Open(fifo.c_str());
    FAIL() << "opened";
  } catch (const RWF_CannotRead& failure) {
    EXPECT_EQ(failure.error, ENXIO);
  }
  // The refusal is a fixed prefix followed by the platform's text for the same error code.
  EXPECT_EQ(wave.Refusal(), "the input cannot be read: " + plat::errorText(ENXIO));
}
#endif
