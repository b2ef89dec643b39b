// Any bytes as an input wave file, read as a file and as a stream: the
// reader either refuses it or yields frames that lie inside the bytes, and
// reading them never fails. The bytes are read where they are, in memory.
#include "encoder/ChannelBuffers.h"
#include "format/TkwFormat.h"
#include "support/MemoryByteSource.h"
#include "wave/RWaveFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Both ways a wave is read: as a file, and as a captured stream whose sizes
// may say "to the end".
void ReadAs(const std::uint8_t* data, std::size_t size, int mode) {
  RWaveFile wave;
  try {
    wave.Open(std::make_unique<MemoryByteSource>(data, size), mode);
  } catch (...) {
    return;
  }
  const std::uint64_t dataEnd = std::uint64_t{wave.dataStart} + std::uint64_t{wave.frames} * wave.blockAlign;
  if (wave.channels < 1 || wave.channels > 2 || dataEnd > size) __builtin_trap();
  if (wave.bitsPerSample == 16) {
    std::uint32_t left = wave.frames;
    while (left > 0) {
      const std::uint32_t count = std::min<std::uint32_t>(left, tkw::kSectorLength);
      ChannelBuffers buffers(wave.channels, count);
      // Every declared frame lies in the file, so every read is whole.
      if (buffers.Read(wave, count) != count) __builtin_trap();
      left -= count;
    }
  }
  wave.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadAs(data, size, RWaveFile::kRead);
  ReadAs(data, size, RWaveFile::kReadStream);
  return 0;
}
