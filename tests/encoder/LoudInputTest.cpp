// Loud, clipped and full-scale input: the decoder keeps only the low 16 bits
// of a copied sample, so a copy block that leaves the 16-bit range would turn
// a loud sample into one of the opposite sign. No version may write one.
#include "EncoderFixtures.h"
#include "SearchFixtures.h"

#include "encoder/CopyRange.h"
#include "encoder/EncodeDriver.h"
#include "format/TkwFixedPoint.h"
#include "testutil/TempDir.h"
#include "tkwDec32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace enc_test;

namespace {

enum class Rule { V1, FixedPoint };

struct RangeCase {
  const char* name;
  Rule rule;
  std::vector<std::int16_t> history; // the samples before the block
  int length;
  int back; // distance + 1
  double contrast;
  double brightness;
  bool inRange;
};

bool StaysInRange(const RangeCase& c) {
  std::vector<std::int16_t> x = c.history;
  x.resize(x.size() + static_cast<std::size_t>(c.length), 0);
  SearchResult r;
  r.contrast = c.contrast;
  r.brightness = c.brightness;
  r.distance = c.back - 1;
  const std::int16_t* block = x.data() + c.history.size();
  return c.rule == Rule::V1 ? copy_range::V1StaysInRange(block, c.length, r)
                            : copy_range::FixedPointStaysInRange(block, c.length, r);
}

} // namespace

// Both ends of the range, both rules, and sources that overlap the block, where
// the decoder copies the block's own fresh samples: the check must follow it.
TEST(CopyRange, FollowsTheDecodersOrderAndArithmetic) {
  const RangeCase cases[] = {
      {"v1 32767 copied", Rule::V1, {32767}, 1, 1, 1.0, 0.0, true},
      {"v1 32767 + 1", Rule::V1, {32767}, 1, 1, 1.0, 1.0, false},
      {"v1 -32768 - 0.5 truncates to -32768", Rule::V1, {-32768}, 1, 1, 1.0, -0.5, true},
      {"v1 -32768 - 1", Rule::V1, {-32768}, 1, 1, 1.0, -1.0, false},
      {"v1 -(-32768)", Rule::V1, {-32768}, 1, 1, -1.0, 0.0, false},
      {"v1 overlapping doubling leaves the range at its second sample", Rule::V1, {10000}, 4, 1, 2.0, 0.0, false},
      {"v1 overlapping halving", Rule::V1, {30000}, 8, 1, 0.5, 100.0, true},
      {"v1 source before the block only", Rule::V1, {20000, 20000, 0, 0}, 2, 4, 1.5, 0.0, true},
      {"fixed 32767 copied", Rule::FixedPoint, {32767}, 1, 1, 1.0, 0.0, true},
      {"fixed 32767 + 1", Rule::FixedPoint, {32767}, 1, 1, 1.0, 1.0, false},
      {"fixed -(-32768)", Rule::FixedPoint, {-32768}, 1, 1, -1.0, 0.0, false},
      {"fixed -32768 - 0.25 floors below the range", Rule::FixedPoint, {-32768}, 1, 1, 1.0, -0.25, false},
      // -32768 x 2.9379883 wraps in 32 bits to a sample that looks in range.
      {"fixed product past 32 bits", Rule::FixedPoint, {-32768}, 1, 1, 192544.0 / 65536, 0.0, false},
      {"fixed overlapping 1.5 leaves the range at its third sample",
       Rule::FixedPoint,
       {20000, -20000},
       4,
       2,
       1.5,
       0.0,
       false},
      {"fixed overlapping with negative brightness", Rule::FixedPoint, {-100}, 16, 1, 0.75, -1000.0, true},
  };
  for (const RangeCase& c : cases)
    EXPECT_EQ(StaysInRange(c), c.inRange) << c.name;

  // The 32-bit wrap is real: the decoder's arithmetic gives -30736 there.
  EXPECT_EQ(tkw::FixedPointSample(-32768, 192544u, 0u), -30736);
  // In range, the exact values are the decoder's samples.
  std::vector<std::int16_t> x = {-100};
  x.resize(17, 0);
  tkw::FixedPointCopy(x.data() + 1, 16, 1, 49152u, static_cast<std::uint32_t>(-1000 * 65536));
  std::int64_t s = -100;
  for (int j = 0; j < 16; ++j) {
    s = copy_range::FixedPointUnwrapped(static_cast<std::int16_t>(s), 49152, -1000 * 65536);
    EXPECT_EQ(x[static_cast<std::size_t>(j) + 1], s) << j;
  }
}

// The shortcut for codes that cannot reach the ends from any sample gives the
// same answer as rebuilding the block, around the edge of the shortcut.
TEST(CopyRange, ShortcutAgreesWithTheRebuiltBlock) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> contrast(-1.05, 1.05);
  std::uniform_real_distribution<double> brightness(-1500, 1500);
  std::vector<std::int16_t> x(64);
  int outside = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    for (std::int16_t& s : x)
      s = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-3, 3)(random) * 10922 + (trial % 3) - 1);
    SearchResult r;
    r.contrast = contrast(random);
    r.brightness = brightness(random);
    r.distance = std::uniform_int_distribution<int>(0, 40)(random);
    const std::int16_t* block = x.data() + 41;
    const int length = 23;
    const bool v1 = copy_range::StaysInRange(block, length, r.distance + 1, [&r](std::int16_t s) {
      return copy_range::V1Unwrapped(s, r.contrast, r.brightness);
    });
    const std::int32_t f = copy_range::FixedPointFactor(r.contrast);
    const std::int32_t g = copy_range::FixedPointFactor(r.brightness);
    const bool fixed = copy_range::StaysInRange(
        block, length, r.distance + 1, [f, g](std::int16_t s) { return copy_range::FixedPointUnwrapped(s, f, g); });
    ASSERT_EQ(copy_range::V1StaysInRange(block, length, r), v1) << r.contrast << " " << r.brightness;
    ASSERT_EQ(copy_range::FixedPointStaysInRange(block, length, r), fixed) << r.contrast << " " << r.brightness;
    outside += !v1;
  }
  EXPECT_GT(outside, 1000);
}

namespace {

struct LoudSetting {
  const char* name;
  void (*apply)(EncoderSettings&);
};

// An accepted copy block has a squared error below T(512) in total, plus the
// rounding of the coded values; a literal of versions 2 and 3 is off by at
// most 509. A wrapped sample is off by about 65535.
int LargestHonestError(const EncoderSettings& s) { return static_cast<int>(std::sqrt(512.0) * s.MaxError2) + 600; }

// Stereo: the second channel is the first, 50 frames later.
std::vector<std::int16_t> Stereo(const std::vector<std::int16_t>& mono) {
  std::vector<std::int16_t> frames(mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    frames[2 * i] = mono[i];
    frames[2 * i + 1] = i >= 50 ? mono[i - 50] : 0;
  }
  return frames;
}

} // namespace

TEST(LoudInput, DecodesWithoutAWrappedSample) {
  const LoudSetting settingsList[] = {
      {"defaults", [](EncoderSettings&) {}},
      {"13 distance bits, no smallest blocks",
       [](EncoderSettings& s) {
         s.DestBits = 13;
         s.bEncodeMinBits = 0;
       }},
      {"version 1 codes at their widest",
       [](EncoderSettings& s) {
         s.ContrastBits = s.BrightnessBits = 16;
         s.MaxContrast = s.MaxBrightness = 65535;
         s.MaxError2 = 400;
       }},
  };
  const Stress kinds[] = {Stress::LoudSine, Stress::LoudMusic, Stress::Clipped, Stress::FullScaleSquare,
                          Stress::Alternating};
  testutil::TempDir dir;
  for (const LoudSetting& variant : settingsList) {
    for (Stress kind : kinds) {
      const std::vector<std::int16_t> frames = Stereo(MakeStress(kind, 8000));
      WriteWave(dir.file("loud.wav"), frames, 2, 44100);
      for (int version = 1; version <= 3; ++version) {
        SCOPED_TRACE(testing::Message() << variant.name << ", " << StressName(kind) << ", version " << version);
        EncoderSettings settings;
        variant.apply(settings);
        settings.EncodeVersion = version;
        settings.bRemake = 1;
        RecordingCallbacks callbacks;
        EncodeDriver driver(settings, callbacks);
        driver.EncodeOne(dir.file("loud.wav"), dir.path());
        ASSERT_EQ(driver.counts().encoded, 1);
        const Decoded decoded = DecodeFile(dir.file("loud.tkw"));
        ASSERT_EQ(decoded.status, TKW_END_OF_SOUND);
        const WrapDamage damage = CompareForWraps(frames, decoded.frames);
        EXPECT_EQ(damage.flips, 0u);
        EXPECT_LE(damage.largestError, LargestHonestError(settings));
      }
    }
  }
}
