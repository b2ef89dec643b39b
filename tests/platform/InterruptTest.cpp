// The interrupt handler: the first Ctrl-C is a request, the second ends the
// program, removing the unfinished outputs it was told of first.
#include "platform/Console.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process; its exit status, or 128 + its signal.
template <typename Body> int InChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TEST(Interrupt, ASecondCtrlCRemovesTheUnfinishedOutputsItKnows) {
  testutil::TempDir dir;
  const std::string unfinished = dir.file("out.tkw.part");
  const std::string finished = dir.file("done.tkw.part"); // given back before the signal
  const std::string other = dir.file("other.part");       // never registered
  for (const std::string& path : {unfinished, finished, other})
    testutil::WriteText(path, "x");
  const int status = InChild([&] {
    plat::installInterruptHandler();
    const int slot = plat::rememberUnfinishedFile(unfinished.c_str());
    plat::forgetUnfinishedFile(plat::rememberUnfinishedFile(finished.c_str()));
    if (slot < 0) ::_exit(3);
    ::raise(SIGINT);
    if (!plat::interruptRequested()) ::_exit(4);
    if (::access(unfinished.c_str(), F_OK) != 0) ::_exit(5); // the first one only asks
    ::raise(SIGINT);
    ::_exit(6); // not reached: the second one ends the process
  });
  EXPECT_EQ(status, 128 + SIGINT);
  EXPECT_FALSE(testutil::FileExists(unfinished));
  EXPECT_TRUE(testutil::FileExists(finished));
  EXPECT_TRUE(testutil::FileExists(other));
}
