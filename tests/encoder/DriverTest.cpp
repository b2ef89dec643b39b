// The driver: output names, skipping, the folder walk, failed and cancelled
// files, and the header it writes.
#include "EncoderFixtures.h"

#include "encoder/EncodeDriver.h"
#include "platform/Files.h"
#include "support/Exceptions.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace enc_test;
using testutil::FileExists;

namespace {

// The exact log line expected for an input the driver cannot encode; tests compare whole lines, so
// any change to the driver's wording fails them.
constexpr const char* kUnsuitable = "エンコードに適さない、もしくは不正なフォーマットです。スキップします。";
// The second log line of a skip, after the "※" line with the path; the leading full-width space is
// part of the expected text.
constexpr const char* kSkipped = "　すでにTkwファイルが存在するため、スキップします。";

// Paths built in the tests use the platform separator, so they split the same way the driver
// splits them.
std::string Sep() { return std::string(1, plat::kPathSeparator); }

// A 300-sample sweep per channel, mono unless told otherwise: short enough to encode quickly but
// still a valid input.
void WriteShortWave(const std::string& path, int channels = 1) {
  WriteWave(path, MakeSignal(Signal::Sweep, 300, channels), channels);
}

// Matches whole lines only, so a line that merely contains the text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// Each case traces a naming rule: "x.WAV" shows the extension is matched without regard to case
// and replaced by lower-case "tkw"; "a.b.wav" shows only the part after the last dot goes; the
// folder part is dropped; a dot in a folder name is not taken for an extension; a name with no dot
// gets ".tkw" appended.
TEST(Driver, OutputNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"x.WAV", "x.tkw"},
      {"a.b.wav", "a.b.tkw"},
      {"dir" + Sep() + "song.wav", "song.tkw"},
      {"d.ir" + Sep() + "noext", "noext.tkw"},
      {"plain", "plain.tkw"},
  };
  for (const auto& [wave, name] : cases)
    EXPECT_EQ(EncodeDriver::OutputName(wave), name) << wave;
}

// Three runs over one input: the first encodes, the second finds the output and skips it, and the
// third sets bRemake and replaces it.
TEST(Driver, ExistingOutputIsSkippedUnlessRemade) {
  testutil::TempDir dir;
  const std::string wave = dir.file("a.b.wav");
  WriteShortWave(wave);
  EncoderSettings settings;
  {
    RecordingCallbacks callbacks;
    EncodeDriver driver(settings, callbacks);
    driver.EncodeOne(wave, dir.path());
    EXPECT_EQ(driver.counts().encoded, 1);
  }
  const std::string output = dir.file("a.b.tkw");
  ASSERT_TRUE(FileExists(output));
  // Three bytes is shorter than the smallest file the driver writes (the 28-byte empty file
  // below), so the size alone shows whether the output was rewritten.
  testutil::WriteBytes(output, {1, 2, 3}); // a marker to see whether it is replaced

  RecordingCallbacks skipping;
  EncodeDriver again(settings, skipping);
  again.EncodeOne(wave, dir.path());
  EXPECT_EQ(again.counts().skipped, 1);
  // A skipped file never reaches the started callback, so the check happens before any encoding
  // begins.
  EXPECT_TRUE(skipping.started.empty());
  EXPECT_EQ(skipping.log, (std::vector<std::string>{"※" + wave, kSkipped}));
  // Still three bytes, so the skip left the marker untouched.
  EXPECT_EQ(testutil::ReadBytes(output).size(), 3u);

  settings.bRemake = 1;
  RecordingCallbacks remaking;
  EncodeDriver remake(settings, remaking);
  remake.EncodeOne(wave, dir.path());
  EXPECT_EQ(remake.counts().encoded, 1);
  // Anything over 28 bytes is more than a header with an empty table, so real encoded data has
  // replaced the marker.
  EXPECT_GT(testutil::ReadBytes(output).size(), 28u);
}

// A path holding "%" is logged as it is, not as a format.
TEST(Driver, SkipLineKeepsPercentSigns) {
  testutil::TempDir dir;
  // If the path were passed as a format string, the "%s" in the name would consume an argument
  // that does not exist, and the logged line would differ.
  const std::string wave = dir.file("100%s.wav");
  WriteShortWave(wave);
  // Any existing output, even one byte, sends the file down the skip path.
  testutil::WriteBytes(dir.file("100%s.tkw"), {0});
  RecordingCallbacks callbacks;
  EncoderSettings settings;
  EncodeDriver driver(settings, callbacks);
  driver.EncodeOne(wave, dir.path());
  ASSERT_FALSE(callbacks.log.empty());
  EXPECT_EQ(callbacks.log[0], "※" + wave);
}

TEST(Driver, FolderWalk) {
  // The same tree is walked with subfolder search on, then off; every other expectation must hold
  // either way.
  for (int searchSub : {1, 0}) {
    SCOPED_TRACE(searchSub);
    testutil::TempDir in, out;
    // a.wav and B.WAV are taken (B.WAV in stereo, with its extension in capitals); x.wave and the
    // extensionless "wav" must be ignored.
    WriteShortWave(in.file("a.wav"));
    WriteShortWave(in.file("B.WAV"), 2);
    WriteShortWave(in.file("x.wave"));
    WriteShortWave(in.file("wav"));
    plat::makeDirectory(in.file("sub").c_str());
    WriteShortWave(in.file("sub" + Sep() + "c.wav"));
    // A nested empty folder: the walk creates matching output folders and must remove each one
    // that received no file, including the deeper one.
    plat::makeDirectory(in.file("empty").c_str());
    plat::makeDirectory(in.file("empty" + Sep() + "deeper").c_str());

    EncoderSettings settings;
    settings.bSearchSub = searchSub;
    RecordingCallbacks callbacks;
    EncodeDriver driver(settings, callbacks);
    driver.EncodeFolder(in.path(), out.path());

    EXPECT_TRUE(FileExists(out.file("a.tkw")));
    EXPECT_TRUE(FileExists(out.file("B.tkw")));
    EXPECT_FALSE(FileExists(out.file("x.tkw")));
    EXPECT_FALSE(FileExists(out.file("wav.tkw")));
    EXPECT_EQ(FileExists(out.file("sub" + Sep() + "c.tkw")), searchSub == 1);
    // Folders that received nothing are removed again.
    EXPECT_FALSE(plat::isDirectory(out.file("empty").c_str()));
    // With subfolder search on, a, B and sub/c are encoded (three); with it off, only a and B
    // (two).
    EXPECT_EQ(driver.counts().encoded, searchSub == 1 ? 3 : 2);
  }
}

// The target folder exists before the run, and it is still removed once the empty source leaves
// nothing in it.
TEST(Driver, EmptySourceFolderRemovesTheOutputFolder) {
  testutil::TempDir in, out;
  const std::string target = out.file("target");
  plat::makeDirectory(target.c_str());
  EncoderSettings settings;
  RecordingCallbacks callbacks;
  EncodeDriver driver(settings, callbacks);
  driver.EncodeFolder(in.path(), target);
  EXPECT_FALSE(plat::isDirectory(target.c_str()));
}

TEST(Driver, UnsuitableInputIsReportedAndTheNextFileEncoded) {
  testutil::TempDir in, out;
  WaveLayout eightBit;
  eightBit.bitsPerSample = 8;
  // An 8-bit wave is well formed but is reported as an unsuitable format.
  testutil::WriteBytes(in.file("a.wav"), MakeWave(std::vector<std::uint8_t>(400, 0x80), eightBit));
  WriteShortWave(in.file("b.wav"));
  // Plain text with no wave header, the second kind of unusable input.
  testutil::WriteBytes(in.file("c.wav"), {'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'});
  EncoderSettings settings;
  RecordingCallbacks callbacks;
  EncodeDriver driver(settings, callbacks);
  driver.EncodeFolder(in.path(), out.path());

  // All three files reach the started callback, so rejection happens after a file has started, and
  // each rejected file logs the unsuitable line once.
  EXPECT_EQ(callbacks.started.size(), 3u);
  EXPECT_EQ(std::count(callbacks.log.begin(), callbacks.log.end(), kUnsuitable), 2);
  EXPECT_FALSE(FileExists(out.file("a.tkw")));
  // A rejected input leaves no temporary file behind.
  EXPECT_FALSE(FileExists(EncodeDriver::PartialPath(out.file("a.tkw"))));
  EXPECT_FALSE(FileExists(out.file("c.tkw")));
  EXPECT_TRUE(FileExists(out.file("b.tkw")));
  // Both failures are counted and the walk goes on, so b.wav still gets encoded.
  EXPECT_EQ(driver.counts().failed, 2);
  EXPECT_EQ(driver.counts().encoded, 1);
}

// A remake whose input turns out to be unusable leaves the older output alone.
TEST(Driver, FailedRemakeKeepsTheOlderOutput) {
  testutil::TempDir dir;
  // Only the first four header bytes, so the file cannot be read as a wave.
  testutil::WriteBytes(dir.file("a.wav"), {'R', 'I', 'F', 'F'});
  testutil::WriteBytes(dir.file("a.tkw"), {9, 9, 9});
  EncoderSettings settings;
  settings.bRemake = 1;
  RecordingCallbacks callbacks;
  EncodeDriver driver(settings, callbacks);
  driver.EncodeOne(dir.file("a.wav"), dir.path());
  EXPECT_TRUE(Contains(callbacks.log, kUnsuitable));
  // The remake fails before the old output is touched, so its bytes stay as they were.
  EXPECT_EQ(testutil::ReadBytes(dir.file("a.tkw")), (std::vector<std::uint8_t>{9, 9, 9}));
}

// A file already under the temporary name is someone else's (another run
// writing the same output, a download): the file fails as busy, and the
// stranger's file and an older output are left as they were, on every
// failure path as on success.
TEST(Driver, AnotherRunsUnfinishedFileIsNeitherUsedNorRemoved) {
  testutil::TempDir dir;
  WriteShortWave(dir.file("a.wav"));
  testutil::WriteBytes(dir.file("a.tkw"), {9, 9, 9});
  // A stranger's file already sits under a.tkw's temporary name, so a.wav fails as busy even
  // though the input is good.
  testutil::WriteBytes(EncodeDriver::PartialPath(dir.file("a.tkw")), {7, 7});
  testutil::WriteBytes(dir.file("bad.wav"), {'R', 'I', 'F', 'F'});
  // bad.wav would fail as unsuitable anyway; its stranger's temporary file checks that this
  // failure path does not clean up a file it did not create.
  testutil::WriteBytes(EncodeDriver::PartialPath(dir.file("bad.tkw")), {5});
  EncoderSettings settings;
  settings.bRemake = 1;
  RecordingCallbacks callbacks;
  EncodeDriver driver(settings, callbacks);
  driver.EncodeOne(dir.file("a.wav"), dir.path());
  driver.EncodeOne(dir.file("bad.wav"), dir.path());
  EXPECT_EQ(driver.counts().failed, 2);
  ASSERT_FALSE(callbacks.failures.empty());
  // The first failure message must contain the busy text, so a.wav failed because of the temporary
  // file and not for another reason.
  EXPECT_NE(callbacks.failures[0].find("busy: another run is writing"), std::string::npos) << callbacks.failures[0];
  EXPECT_EQ(testutil::ReadBytes(dir.file("a.tkw")), (std::vector<std::uint8_t>{9, 9, 9}));
  EXPECT_EQ(testutil::ReadBytes(EncodeDriver::PartialPath(dir.file("a.tkw"))), (std::vector<std::uint8_t>{7, 7}));
  EXPECT_EQ(testutil::ReadBytes(EncodeDriver::PartialPath(dir.file("bad.tkw"))), (std::vector<std::uint8_t>{5}));
}

TEST(Driver, CancelDuringTheSecondFileKeepsTheFirst) {
  testutil::TempDir in, out;
  WriteShortWave(in.file("one.wav"));
  WriteShortWave(in.file("two.wav"));
  WriteShortWave(in.file("three.wav"));
  EncoderSettings settings;
  RecordingCallbacks callbacks;
  // As the checks below show, the run stops inside the second started file: two starts and only
  // one end.
  callbacks.cancelInFile = 2;
  callbacks.afterCalls = 3;
  EncodeDriver driver(settings, callbacks);
  // A cancel comes out of EncodeFolder as an exception instead of a normal return.
  EXPECT_THROW(driver.EncodeFolder(in.path(), out.path()), User_Cannceled);

  ASSERT_EQ(callbacks.started.size(), 2u);
  // The walk order is not assumed; output names are taken from the order in which files were
  // started.
  const std::string first = out.file(EncodeDriver::OutputName(callbacks.started[0]));
  const std::string second = out.file(EncodeDriver::OutputName(callbacks.started[1]));
  EXPECT_TRUE(FileExists(first));
  EXPECT_FALSE(FileExists(second));
  // The cancelled file leaves neither an output nor a temporary file.
  EXPECT_FALSE(FileExists(EncodeDriver::PartialPath(second)));
  EXPECT_EQ(callbacks.ended, 1);
}

// The cases cover both header layouts: version 1 has a 32-byte header, and versions 2 and 3 have
// 28 bytes with a declared size equal to the file size.
TEST(Driver, HeaderAndSectorTable) {
  const struct {
    int version;
    std::size_t headerSize;
    std::uint32_t sizeAdjust; // declared size = file size - this
  } cases[] = {{1, 32, 4}, {2, 28, 0}, {3, 28, 0}};
  testutil::TempDir dir;
  // Stereo, two sectors: four chunks back to back.
  WriteWave(dir.file("s.wav"), MakeSignal(Signal::BurstAtEnd, 131073, 2), 2, 44100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EncoderSettings settings;
    settings.EncodeVersion = c.version;
    settings.bRemake = 1;
    // The distance-bit setting is expected in the header: byte 27 in version 1, byte 25 in
    // versions 2 and 3.
    settings.DestBits = 11;
    RecordingCallbacks callbacks;
    EncodeDriver driver(settings, callbacks);
    driver.EncodeOne(dir.file("s.wav"), dir.path());
    const std::vector<std::uint8_t> file = testutil::ReadBytes(dir.file("s.tkw"));
    // The header, then four 8-byte table entries (32 bytes), then chunk data.
    ASSERT_GT(file.size(), c.headerSize + 32);
    EXPECT_EQ(Le32(file, 4), file.size() - c.sizeAdjust);
    // Version 1 has no version field, so the length starts at byte 8; versions 2 and 3 keep the
    // version at 8 and the length at 12, and in both layouts the rate and the entry count follow
    // the length.
    const std::size_t lengthAt = c.version == 1 ? 8 : 12;
    EXPECT_EQ(Le32(file, lengthAt), 131073u);
    EXPECT_EQ(Le32(file, lengthAt + 4), 44100u);
    EXPECT_EQ(Le32(file, lengthAt + 8), 4u);
    // Byte 24 holds the channel count in both layouts.
    EXPECT_EQ(file[24], 2);
    if (c.version == 1) {
      EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "Tkw@");
      EXPECT_EQ(file[20] | file[21] << 8, 3);
      EXPECT_EQ(file[22] | file[23] << 8, 15000);
      EXPECT_EQ(file[25], 8);
      EXPECT_EQ(file[26], 9);
      EXPECT_EQ(file[27], 11);
      EXPECT_EQ(Le32(file, 28), 1u);
    } else {
      EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "Tkw$");
      EXPECT_EQ(Le32(file, 8), static_cast<std::uint32_t>(c.version));
      EXPECT_EQ(file[25], 11);
    }
    // Each table entry is an (offset, size) pair, with offsets counted from the end of the table.
    // The first offset is 0 and each later one equals the sum of the sizes before it, so an entry
    // of size 100 makes the next offset 100.
    std::uint32_t expectedOffset = 0;
    for (std::size_t e = 0; e < 4; ++e) {
      EXPECT_EQ(Le32(file, c.headerSize + 8 * e), expectedOffset) << "entry " << e;
      expectedOffset += Le32(file, c.headerSize + 8 * e + 4);
    }
    // The chunks fill the rest of the file exactly, with no gap and no trailing bytes.
    EXPECT_EQ(c.headerSize + 32 + expectedOffset, file.size());
    // The total reported to the callbacks counts samples across both channels, 2 × 131073.
    EXPECT_EQ(callbacks.lastTotal, 2u * 131073u);
  }
}

TEST(Driver, EmptyWaveGivesAnEmptyTable) {
  testutil::TempDir dir;
  WriteWave(dir.file("e.wav"), {});
  EncoderSettings settings;
  RecordingCallbacks callbacks;
  EncodeDriver driver(settings, callbacks);
  driver.EncodeOne(dir.file("e.wav"), dir.path());
  const std::vector<std::uint8_t> file = testutil::ReadBytes(dir.file("e.tkw"));
  // Default settings write the 28-byte layout; with no samples the file is the header alone, and
  // its declared size is 28.
  ASSERT_EQ(file.size(), 28u);
  EXPECT_EQ(Le32(file, 4), 28u);
  // Offset 20 is where the entry count sits in the 28-byte layout (length at 12, plus 8), so an
  // empty wave has zero table entries.
  EXPECT_EQ(Le32(file, 20), 0u);
}

// Each case pushes one setting just outside its accepted range. Run must throw EC_BadSettings with
// a message before any file starts or any output is written.
TEST(Driver, UnusableSettingsAreRefusedBeforeAnyFile) {
  const struct {
    const char* name;
    void (*change)(EncoderSettings&);
  } cases[] = {
      {"MaxContrast 0", [](EncoderSettings& s) { s.MaxContrast = 0; }},
      {"MaxContrast 65536", [](EncoderSettings& s) { s.MaxContrast = 65536; }},
      {"MaxBrightness 0", [](EncoderSettings& s) { s.MaxBrightness = 0; }},
      {"MaxBrightness 70000", [](EncoderSettings& s) { s.MaxBrightness = 70000; }},
      {"DestBits 9", [](EncoderSettings& s) { s.DestBits = 9; }},
      {"DestBits 14", [](EncoderSettings& s) { s.DestBits = 14; }},
      {"EncodeVersion 4", [](EncoderSettings& s) { s.EncodeVersion = 4; }},
      {"ContrastBits 0", [](EncoderSettings& s) { s.ContrastBits = 0; }},
      {"negative MaxError2", [](EncoderSettings& s) { s.MaxError2 = -1; }},
  };
  testutil::TempDir dir;
  WriteShortWave(dir.file("a.wav"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EncoderSettings settings;
    c.change(settings);
    // Run takes its input and output from the settings instead of from arguments.
    settings.readPath = dir.file("a.wav");
    settings.writePath = dir.path();
    RecordingCallbacks callbacks;
    EncodeDriver driver(settings, callbacks);
    try {
      driver.Run();
      // Reached only if Run returned without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const EC_BadSettings& bad) {
      EXPECT_FALSE(bad.message.empty());
    }
    // The refusal comes before the first file reaches the started callback.
    EXPECT_TRUE(callbacks.started.empty());
    EXPECT_FALSE(FileExists(dir.file("a.tkw")));
  }
}
