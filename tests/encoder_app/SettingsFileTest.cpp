/*
 * Checks that LoadSettings fills an EncoderSettings from an ini file and gives defaults for
 * anything absent, that SaveSettings writes a file LoadSettings reads back to the same values, and
 * that SettingsProblem names an unusable value with its section, key, value and allowed range. For
 * a loaded file, the file's path starts the message; settings set in code get the message without
 * a file.
 */
#include "encoder_app/SettingsFile.h"

#include "platform/Files.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::int32_t> Values(const EncoderSettings& s) {
  // Flattens the thirteen integer fields in a fixed order so that one comparison covers them all;
  // the two path fields are compared on their own.
  return {s.EncodeVersion, s.MaxError2, s.DestBits, s.bEncodeMinBits, s.ContrastBits, s.BrightnessBits, s.MaxContrast,
          s.MaxBrightness, s.bRemake,   s.bBurst,   s.bSearchSub,     s.bMakeLog,     s.bSelectEncode};
}

} // namespace

TEST(SettingsFile, DefaultsWithoutAFile) {
  testutil::TempDir dir;
  // Switching to an empty temporary folder means DefaultSettingsPath finds no TkwEncoder.ini
  // there, so every field keeps its default and both paths default to the current folder.
  testutil::ScopedCurrentDirectory here(dir.path());
  const EncoderSettings s = LoadSettings(DefaultSettingsPath());
  EXPECT_EQ(Values(s), (std::vector<std::int32_t>{2, 100, 10, 1, 8, 9, 3, 15000, 0, 0, 1, 1, 0}));
  EXPECT_EQ(s.readPath, plat::currentDirectory());
  EXPECT_EQ(s.writePath, plat::currentDirectory());
  EXPECT_EQ(DefaultSettingsPath(), plat::currentDirectory() + plat::kPathSeparator + "TkwEncoder.ini");
}

TEST(SettingsFile, RoundTripAndPartialFiles) {
  testutil::TempDir dir;
  const std::string ini = dir.file("TkwEncoder.ini");
  EncoderSettings written;
  written.EncodeVersion = 3;
  written.MaxError2 = 250;
  written.DestBits = 13;
  written.bEncodeMinBits = 0;
  written.ContrastBits = 6;
  written.BrightnessBits = 10;
  written.MaxContrast = 2;
  written.MaxBrightness = 32000;
  written.bRemake = 1;
  written.bBurst = 1;
  written.bSearchSub = 0;
  written.bMakeLog = 0;
  written.bSelectEncode = 1;
  // The space in the read path checks that a path with a space survives the save and load.
  written.readPath = dir.file("in put");
  written.writePath = dir.file("out");
  ASSERT_TRUE(SaveSettings(written, ini));
  const EncoderSettings read = LoadSettings(ini);
  EXPECT_EQ(Values(read), Values(written));
  EXPECT_EQ(read.readPath, written.readPath);
  EXPECT_EQ(read.writePath, written.writePath);

  // Keys match without regard to case; the missing ones take their defaults.
  testutil::WriteText(ini, "[encodeparam]\r\nmaxerror2=7\r\nDestBits=12\r\n[WritePath]\r\nHist0=/x/y\r\n");
  // The file uses lower-case section and key names and CRLF line ends, and Hist0 under [WritePath]
  // supplies writePath.
  const EncoderSettings partial = LoadSettings(ini);
  EXPECT_EQ(partial.MaxError2, 7);
  EXPECT_EQ(partial.DestBits, 12);
  EXPECT_EQ(partial.EncodeVersion, 2);
  EXPECT_EQ(partial.MaxBrightness, 15000);
  EXPECT_EQ(partial.writePath, "/x/y");
}

// A value the engine cannot use is refused naming the file it came from, the
// key, the value and what is allowed; values set elsewhere name no file.
TEST(SettingsFile, BadValuesAreNamedWithTheFileAndTheKey) {
  testutil::TempDir dir;
  const std::string ini = dir.file("TkwEncoder.ini");
  // The EncodeVersion row shows that a value which is not a number is read as 0 and then refused
  // as 0.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"DestBits=20", "[EncodeParam] DestBits=20: テスト幅（10～13）が不正です (10 to 13)"},
      {"EncodeVersion=abc", "[EncodeParam] EncodeVersion=0: コーデックのバージョンが不正です (1 to 3)"},
      {"MaxError2=-5", "[EncodeParam] MaxError2=-5: 誤差許容値の最大値が不正です (0 or more)"},
      {"BrightnessBits=17", "[EncodeParam] BrightnessBits=17: 輝度オフセットのビット数が不正です (1 to 16)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testutil::WriteText(ini, std::string("[EncodeParam]\n") + c.line + "\n");
    EXPECT_EQ(SettingsProblem(LoadSettings(ini)), ini + ": " + c.message);
  }
  testutil::WriteText(ini, "[EncodeParam]\nDestBits=13\n");
  // A value inside its range yields an empty string.
  EXPECT_EQ(SettingsProblem(LoadSettings(ini)), "");
  EncoderSettings set;
  set.ContrastBits = 0;
  // These settings were never loaded from a file, so the message has no file prefix.
  EXPECT_EQ(SettingsProblem(set), "[EncodeParam] ContrastBits=0: コントラストのビット数が不正です (1 to 16)");
}
