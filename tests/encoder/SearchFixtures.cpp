/*
 * Shared helpers for the encoder tests. They encode one chunk straight through a chosen version's
 * writer and list the search kernels available here. They also build stress signals, locate and
 * read the bundled samples, judge decoded output for wrapped samples, and hash whole output files
 * for the stored fingerprints. No function keeps state between calls.
 */
#include "SearchFixtures.h"

#include "EncoderFixtures.h"
#include "encoder/ChannelBuffers.h"
#include "encoder/TkwWriterV1.h"
#include "encoder/TkwWriterV2.h"
#include "encoder/TkwWriterV3.h"
#include "wave/RWaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace enc_test {

// Encodes all of `samples` as one chunk with the version's writer, without going through the
// driver. The callbacks and error notice live only for this call, and the result is the bit
// writer's bytes after Flush. Only versions 1 to 3 create a writer.
std::vector<unsigned char> EncodeChunkWith(int version, const EncoderSettings& settings,
                                           const std::vector<std::int16_t>& samples, const SearchOptions& search) {
  RecordingCallbacks callbacks;
  ErrorNotice notice;
  EncodeContext context{settings, callbacks, notice, nullptr, search};
  std::unique_ptr<TkwWriter> writer;
  if (version == 1) writer = std::make_unique<TkwWriterV1>(context);
  if (version == 2) writer = std::make_unique<TkwWriterV2>(context);
  if (version == 3) writer = std::make_unique<TkwWriterV3>(context);
  TkwBitWriter bits;
  writer->EncodeChunk(bits, samples.data(), static_cast<int>(samples.size()), samples.size(), 0);
  bits.Flush();
  return bits.Bytes();
}

// Keeps the kernels for which KernelFor returns one, in the fixed order plain, SSE2, AVX2,
// AVX-512, so tests can loop over every kernel available here.
std::vector<KernelKind> RunnableKernels() {
  std::vector<KernelKind> kinds;
  for (KernelKind kind : {KernelKind::Plain, KernelKind::Sse2, KernelKind::Avx2, KernelKind::Avx512})
    if (KernelFor(kind)) kinds.push_back(kind);
  return kinds;
}

const char* StressName(Stress kind) {
  switch (kind) {
  case Stress::Noise: return "noise";
  case Stress::Silence: return "silence";
  case Stress::FullScaleSquare: return "full-scale square";
  case Stress::Alternating: return "alternating -32768/32767";
  case Stress::Impulses: return "impulses";
  case Stress::Clipped: return "clipped sine";
  case Stress::ConstantLowest: return "constant -32768";
  case Stress::Speech: return "speech";
  case Stress::LoudSine: return "100 Hz sine at twice full scale";
  case Stress::LoudMusic: return "music at twice full scale";
  }
  return "?";
}

namespace {

// The bundled music, repeated to `count` samples, scaled so that its peak
// would be twice full scale and saturated: loud mastering with clipping.
std::vector<std::int16_t> LoudMusic(std::size_t count) {
  // Peak starts at 1 so an all-zero channel cannot divide by zero. Example: a peak of 16384 gives
  // a gain of 65534/16384 ≈ 4.0, so a sample of 8192 becomes 32767 and 16384 saturates at 32767.
  // The music repeats by taking the index modulo its length.
  const std::vector<std::int16_t> music = SampleChannel("music", 0);
  int peak = 1;
  for (std::int16_t s : music)
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  const double gain = 65534.0 / peak;
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const long v = std::lround(music[i % music.size()] * gain);
    out[i] = static_cast<std::int16_t>(std::clamp(v, -32768l, 32767l));
  }
  return out;
}

} // namespace

std::vector<std::int16_t> MakeStress(Stress kind, std::size_t count, unsigned seed) {
  std::vector<std::int16_t> out(count, 0);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> full(-32768, 32767);
  for (std::size_t i = 0; i < count; ++i) {
    switch (kind) {
    case Stress::Noise: out[i] = static_cast<std::int16_t>(full(random)); break;
    case Stress::Silence: break;
    // Half periods of 37 samples: indices 0 to 36 are -32768 and 37 to 73 are 32767.
    case Stress::FullScaleSquare: out[i] = (i / 37) % 2 ? 32767 : -32768; break;
    case Stress::Alternating: out[i] = i % 2 ? 32767 : -32768; break;
    // A pulse every 701 samples with alternating signs: index 0 is 32767, 701 is -32768, and 1402
    // is 32767 again.
    case Stress::Impulses: out[i] = i % 701 == 0 ? (i % 1402 ? -32768 : 32767) : 0; break;
    case Stress::Clipped: {
      // Runs of -32768 on both sides of a block and its source: pair sums of
      // 2^31 in the vector kernels.
      const int v = static_cast<int>(90000 * std::sin(static_cast<double>(i) * 0.02));
      out[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
      break;
    }
    case Stress::ConstantLowest: out[i] = -32768; break;
    case Stress::Speech: break;
    case Stress::LoudSine: {
      // At 44100 Hz, 100 Hz is one period per 441 samples. An amplitude of 65534 saturates every
      // point where the sine is above half its peak.
      const double v = 65534 * std::sin(2 * 3.14159265358979323846 * 100 * static_cast<double>(i) / 44100);
      out[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768l, 32767l));
      break;
    }
    case Stress::LoudMusic: break;
    }
  }
  // Speech and LoudMusic keep the loop's zeros and are replaced whole here. Only Noise draws from
  // `random`, so `seed` changes no other kind.
  if (kind == Stress::Speech) {
    const std::vector<std::int16_t> speech = MakeSignal(Signal::Speech, static_cast<std::uint32_t>(count), 1);
    out.assign(speech.begin(), speech.end());
  }
  if (kind == Stress::LoudMusic) out = LoudMusic(count);
  return out;
}

std::string SamplePath(const std::string& name) {
  std::string path = std::string(TKW_SAMPLES_DIR) + "/" + name + ".wav";
#ifdef _WIN32
  // The source tree seen through wine's drive of the root folder.
  for (char& c : path)
    if (c == '/') c = '\\';
  path = "Z:" + path;
#endif
  return path;
}

std::vector<std::int16_t> SampleChannel(const std::string& name, int channel) {
  RWaveFile wave;
  wave.Open(SamplePath(name).c_str(), 0);
  ChannelBuffers buffers(wave.channels, wave.frames);
  buffers.Read(wave, wave.frames);
  const std::int16_t* samples = buffers.Channel(channel);
  return std::vector<std::int16_t>(samples, samples + wave.frames);
}

// Only the shorter length is compared. A flip is a pair at least half scale apart with opposite
// signs: 30000 decoded as -30000 counts one flip and an error of 60000, while 30000 against 10000
// only raises the error to 20000.
WrapDamage CompareForWraps(const std::vector<std::int16_t>& original, const std::vector<std::int16_t>& decoded) {
  WrapDamage damage;
  const std::size_t count = std::min(original.size(), decoded.size());
  for (std::size_t i = 0; i < count; ++i) {
    const int a = original[i];
    const int b = decoded[i];
    damage.largestError = std::max(damage.largestError, std::abs(a - b));
    if ((a <= -16384 && b >= 16384) || (a >= 16384 && b <= -16384)) ++damage.flips;
  }
  return damage;
}

// 64-bit FNV-1a over all bytes in order: each byte is xored in, then the hash is multiplied by the
// FNV prime, wrapping modulo 2^64.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint8_t b : bytes)
    hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

} // namespace enc_test
