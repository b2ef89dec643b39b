// tkwEncoder as a user runs it: several inputs, -o, standard input and output,
// each failure named with its file and reason, the summary, exit statuses.
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit wave of `frames` frames; `extra` is a chunk put before the data.
std::vector<std::uint8_t> Wave(std::uint32_t frames, const std::string& extra = "", std::uint16_t bits = 16) {
  std::string w = "RIFF";
  Put32(w, static_cast<std::uint32_t>(36 + extra.size() + 2 * frames));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, 1);
  Put32(w, 22050);
  Put32(w, 44100);
  Put16(w, 2);
  Put16(w, bits);
  w += extra + "data";
  Put32(w, 2 * frames);
  for (std::uint32_t i = 0; i < frames; ++i)
    Put16(w, static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 200) * 50 - 5000)));
  return std::vector<std::uint8_t>(w.begin(), w.end());
}

class EncoderProgram : public ::testing::Test {
protected:
  void SetUp() override {
    testutil::WriteBytes(dir.file("a.wav"), Wave(3000));
    testutil::WriteBytes(dir.file("b.wav"), Wave(2000));
    std::filesystem::create_directory(dir.file("out"));
  }

  int run(const std::string& arguments, const std::string& input = "/dev/null") {
    const std::string command = "cd '" + dir.path() + "' && '" TKW_ENCODER_PROGRAM "' --no-log " + arguments +
                                " >stdout.bin 2>stderr.txt <" + input;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() { return testutil::ReadText(dir.file("stdout.bin")); }
  std::string errors() { return testutil::ReadText(dir.file("stderr.txt")); }
  std::string bytes(const std::string& name) { return testutil::ReadText(dir.file(name)); }

  testutil::TempDir dir;
};

} // namespace

TEST_F(EncoderProgram, SeveralInputsOneOutputFolderAndASummary) {
  ASSERT_EQ(run("a.wav b.wav out"), 0) << errors();
  EXPECT_TRUE(testutil::FileExists(dir.file("out/a.tkw")));
  EXPECT_TRUE(testutil::FileExists(dir.file("out/b.tkw")));
  const std::string log = out();
  EXPECT_NE(log.find("a.tkw を作成中\n"), std::string::npos) << log;
  const std::string summary = log.substr(log.rfind('\n', log.size() - 2) + 1);
  const auto sizes = std::to_string(6044 + 4044) + " -> " +
                     std::to_string(std::filesystem::file_size(dir.file("out/a.tkw")) +
                                    std::filesystem::file_size(dir.file("out/b.tkw")));
  EXPECT_EQ(summary.rfind("2 encoded, 0 skipped, 0 failed: 0.2 s of audio, " + sizes + " bytes (", 0), 0u) << summary;
  EXPECT_EQ(errors(), "");

  // Again: both exist and are skipped; -q leaves nothing on the terminal.
  ASSERT_EQ(run("-q a.wav b.wav out"), 0);
  EXPECT_EQ(out(), "");
  ASSERT_EQ(run("a.wav b.wav out"), 0);
  EXPECT_NE(out().find("0 encoded, 2 skipped, 0 failed in "), std::string::npos) << out();
}

TEST_F(EncoderProgram, StandardInputAndOutputAndANamedOutput) {
  ASSERT_EQ(run("-o named.tkw a.wav"), 0) << errors();
  const std::string reference = bytes("named.tkw");
  ASSERT_GT(reference.size(), 28u);
  ASSERT_EQ(run("- -", "a.wav"), 0) << errors(); // wave stream in, .tkw stream out
  EXPECT_EQ(out(), reference);
  EXPECT_NE(errors().find("1 encoded"), std::string::npos); // information moved to standard error
  ASSERT_EQ(run("- piped.tkw", "a.wav"), 0) << errors();
  EXPECT_EQ(bytes("piped.tkw"), reference);

  // An existing output is kept unless --overwrite.
  testutil::WriteText(dir.file("named.tkw"), "keep");
  ASSERT_EQ(run("-o named.tkw a.wav"), 0);
  EXPECT_EQ(bytes("named.tkw"), "keep");
  ASSERT_EQ(run("-f -o named.tkw a.wav"), 0);
  EXPECT_EQ(bytes("named.tkw"), reference);

  // A device named as the output is written to, not replaced.
  const std::string device = dir.file("null");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device node can be made here";
  ASSERT_EQ(run("-o null a.wav"), 0) << errors();
  EXPECT_TRUE(std::filesystem::is_character_file(device));
}

// Every failure is named on standard error, with its reason, and the other
// inputs are still encoded.
TEST_F(EncoderProgram, FailuresNameTheFileAndTheReason) {
  testutil::WriteBytes(dir.file("list.wav"), Wave(100, std::string("LIST\4\0\0\0INFO", 12)));
  testutil::WriteBytes(dir.file("eight.wav"), Wave(100, "", 8));
  testutil::WriteText(dir.file("notes.txt"), "text");
  const struct {
    const char* input;
    const char* reason;
  } cases[] = {
      {"missing.wav", "missing.wav: Waveファイル名が不正です (no such file)"},
      {"notes.txt", "notes.txt: Waveファイル名が不正です (the name does not end in .wav)"},
      {"list.wav", "list.wav: a \"LIST\" chunk where the format expects \"data\"; re-save the file without metadata"},
      {"eight.wav", "eight.wav: not 16-bit PCM: 8 bits per sample"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(run(std::string(c.input) + " a.wav out/"), 1);
    const std::string text = errors();
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_TRUE(testutil::FileExists(dir.file("out/a.tkw")));
    std::filesystem::remove(dir.file("out/a.tkw"));
  }
  // A path the engine cannot hold is said to be too long, not failed silently.
  std::string deep = dir.path();
  while (deep.size() < 520) {
    deep += "/" + std::string(90, 'd');
    std::filesystem::create_directory(deep);
  }
  testutil::WriteBytes(deep + "/x.wav", Wave(100));
  EXPECT_EQ(run("'" + deep + "/x.wav' out"), 1);
  EXPECT_NE(errors().find("x.wav: the path is "), std::string::npos) << errors();
  EXPECT_NE(errors().find(" bytes long; at most 499 fit"), std::string::npos) << errors();
}

// A folder the output cannot go to is said to be so, not reported as a bad
// input format.
TEST_F(EncoderProgram, AnOutputThatCannotBeWrittenIsNotABadInput) {
  std::filesystem::create_directories(dir.file("in/sub"));
  testutil::WriteBytes(dir.file("in/sub/x.wav"), Wave(100));
  testutil::WriteText(dir.file("out/sub"), "a file where the output folder should go");
  EXPECT_EQ(run("in out"), 1);
  EXPECT_NE(errors().find("x.wav: cannot create out/sub/x.tkw: "), std::string::npos) << errors();
  EXPECT_EQ(out().find("エンコードに適さない"), std::string::npos) << out();

  EXPECT_EQ(run("-o nowhere/a.tkw a.wav"), 1);
  EXPECT_NE(errors().find("cannot write nowhere/a.tkw: no folder"), std::string::npos) << errors();
}

// A missing or unwritable output folder fails every input, and the summary
// counts them.
TEST_F(EncoderProgram, AnUnusableOutputFolderFailsEveryInput) {
  EXPECT_EQ(run("a.wav b.wav nowhere/"), 1);
  EXPECT_NE(errors().find("nowhere/: TKWディレクトリ名が不正です (no such folder); no input can be encoded"),
            std::string::npos)
      << errors();
  EXPECT_NE(out().find("0 encoded, 0 skipped, 2 failed"), std::string::npos) << out();
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  std::filesystem::create_directory(dir.file("locked"));
  std::filesystem::permissions(dir.file("locked"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(run("a.wav locked"), 1);
  EXPECT_NE(errors().find("locked: cannot write there: Permission denied"), std::string::npos) << errors();
  EXPECT_NE(out().find("0 encoded, 0 skipped, 1 failed"), std::string::npos) << out();
}

TEST_F(EncoderProgram, UsageErrorsHelpAndVersion) {
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(errors().find("tkwEncoder: no input given"), std::string::npos) << errors();
  EXPECT_NE(errors().find("Try 'tkwEncoder --help'"), std::string::npos);
  EXPECT_EQ(run("-c 7 a.wav"), 2);
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out().find("  -o, --output=FILE"), std::string::npos) << out();
  EXPECT_NE(out().find("root mean square"), std::string::npos) << out(); // what -t bounds
  EXPECT_NE(out().find("Exit status:"), std::string::npos);
  // The help is read on 80-column terminals and turned into the man page.
  std::istringstream help(out());
  for (std::string line; std::getline(help, line);)
    EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(run("--version"), 0);
  EXPECT_EQ(out().rfind("tkwEncoder (tkw) ", 0), 0u);
  EXPECT_FALSE(testutil::FileExists(dir.file("a.tkw")));
}

// An output that is its input, however it is reached, is a usage error found
// before anything is written; one found in a folder walk fails that file.
TEST_F(EncoderProgram, AnOutputThatIsAnInputIsRefused) {
  const std::string original = bytes("a.wav");
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory(dir.file("linked"));
  std::filesystem::create_symlink("../a.wav", dir.file("linked/a.tkw"));
  for (const char* arguments : {"-f -o a.wav a.wav", "-f -o sub/../a.wav a.wav", "-o a.wav a.wav", "-f a.wav linked"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(arguments), 2);
    EXPECT_NE(errors().find("is the input a.wav; writing it would destroy the input"), std::string::npos) << errors();
    EXPECT_EQ(bytes("a.wav"), original);
  }
  std::filesystem::create_directory(dir.file("waves"));
  testutil::WriteBytes(dir.file("waves/w.wav"), Wave(500));
  std::filesystem::create_directory(dir.file("walked"));
  std::filesystem::create_symlink("../waves/w.wav", dir.file("walked/w.tkw"));
  const std::string wave = bytes("waves/w.wav");
  EXPECT_EQ(run("-f waves walked"), 1);
  EXPECT_NE(errors().find("w.wav: the output walked/w.tkw is the input itself"), std::string::npos) << errors();
  EXPECT_EQ(bytes("waves/w.wav"), wave);
  EXPECT_FALSE(testutil::FileExists(dir.file("walked/w.tkw.part")));
}

// A temporary name that is taken (another run, another program) makes the
// run fail as busy; the file is left as it was.
TEST_F(EncoderProgram, ATakenTemporaryNameIsBusyAndLeftAlone) {
  testutil::WriteText(dir.file("out/a.tkw.part"), "someone else's");
  testutil::WriteText(dir.file("named.tkw.part"), "someone else's too");
  for (const char* arguments : {"a.wav out", "-o named.tkw a.wav"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_NE(errors().find("a.wav: busy: another run is writing "), std::string::npos) << errors();
  }
  EXPECT_EQ(bytes("out/a.tkw.part"), "someone else's");
  EXPECT_EQ(bytes("named.tkw.part"), "someone else's too");
  EXPECT_FALSE(testutil::FileExists(dir.file("out/a.tkw")));
}

// The rule for path lengths counts the path the system is given: a short
// name in a deep working folder is fine, a name longer than the system's
// limit for one is said to be so.
TEST_F(EncoderProgram, PathLengthsCountWhatTheSystemUses) {
  std::string deep = dir.path();
  while (deep.size() < 600) {
    deep += "/" + std::string(90, 'd');
    std::filesystem::create_directory(deep);
  }
  std::filesystem::copy_file(dir.file("a.wav"), deep + "/a.wav");
  const std::string command =
      "cd '" + deep + "' && '" TKW_ENCODER_PROGRAM "' --no-log -q -o x.tkw a.wav 2>'" + dir.file("deep.txt") + "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << testutil::ReadText(dir.file("deep.txt"));
  EXPECT_TRUE(testutil::FileExists(deep + "/x.tkw"));

  const std::string name(300, 'n');
  EXPECT_EQ(run("-o " + name + ".tkw a.wav"), 1);
  EXPECT_NE(errors().find("holds a name of 304 bytes; at most 255 fit"), std::string::npos) << errors();
  // The unfinished file's name must fit too.
  EXPECT_EQ(run("-o " + std::string(251, 'n') + ".tkw a.wav"), 1);
  EXPECT_NE(errors().find("the unfinished file's path"), std::string::npos) << errors();
}

namespace {

// tkwEncoder started in the background in `folder`; its exit status, or
// 128 + the signal that ended it.
class Background {
public:
  Background(const std::string& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder + "' && exec '" TKW_ENCODER_PROGRAM "' --no-log -q " + arguments +
                                " >/dev/null 2>>'" + folder + "/background.txt' </dev/null";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Background() {
    if (pid_ > 0 && !waited_) Wait();
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

private:
  pid_t pid_ = -1;
  bool waited_ = false;
};

bool AppearsWithin(const std::string& path, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!testutil::FileExists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A stereo-sized mono wave of noise that takes the encoder a while.
std::vector<std::uint8_t> LongWave() {
  std::vector<std::uint8_t> wave = Wave(22050 * 40);
  std::uint32_t state = 12345;
  for (std::size_t i = 44; i + 1 < wave.size(); i += 2) {
    state = state * 1103515245u + 12345u;
    wave[i] = static_cast<std::uint8_t>(state >> 16);
    wave[i + 1] = static_cast<std::uint8_t>((state >> 24) & 0x3F);
  }
  return wave;
}

} // namespace

// Two runs writing one output: the second fails as busy and the first is
// left to finish its file.
TEST_F(EncoderProgram, TheSecondRunOfOneOutputIsBusyAndTheFirstFinishes) {
  testutil::WriteBytes(dir.file("long.wav"), LongWave());
  Background first(dir.path(), "-j 2 long.wav out");
  ASSERT_TRUE(AppearsWithin(dir.file("out/long.tkw.part"), std::chrono::seconds(20)));
  EXPECT_EQ(run("long.wav out"), 1);
  EXPECT_NE(errors().find("busy: another run is writing"), std::string::npos) << errors();
  EXPECT_EQ(first.Wait(), 0) << bytes("background.txt");
  EXPECT_TRUE(testutil::FileExists(dir.file("out/long.tkw")));
  EXPECT_FALSE(testutil::FileExists(dir.file("out/long.tkw.part")));
}

// Ctrl-C while several threads encode: the unfinished output goes, every
// time; a second Ctrl-C that ends the program at once removes it too.
TEST_F(EncoderProgram, CtrlCWithThreadsLeavesNoUnfinishedOutput) {
  testutil::WriteBytes(dir.file("long.wav"), LongWave());
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const bool twice = round % 2 == 1;
    Background encoder(dir.path(), "-f -j 4 long.wav out");
    ASSERT_TRUE(AppearsWithin(dir.file("out/long.tkw.part"), std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(40 * round));
    encoder.Signal(SIGINT);
    if (twice) encoder.Signal(SIGINT);
    const int status = encoder.Wait();
    EXPECT_TRUE(status == 130) << status; // 128 + SIGINT either way
    EXPECT_FALSE(testutil::FileExists(dir.file("out/long.tkw.part")));
    EXPECT_FALSE(testutil::FileExists(dir.file("out/long.tkw")));
  }
}
