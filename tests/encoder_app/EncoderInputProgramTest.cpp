// tkwEncoder and what it is given: a wave stream of unknown length on
// standard input (the README's sox pipe), bad values in TkwEncoder.ini, and
// the limits its help states.
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A mono 16-bit wave of 22050 Hz whose RIFF and data sizes are `riff` and
// `data` (as a writer to a pipe leaves them), then `frames` frames.
std::string StreamedWave(std::uint32_t riff, std::uint32_t data, std::uint32_t frames) {
  std::string w = "RIFF";
  Put32(w, riff);
  w += "WAVEfmt ";
  Put32(w, 16);
  w += std::string("\x01\x00\x01\x00", 4);
  Put32(w, 22050);
  Put32(w, 44100);
  w += std::string("\x02\x00\x10\x00", 4);
  w += "data";
  Put32(w, data);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 300) * 40 - 6000));
    w += static_cast<char>(sample & 0xFF);
    w += static_cast<char>(sample >> 8);
  }
  return w;
}

class EncoderInputProgram : public ::testing::Test {
protected:
  // Runs a shell command line in the test folder, "ENC" standing for the program.
  int run(std::string line) {
    const std::string program = "'" TKW_ENCODER_PROGRAM "' --no-log";
    for (std::size_t at; (at = line.find("ENC")) != std::string::npos;)
      line.replace(at, 3, program);
    const std::string command = "cd '" + dir.path() + "' && (" + line + ") >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors() { return testutil::ReadText(dir.file("stderr.txt")); }
  std::string bytes(const std::string& name) { return testutil::ReadText(dir.file(name)); }

  testutil::TempDir dir;
};

} // namespace

TEST_F(EncoderInputProgram, AStreamOfUnknownLengthOnStandardInputIsEncodedToItsEnd) {
  testutil::WriteText(dir.file("known.wav"), StreamedWave(36 + 6000, 6000, 3000));
  testutil::WriteText(dir.file("unknown.wav"), StreamedWave(0xFFFFFFFF, 0xFFFFFFFF, 3000));
  ASSERT_EQ(run("ENC -o known.tkw known.wav"), 0) << errors();
  ASSERT_EQ(run("cat unknown.wav | ENC - piped.tkw"), 0) << errors();
  EXPECT_EQ(bytes("piped.tkw"), bytes("known.tkw"));
  // The same bytes as a file are refused, with the way to read them.
  EXPECT_EQ(run("ENC -o file.tkw unknown.wav"), 1);
  EXPECT_NE(errors().find("give the file on standard input"), std::string::npos) << errors();

  // The README's pipe, when sox is there (without dither, so that both runs
  // give the same samples).
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox";
  const std::string sox = "sox -D -n -r 22050 -c 2 -b 16 ";
  ASSERT_EQ(run(sox + "-t wav - synth 0.5 sine 440 sine 660 | ENC - sox.tkw"), 0) << errors();
  ASSERT_EQ(run(sox + "sox.wav synth 0.5 sine 440 sine 660 && ENC -o soxfile.tkw sox.wav"), 0) << errors();
  EXPECT_EQ(bytes("sox.tkw"), bytes("soxfile.tkw"));
}

TEST_F(EncoderInputProgram, ABadSettingsValueNamesTheFileAndTheKey) {
  testutil::WriteText(dir.file("a.wav"), StreamedWave(36 + 200, 200, 100));
  testutil::WriteText(dir.file("TkwEncoder.ini"), "[EncodeParam]\nDestBits=20\n");
  EXPECT_EQ(run("ENC -o a.tkw a.wav"), 2);
  EXPECT_NE(errors().find("TkwEncoder.ini: [EncodeParam] DestBits=20: "), std::string::npos) << errors();
  EXPECT_NE(errors().find("(10 to 13)"), std::string::npos) << errors();
  // An option puts it right for the run.
  EXPECT_EQ(run("ENC -d 12 -o a.tkw a.wav"), 0) << errors();
}

TEST_F(EncoderInputProgram, TheHelpStatesTheInputLimitsAndTheFolderRule) {
  ASSERT_EQ(run("ENC --help"), 0);
  const std::string help = bytes("stdout.txt");
  for (const char* part : {"1000 to 192000 Hz", "WAVE_FORMAT_EXTENSIBLE", "is read to its end",
                           "never back into a folder", "TkrConverter packs codec 2 and 3 files only"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}
