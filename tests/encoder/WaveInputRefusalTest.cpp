// What the driver makes of the inputs it cannot or can only just use: sample
// rates outside the playable range, waves captured from a stream, inputs
// that are there but cannot be read. Each refusal names its reason in the
// failure report and in the log.
#include "EncoderFixtures.h"

#include "encoder/EncodeDriver.h"
#include "encoder/SampleRateLimits.h"
#include "platform/Files.h"
#include "support/ByteOrder.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace enc_test;
using testutil::FileExists;

namespace {

constexpr const char* kUnsuitable = "エンコードに適さない、もしくは不正なフォーマットです。スキップします。";

struct Outcome {
  int encoded = 0;
  std::vector<std::string> failures;
  std::vector<std::string> log;
};

Outcome Encode(const std::string& wave, const std::string& folder, bool stream = false) {
  EncoderSettings settings;
  settings.bRemake = 1;
  RecordingCallbacks callbacks;
  EncodeDriver driver(settings, callbacks);
  if (stream) driver.SetStreamInput(wave);
  driver.EncodeOne(wave, folder);
  return {driver.counts().encoded, callbacks.failures, callbacks.log};
}

} // namespace

TEST(WaveInputRefusal, SampleRatesOutsideThePlayableRangeAreRefused) {
  const struct {
    std::uint32_t rate;
    bool encoded;
  } cases[] = {
      {0, false},           {999, false},           {kMinSampleRate, true},
      {8000, true},         {kMaxSampleRate, true}, {kMaxSampleRate + 1, false},
      {4000000000u, false},
  };
  testutil::TempDir dir;
  const std::vector<std::uint8_t> pcm = Pcm16Bytes(MakeSignal(Signal::Sweep, 200, 1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    WaveLayout layout;
    layout.sampleRate = c.rate;
    testutil::WriteBytes(dir.file("r.wav"), MakeWave(pcm, layout));
    plat::removeFile(dir.file("r.tkw").c_str());
    const Outcome outcome = Encode(dir.file("r.wav"), dir.path());
    EXPECT_EQ(outcome.encoded, c.encoded ? 1 : 0);
    EXPECT_EQ(FileExists(dir.file("r.tkw")), c.encoded);
    if (c.encoded) {
      EXPECT_EQ(DecodeFile(dir.file("r.tkw")).sampleRate, c.rate);
      continue;
    }
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_NE(outcome.failures[0].find("the sample rate is " + std::to_string(c.rate) + " Hz; only 1000 to 192000 Hz"),
              std::string::npos)
        << outcome.failures[0];
    EXPECT_EQ(outcome.log, std::vector<std::string>{kUnsuitable});
  }
}

// A stream writer that cannot seek back leaves its sizes as placeholders; the
// captured stream is read to its end, a file with the same bytes is refused.
TEST(WaveInputRefusal, AStreamOfUnknownLengthIsReadToItsEnd) {
  testutil::TempDir dir;
  const std::vector<std::int16_t> samples = MakeSignal(Signal::Speech, 3000, 2);
  const std::vector<std::uint8_t> plain = MakeWave(Pcm16Bytes(samples), [] {
    WaveLayout stereo;
    stereo.channels = 2;
    return stereo;
  }());
  const std::size_t riffSize = 4, dataSize = plain.size() - samples.size() * 2 - 4;
  const struct {
    const char* name;
    std::uint32_t riff;
    std::uint32_t data;
  } cases[] = {{"ffmpeg", 0xFFFFFFFF, 0xFFFFFFFF}, {"sox", 0x7FFFF024, 0x7FFFF000}, {"zero", 0, 0}};
  WriteWave(dir.file("reference.wav"), samples, 2);
  ASSERT_EQ(Encode(dir.file("reference.wav"), dir.path()).encoded, 1);
  const std::vector<std::uint8_t> reference = testutil::ReadBytes(dir.file("reference.tkw"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = plain;
    StoreLe32(&bytes[riffSize], c.riff);
    StoreLe32(&bytes[dataSize], c.data);
    const std::string wave = dir.file(std::string(c.name) + ".wav");
    testutil::WriteBytes(wave, bytes);
    ASSERT_EQ(Encode(wave, dir.path(), true).encoded, 1);
    EXPECT_EQ(testutil::ReadBytes(dir.file(std::string(c.name) + ".tkw")), reference);
    if (c.data == 0) continue; // as a file: an empty sound with bytes after it
    const Outcome asFile = Encode(wave, dir.path());
    EXPECT_EQ(asFile.encoded, 0);
    ASSERT_EQ(asFile.failures.size(), 1u);
    EXPECT_NE(asFile.failures[0].find("give the file on standard input"), std::string::npos) << asFile.failures[0];
  }
}

#ifndef _WIN32
// Found, but not readable: the log says so with the system's reason instead
// of calling the format unsuitable.
TEST(WaveInputRefusal, AnUnreadableInputIsLoggedWithItsReason) {
  testutil::TempDir dir;
  const std::string fifo = dir.file("pipe.wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Outcome outcome = Encode(fifo, dir.path());
  EXPECT_EQ(outcome.encoded, 0);
  ASSERT_EQ(outcome.log.size(), 1u);
  EXPECT_EQ(outcome.log[0].rfind("Waveファイルを読み込めません。スキップします。 (", 0), 0u) << outcome.log[0];
  EXPECT_NE(outcome.log[0].find(plat::errorText(ENXIO)), std::string::npos) << outcome.log[0];
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_NE(outcome.failures[0].find("the input cannot be read: " + plat::errorText(ENXIO)), std::string::npos);
}
#endif
