// tkwplay as a user runs it, on the recording device: Ctrl-C and a kill leave
// a complete wave file, a run in which nothing could be played is a failure,
// and the command line's refusals, messages and order of numbers.
#include "testutil/TempDir.h"
#include "testutil/TkrTestArchive.h"
#include "testutil/TkwTestWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 8000;

struct WaveSizes {
  std::size_t file = 0;
  std::uint32_t riff = 0; // what the RIFF chunk announces
  std::uint32_t data = 0; // what the data chunk announces
};

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

WaveSizes ReadWaveSizes(const std::string& path) {
  const std::string bytes = testutil::ReadText(path);
  WaveSizes sizes;
  sizes.file = bytes.size();
  if (bytes.size() >= 44) {
    sizes.riff = Le32(bytes, 4);
    sizes.data = Le32(bytes, 40);
  }
  return sizes;
}

class TkwplayProgram : public ::testing::Test {
protected:
  void SetUp() override {
    WriteSound("s.tkw", 1, 3 * kRate, kRate);
    WriteSound("short.tkw", 2, 800, kRate);
  }

  testutil::TkwTestSound WriteSound(const std::string& name, std::uint32_t seed, std::uint32_t frames,
                                    std::uint32_t rate) {
    testutil::TkwTestSound sound = testutil::MakeRandomTkwSound(seed, {}, 1, frames, kRate);
    sound.layout.sampleRate = rate;
    sound.bytes = testutil::BuildTkwFile(sound.layout);
    testutil::WriteBytes(dir.file(name), sound.bytes);
    return sound;
  }

  // Starts tkwplay in the test folder with the device given; fileLimit, when
  // set, is the number of file descriptors it may have (only 0 to 2 open).
  pid_t Start(const std::vector<std::string>& arguments, const std::string& device, rlim_t fileLimit = 0) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
    ::setenv("TKW_AUDIO_DEVICE", device.c_str(), 1);
    const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(121);
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0 || ::dup2(devNull, 0) < 0) ::_exit(122);
    if (fileLimit != 0) {
      for (int fd = 3; fd < 1024; ++fd)
        ::close(fd);
      const rlimit limit{fileLimit, fileLimit};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(123);
    }
    std::vector<char*> argv{const_cast<char*>(TKWPLAY_PROGRAM)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(TKWPLAY_PROGRAM, argv.data());
    ::_exit(124);
  }

  // The exit status, or -signal when a signal ended it; -1000 after a hang.
  static int Wait(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1000;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  int Run(const std::vector<std::string>& arguments, const std::string& device = "record:out.wav:fast",
          rlim_t fileLimit = 0) {
    return Wait(Start(arguments, device, fileLimit));
  }

  // Waits until the recording holds samples: the sound is playing.
  bool WaitForSamples(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (testutil::ReadText(path).size() > 44) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::string out() { return testutil::ReadText(dir.file("stdout.txt")); }
  std::string errors() { return testutil::ReadText(dir.file("stderr.txt")); }

  testutil::TempDir dir;
};

} // namespace

// However the program is stopped while it plays, the recording on disk is a
// wave file whose header announces what it holds.
TEST_F(TkwplayProgram, AStoppedRecordingIsACompleteWaveFile) {
  for (const bool mix : {false, true}) {
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE(std::string(mix ? "mixer" : "player") + " run " + std::to_string(run));
      const std::string wave = dir.file("out.wav");
      std::remove(wave.c_str());
      const pid_t child =
          Start(mix ? std::vector<std::string>{"--mix", "s.tkw"} : std::vector<std::string>{"s.tkw"}, "record:out.wav");
      ASSERT_TRUE(WaitForSamples(wave));
      std::this_thread::sleep_for(std::chrono::milliseconds(20 * run));
      // Ctrl-C, except in the last runs: a kill, which nothing can catch.
      const bool killed = run >= 8;
      ::kill(child, killed ? SIGKILL : SIGINT);
      EXPECT_EQ(Wait(child), killed ? -SIGKILL : 130) << errors();
      const WaveSizes sizes = ReadWaveSizes(wave);
      EXPECT_GT(sizes.data, 0u);
      EXPECT_EQ(sizes.riff, sizes.data + 36);
      if (killed) {
        EXPECT_LE(sizes.data + 44u, sizes.file); // what was still on its way to the disk may be lost
      } else {
        EXPECT_EQ(sizes.data + 44u, sizes.file);
      }
    }
  }
}

// A device that does not open, or a sound that cannot be read once the
// device holds the last file descriptor, plays nothing: that is a failure.
TEST_F(TkwplayProgram, APlayerThatPlayedNothingFails) {
  ASSERT_EQ(Run({"s.tkw"}), 0) << errors();
  EXPECT_EQ(ReadWaveSizes(dir.file("out.wav")).data, 3 * kRate * 2);

  const struct {
    const char* device;
    rlim_t fileLimit;
  } cases[] = {
      {"record:no-such-folder/x.wav:fast", 0},
      {"record:out.wav:fast", 4}, // the sound holds 3: the recording cannot be created
      {"record:out.wav:fast", 5}, // the recording holds 4: the sound cannot be read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " with " + std::to_string(c.fileLimit) + " descriptors");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' runtime checks memory through a pipe of its own, so at
    // a limit this low it stops the program before the program can fail.
    if (c.fileLimit != 0) continue;
#endif
    EXPECT_EQ(Run({"s.tkw"}, c.device, c.fileLimit), 1);
    EXPECT_NE(errors().find("tkwplay: player: not every sound could be played"), std::string::npos) << errors();
  }
}

TEST_F(TkwplayProgram, RefusalsNameTheirReason) {
  ASSERT_EQ(::mkdir(dir.file("folder.tkr").c_str(), 0755), 0);
  WriteSound("fast.tkw", 3, 100, 22050);
  WriteSound("huge.tkw", 4, 100, 4000000000u);
  testutil::WriteText(dir.file("mixed.lst"), "1 short.tkw\n2 fast.tkw\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* error;
  } cases[] = {
      {{"--mono", "s.tkw"}, 2, "tkwplay: --mono needs --mix"},
      {{"--rate", "8000", "s.tkw"}, 2, "tkwplay: --rate needs --mix"},
      {{"folder.tkr"}, 1, "tkwplay: folder.tkr: is a folder, not a file"},
      {{"--mix", "mixed.lst"}, 1, "tkwplay: sound 2: its rate, 22050 Hz, is not the mixer's 8000 Hz"},
      {{"--mix", "huge.tkw"}, 1, "tkwplay: mixer: the sound device cannot play 4000000000 Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // Real time, not :fast: a mixer writes without a pause on a fast device.
    EXPECT_EQ(Run(c.arguments, "record:mix.wav"), c.status);
    EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
  }
}

// The archive keeps 3, 1, 2, and its index lists 2, 1, 3: the user sees 1, 2, 3.
TEST_F(TkwplayProgram, NumbersComeInAscendingOrder) {
  std::vector<testutil::TkrTestEntry> entries;
  for (std::uint32_t number : {3u, 1u, 2u})
    entries.push_back({number, testutil::MakeRandomTkwSound(number, {}, 1, 100, kRate).bytes});
  testutil::WriteBytes(dir.file("a.tkr"), testutil::BuildTkrArchive(entries));

  ASSERT_EQ(Run({"--list", "a.tkr"}), 0) << errors();
  EXPECT_EQ(out(), "1\n2\n3\n");
  ASSERT_EQ(Run({"a.tkr"}), 0) << errors();
  const std::string queued = out();
  const std::size_t first = queued.find("queued sound 1");
  const std::size_t second = queued.find("queued sound 2");
  const std::size_t third = queued.find("queued sound 3");
  ASSERT_NE(third, std::string::npos) << queued;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}
