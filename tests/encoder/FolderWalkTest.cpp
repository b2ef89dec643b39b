// Folder walks that would not end: links back into the walk's own folders,
// and an output folder inside the tree being walked. Each wave file is
// encoded once and the walk ends; a walk that loops is stopped after a few
// files by the cancel of the recording callbacks, so the test fails instead
// of running forever.
#include "EncoderFixtures.h"

#include "encoder/EncodeDriver.h"
#include "platform/Files.h"
#include "support/Exceptions.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace enc_test;
using testutil::FileExists;

namespace {

constexpr int kStopAfterFiles = 12;
constexpr const char* kFolderLoop = "　すでに処理中のフォルダへのリンクなので、スキップします。";
constexpr const char* kOutputFolder = "　Tkwファイルの出力先のフォルダなので、スキップします。";

std::string Sep() { return std::string(1, plat::kPathSeparator); }

void WriteShortWave(const std::string& path) { WriteWave(path, MakeSignal(Signal::Sweep, 300, 1), 1); }

// False where the system makes no folder links (the test is then skipped).
bool LinkFolder(const std::string& target, const std::string& link) {
  std::error_code error;
  std::filesystem::create_directory_symlink(target, link, error);
  return !error;
}

// Folders under `root`, at any depth, without following links.
int CountFolders(const std::string& root) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_directory() && !entry.is_symlink()) ++count;
  return count;
}

struct Walk {
  int encoded = 0;
  std::vector<std::string> started;
  std::vector<std::string> log;
};

Walk EncodeTree(const std::string& in, const std::string& out) {
  EncoderSettings settings;
  RecordingCallbacks callbacks;
  callbacks.cancelInFile = kStopAfterFiles;
  EncodeDriver driver(settings, callbacks);
  try {
    driver.EncodeFolder(in, out);
  } catch (const User_Cannceled&) {
    ADD_FAILURE() << "the walk did not end by itself";
  }
  return {driver.counts().encoded, callbacks.started, callbacks.log};
}

} // namespace

TEST(FolderWalk, LinksBackIntoTheWalkAreNotFollowed) {
  testutil::TempDir in, out;
  WriteShortWave(in.file("a.wav"));
  plat::makeDirectory(in.file("sub").c_str());
  WriteShortWave(in.file("sub" + Sep() + "b.wav"));
  // One link to the parent, two to the top: each alone repeated the tree.
  if (!LinkFolder(in.path(), in.file("sub" + Sep() + "top")) ||
      !LinkFolder(in.file("sub"), in.file("sub" + Sep() + "self")) || !LinkFolder(in.path(), in.file("again")))
    GTEST_SKIP() << "no folder links here";

  const Walk walk = EncodeTree(in.path(), out.path());
  EXPECT_EQ(walk.encoded, 2);
  std::vector<std::string> started = walk.started;
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{in.file("a.wav"), in.file("sub" + Sep() + "b.wav")}));
  EXPECT_TRUE(FileExists(out.file("a.tkw")));
  EXPECT_TRUE(FileExists(out.file("sub" + Sep() + "b.tkw")));
  // Every link is named in the log, and leaves no output folder behind.
  EXPECT_EQ(std::count(walk.log.begin(), walk.log.end(), kFolderLoop), 3);
  for (const std::string& link : {"sub" + Sep() + "top", "sub" + Sep() + "self", std::string("again")})
    EXPECT_NE(std::find(walk.log.begin(), walk.log.end(), "※" + in.file(link)), walk.log.end()) << link;
  EXPECT_EQ(CountFolders(out.path()), 1);
}

TEST(FolderWalk, LinksToFoldersOutsideTheWalkAreFollowed) {
  testutil::TempDir in, elsewhere, out;
  WriteShortWave(elsewhere.file("c.wav"));
  if (!LinkFolder(elsewhere.path(), in.file("linked"))) GTEST_SKIP() << "no folder links here";
  const Walk walk = EncodeTree(in.path(), out.path());
  EXPECT_EQ(walk.encoded, 1);
  EXPECT_TRUE(FileExists(out.file("linked" + Sep() + "c.tkw")));
}

TEST(FolderWalk, AnOutputFolderInsideTheTreeIsNotWalked) {
  testutil::TempDir in;
  WriteShortWave(in.file("a.wav"));
  plat::makeDirectory(in.file("sub").c_str());
  WriteShortWave(in.file("sub" + Sep() + "b.wav"));
  const std::string out = in.file("out");
  plat::makeDirectory(out.c_str());

  const Walk walk = EncodeTree(in.path(), out);
  EXPECT_EQ(walk.encoded, 2);
  EXPECT_TRUE(FileExists(in.file("out" + Sep() + "a.tkw")));
  EXPECT_TRUE(FileExists(in.file("out" + Sep() + "sub" + Sep() + "b.tkw")));
  EXPECT_FALSE(plat::isDirectory(in.file("out" + Sep() + "out").c_str()));
  EXPECT_NE(std::find(walk.log.begin(), walk.log.end(), kOutputFolder), walk.log.end());

  // The same walk into the tree itself writes beside the waves and ends.
  testutil::TempDir same;
  WriteShortWave(same.file("c.wav"));
  plat::makeDirectory(same.file("sub").c_str());
  WriteShortWave(same.file("sub" + Sep() + "d.wav"));
  EXPECT_EQ(EncodeTree(same.path(), same.path()).encoded, 2);
  EXPECT_TRUE(FileExists(same.file("sub" + Sep() + "d.tkw")));
}
