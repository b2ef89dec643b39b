// tkwdec as a user runs it: the same wave to a file, to standard output and
// to a pipe; special files stay what they are; the comparison with an
// original; statuses and messages.
#include "testutil/NamedPipe.h"
#include "testutil/TempDir.h"
#include "testutil/TkrTestArchive.h"
#include "testutil/TkwTestWriter.h"
#include "testutil/WaveLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

namespace {

class TkwdecProgram : public ::testing::Test {
protected:
  void SetUp() override {
    testutil::TkwCodecParams codec;
    sound = testutil::MakeRandomTkwSound(7, codec, 2, 3000, 22050);
    testutil::WriteBytes(dir.file("s.tkw"), sound.bytes);
  }

  int run(const std::string& arguments, const std::string& input = "/dev/null") {
    const std::string command =
        "cd '" + dir.path() + "' && '" TKWDEC_PROGRAM "' " + arguments + " >stdout.bin 2>stderr.txt <" + input;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() { return testutil::ReadText(dir.file("stdout.bin")); }
  std::string errors() { return testutil::ReadText(dir.file("stderr.txt")); }

  testutil::TempDir dir;
  testutil::TkwTestSound sound;
};

} // namespace

TEST_F(TkwdecProgram, StandardOutputAndPipesGetTheSameWaveAsAFile) {
  ASSERT_EQ(run("s.tkw s.wav"), 0) << errors();
  const std::string wave = testutil::ReadText(dir.file("s.wav"));
  ASSERT_EQ(wave.size(), 44u + sound.pcm.size() * 2);
  EXPECT_EQ(wave.compare(44, std::string::npos, reinterpret_cast<const char*>(sound.pcm.data()), sound.pcm.size() * 2),
            0);

  ASSERT_EQ(run("s.tkw -"), 0) << errors();
  EXPECT_EQ(out(), wave);
  EXPECT_NE(errors().find("decoded 3000 frames"), std::string::npos); // information moves to standard error

  testutil::NamedPipe pipe(dir.file("pipe"));
  ASSERT_TRUE(pipe.ok());
  EXPECT_EQ(run("-q s.tkw pipe"), 0) << errors();
  EXPECT_EQ(pipe.Received(), wave);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe.path()));
  EXPECT_EQ(out(), ""); // quiet
}

// A device the user names is written to, never replaced by a regular file
// (the test's own null device: the system's is left alone).
TEST_F(TkwdecProgram, ADeviceStaysADevice) {
  const std::string device = dir.file("null");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device node can be made here";
  EXPECT_EQ(run("s.tkw null"), 0) << errors();
  EXPECT_TRUE(std::filesystem::is_character_file(device));
  EXPECT_FALSE(testutil::FileExists(device + ".part"));
}

TEST_F(TkwdecProgram, CompareMeasuresTheDecodingAgainstTheOriginal) {
  ASSERT_EQ(run("s.tkw original.wav"), 0) << errors();
  ASSERT_EQ(run("--compare original.wav s.tkw again.wav"), 0) << errors();
  EXPECT_NE(out().find("compared with original.wav: SNR inf dB, largest sample error 0"), std::string::npos) << out();

  testutil::WaveLayout stereo;
  stereo.channels = 2;
  stereo.sampleRate = 22050;
  testutil::WriteBytes(dir.file("short.wav"),
                       MakeWave(testutil::Pcm16Bytes(std::vector<std::int16_t>(2 * 2999)), stereo));
  testutil::WriteText(dir.file("text.wav"), "not a wave at all");
  const struct {
    const char* original;
    const char* error;
  } refused[] = {
      {"short.wav", "tkwdec: short.wav: channels or length differ"},
      {"text.wav", "tkwdec: text.wav: not a PCM wave file"},
      {"missing.wav", "tkwdec: missing.wav: no such file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.original);
    EXPECT_EQ(run(std::string("--compare ") + c.original + " s.tkw other.wav"), 1);
    EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
  }
  EXPECT_FALSE(testutil::FileExists(dir.file("other.wav")));
}

TEST_F(TkwdecProgram, FailuresAndUsageErrorsHaveTheirStatusAndReason) {
  testutil::WriteText(dir.file("bad.tkw"), "not a sound at all, just some text");
  const struct {
    const char* arguments;
    int status;
    const char* error;
  } cases[] = {
      {"missing.tkw out.wav", 1, "tkwdec: missing.tkw: no such file"},
      {"bad.tkw out.wav", 1, "tkwdec: bad.tkw: not a valid .tkw file"},
      {"s.tkw no/such/out.wav", 1, "tkwdec: no/such/out.wav: cannot be created: No such file or directory"},
      {"s.tkw", 2, "no output file given"},
      {"", 2, "no input given"},
      {"s.tkw a.wav b.wav", 2, "too many operands"},
      {"--list --all s.tkr", 2, "exclude each other"},
      {"--number x s.tkr o.wav", 2, "is not a sound number"},
      {"--frob s.tkw o.wav", 2, "unknown option --frob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(c.arguments), c.status);
    EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
  }
  EXPECT_FALSE(testutil::FileExists(dir.file("out.wav")));
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out().find("Exit status:"), std::string::npos);
}

// An output that is one of the inputs, however it is named, is a usage error
// found before anything is written: the inputs stay as they were.
TEST_F(TkwdecProgram, AnOutputThatIsAnInputIsRefused) {
  ASSERT_EQ(run("-q s.tkw original.wav"), 0) << errors();
  const std::string original = testutil::ReadText(dir.file("original.wav"));
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_symlink("s.tkw", dir.file("link.wav"));
  std::filesystem::create_hard_link(dir.file("s.tkw"), dir.file("hard.wav"));
  const struct {
    const char* arguments;
    const char* input; // as the message names it
  } cases[] = {
      {"s.tkw s.tkw", "s.tkw"},
      {"s.tkw -o s.tkw", "s.tkw"},
      {"s.tkw link.wav", "s.tkw"},
      {"s.tkw sub/../s.tkw", "s.tkw"},
      {"s.tkw hard.wav", "s.tkw"},
      {"--compare original.wav s.tkw original.wav", "original.wav"},
      {"--compare original.wav s.tkw sub/../original.wav", "original.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(c.arguments), 2);
    EXPECT_NE(errors().find(std::string("is the input ") + c.input), std::string::npos) << errors();
    EXPECT_EQ(testutil::ReadText(dir.file("s.tkw")), std::string(sound.bytes.begin(), sound.bytes.end()));
    EXPECT_EQ(testutil::ReadText(dir.file("original.wav")), original);
  }
  for (const char* name : {"s.tkw.part", "link.wav.part", "hard.wav.part", "original.wav.part"})
    EXPECT_FALSE(testutil::FileExists(dir.file(name))) << name;
}

// A temporary name that is taken belongs to someone else (a download, another
// run writing the same output): the run fails as busy and leaves it alone,
// whether it is a file or a link to one.
TEST_F(TkwdecProgram, ATakenTemporaryNameIsBusyAndLeftAlone) {
  testutil::WriteText(dir.file("out.wav.part"), "someone else's");
  testutil::WriteText(dir.file("target"), "not ours either");
  std::filesystem::create_symlink("target", dir.file("linked.wav.part"));
  for (const char* output : {"out.wav", "linked.wav"}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(run(std::string("s.tkw ") + output), 1);
    EXPECT_NE(errors().find(std::string(output) + ": busy: another run is writing it"), std::string::npos) << errors();
    EXPECT_FALSE(testutil::FileExists(dir.file(output)));
  }
  EXPECT_EQ(testutil::ReadText(dir.file("out.wav.part")), "someone else's");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("linked.wav.part")));
  EXPECT_EQ(testutil::ReadText(dir.file("target")), "not ours either");
}

// "-" as the input is standard input, a sound or an archive.
TEST_F(TkwdecProgram, StandardInputIsAnInput) {
  ASSERT_EQ(run("-q s.tkw file.wav"), 0) << errors();
  ASSERT_EQ(run("- piped.wav", "s.tkw"), 0) << errors();
  EXPECT_EQ(testutil::ReadText(dir.file("piped.wav")), testutil::ReadText(dir.file("file.wav")));
  ASSERT_EQ(run("-q - -", "s.tkw"), 0) << errors();
  EXPECT_EQ(out(), testutil::ReadText(dir.file("file.wav")));

  testutil::WriteText(dir.file("junk"), "no sound");
  EXPECT_EQ(run("- x.wav", "junk"), 1);
  EXPECT_NE(errors().find("tkwdec: standard input: not a valid .tkw file"), std::string::npos) << errors();
  EXPECT_EQ(run("--compare - s.tkw x.wav"), 2);
}

// The numbers of an archive come in ascending order, whatever the archive's own.
TEST_F(TkwdecProgram, ListingGivesTheNumbersInAscendingOrder) {
  std::vector<testutil::TkrTestEntry> entries;
  for (const std::uint32_t number : {30u, 7u, 4000000000u, 12u})
    entries.push_back({number, sound.bytes});
  testutil::WriteBytes(dir.file("a.tkr"), testutil::BuildTkrArchive(entries));
  ASSERT_EQ(run("a.tkr --list"), 0) << errors();
  EXPECT_EQ(out(), "7\n12\n30\n4000000000\n");
  ASSERT_EQ(run("--list -", "a.tkr"), 0) << errors();
  EXPECT_EQ(out(), "7\n12\n30\n4000000000\n");
  ASSERT_EQ(run("--help"), 0);
  EXPECT_NE(out().find("ascending order"), std::string::npos);
}
