/*
 * Tests the plat file layer against real files in a fresh testutil::TempDir per test: lookup,
 * listing, path resolution, renaming, exclusive creation, file identity and write locking. Most
 * tests pair a plat call with a testutil helper that checks the disk independently, such as
 * ReadText or FileExists. Error classification is checked by reading plat::lastError() straight
 * after the failing openFile and passing it to isNameTaken or isInUse. Cases needing symlinks,
 * hard links or a named pipe are compiled only outside Windows.
 */
#include "platform/Files.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// findFile tells apart a name missing from an existing folder (FileNotFound) and a missing folder
// on the way (PathNotFound), and fills the optional entry only when given.
TEST(Files, FindTellsAMissingFileFromAMissingFolder) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("here.txt"), "x");
  plat::FindEntry entry;
  EXPECT_EQ(plat::findFile(dir.file("here.txt").c_str(), &entry), plat::FindResult::Found);
  EXPECT_EQ(entry.name, "here.txt");
  EXPECT_FALSE(entry.isDirectory);
  EXPECT_EQ(plat::findFile(dir.file("absent.txt").c_str()), plat::FindResult::FileNotFound);
  // "nofolder" is never created, so the lookup fails on the folder rather than on x.txt.
  const std::string deeper = dir.file(std::string("nofolder") + plat::kPathSeparator + "x.txt");
  EXPECT_EQ(plat::findFile(deeper.c_str()), plat::FindResult::PathNotFound);
  // here.txt is the only .txt file, so the wildcard has exactly one match to report.
  EXPECT_EQ(plat::findFile(dir.file("*.txt").c_str(), &entry), plat::FindResult::Found);
  EXPECT_EQ(entry.name, "here.txt");
}

TEST(Files, ListDirectoryNamesFilesAndFolders) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("a.wav"), "x");
  ASSERT_TRUE(plat::makeDirectory(dir.file("sub").c_str()));
  std::vector<plat::FindEntry> entries;
  ASSERT_TRUE(plat::listDirectory(dir.path().c_str(), entries));
  // listDirectory promises no order, so entries are sorted by name before indexing: a.wav comes
  // before sub.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a.wav");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_TRUE(plat::removeDirectory(dir.file("sub").c_str()));
  // a.wav is still inside, so removing a non-empty folder must fail.
  EXPECT_FALSE(plat::removeDirectory(dir.path().c_str())) << "a folder with a file stays";
}

TEST(Files, FullPathNameResolvesDotsWithoutTouchingTheDisk) {
  testutil::TempDir dir;
  std::string base;
  // The folder is resolved first, so the expected path uses the same spelling fullPathName
  // produces.
  ASSERT_TRUE(plat::fullPathName(dir.path().c_str(), base));
  const char s = plat::kPathSeparator;
  std::string full;
  // "x" never exists, yet "x/.." cancels and "." drops out, leaving base plus y.tkw.
  ASSERT_TRUE(plat::fullPathName((dir.path() + s + "x" + s + ".." + s + "." + s + "y.tkw").c_str(), full));
  EXPECT_EQ(full, base + s + "y.tkw");
}

TEST(Files, RenameReplacesTheTarget) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("new"), "new");
  testutil::WriteText(dir.file("old"), "old");
  ASSERT_TRUE(plat::renameFile(dir.file("new").c_str(), dir.file("old").c_str()));
  EXPECT_EQ(testutil::ReadText(dir.file("old")), "new");
  EXPECT_FALSE(testutil::FileExists(dir.file("new")));
}

// CreateNew makes a file only where no name is: an existing file or a link of
// that name is neither opened nor changed, and the failure says so.
TEST(Files, CreateNewTakesNoExistingName) {
  testutil::TempDir dir;
  const std::string path = dir.file("new.bin");
  const plat::NativeHandle created = plat::openFile(path.c_str(), plat::FileMode::CreateNew);
  ASSERT_NE(created, plat::kInvalidHandle);
  std::uint32_t written = 0;
  ASSERT_TRUE(plat::writeFile(created, "ours", 4, &written));
  EXPECT_TRUE(plat::closeFile(created));
  testutil::WriteText(dir.file("target"), "theirs");
  std::vector<std::string> taken{path};
#ifndef _WIN32
  // One link points at an existing file and one at a missing name; CreateNew must follow neither,
  // which the checks on target and on "missing" below confirm.
  ASSERT_EQ(::symlink("target", dir.file("link").c_str()), 0);
  ASSERT_EQ(::symlink("missing", dir.file("dangling").c_str()), 0);
  taken.push_back(dir.file("link"));
  taken.push_back(dir.file("dangling"));
#endif
  for (const std::string& name : taken) {
    SCOPED_TRACE(name);
    EXPECT_EQ(plat::openFile(name.c_str(), plat::FileMode::CreateNew), plat::kInvalidHandle);
    // lastError is read before any other call can replace it.
    EXPECT_TRUE(plat::isNameTaken(plat::lastError()));
  }
  EXPECT_EQ(testutil::ReadText(path), "ours");
  EXPECT_EQ(testutil::ReadText(dir.file("target")), "theirs");
  EXPECT_FALSE(testutil::FileExists(dir.file("missing")));
  // A missing folder also fails, but not as a taken name, so callers can tell the two apart.
  EXPECT_EQ(plat::openFile(dir.file("no/folder").c_str(), plat::FileMode::CreateNew), plat::kInvalidHandle);
  EXPECT_FALSE(plat::isNameTaken(plat::lastError()));
}

// Two paths name the same file however they reach it; a missing path names none.
TEST(Files, SameFileSeesThroughEverySpelling) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("a"), "a");
  testutil::WriteText(dir.file("b"), "a");
  ASSERT_TRUE(plat::makeDirectory(dir.file("sub").c_str()));
  const std::string a = dir.file("a");
  const struct {
    std::string other;
    bool same;
  } cases[] = {
      {a, true},
      {dir.file("sub") + plat::kPathSeparator + ".." + plat::kPathSeparator + "a", true},
      {dir.file("b"), false}, // same content, another file
      {dir.file("missing"), false},
#ifndef _WIN32
      {dir.file("link"), true},
      {dir.file("hard"), true},
#endif
  };
#ifndef _WIN32
  // The cases above are only path strings; the links are made here, before the loop uses them.
  ASSERT_EQ(::symlink("a", dir.file("link").c_str()), 0);
  ASSERT_EQ(::link(a.c_str(), dir.file("hard").c_str()), 0);
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(plat::sameFile(a.c_str(), c.other.c_str()), c.same);
    // Both argument orders are checked, so a one-sided comparison would show.
    EXPECT_EQ(plat::sameFile(c.other.c_str(), a.c_str()), c.same);
  }
  // Even an identical spelling of a missing path does not count as the same file.
  EXPECT_FALSE(plat::sameFile(dir.file("missing").c_str(), dir.file("missing").c_str()));
}

// Nobody else may write a file open for writing: a second writer is refused
// and told apart as "in use", without its truncation harming the first.
TEST(Files, AFileOpenForWritingRefusesOtherWriters) {
  testutil::TempDir dir;
  const std::string path = dir.file("held.bin");
  const plat::NativeHandle writer = plat::openFile(path.c_str(), plat::FileMode::CreateReadWrite);
  ASSERT_NE(writer, plat::kInvalidHandle);
  std::uint32_t written = 0;
  ASSERT_TRUE(plat::writeFile(writer, "abc", 3, &written));
  // Both write modes are refused while the writer is open, and the refusal must not truncate: the
  // reader below still sees 3 bytes.
  for (plat::FileMode mode : {plat::FileMode::CreateReadWrite, plat::FileMode::OpenReadWrite}) {
    EXPECT_EQ(plat::openFile(path.c_str(), mode), plat::kInvalidHandle);
    EXPECT_TRUE(plat::isInUse(plat::lastError()));
  }
#ifndef _WIN32 // Windows readers that share reading only wait for the writer too
  const plat::NativeHandle reader = plat::openFile(path.c_str(), plat::FileMode::ReadExisting);
  ASSERT_NE(reader, plat::kInvalidHandle) << "others may read";
  EXPECT_EQ(plat::fileSize(reader), 3);
  plat::closeFile(reader);
#endif
  plat::closeFile(writer);
  const plat::NativeHandle next = plat::openFile(path.c_str(), plat::FileMode::CreateReadWrite);
  ASSERT_NE(next, plat::kInvalidHandle) << "free once the writer has closed";
  // Once the writer has closed, CreateReadWrite succeeds and truncates the file, so its size goes
  // from 3 to 0.
  EXPECT_EQ(plat::fileSize(next), 0);
  plat::closeFile(next);
  // Error code 0 must not count as in use.
  EXPECT_FALSE(plat::isInUse(0));
}

#ifndef _WIN32
// A pipe with no writer would hold a blocking open forever.
TEST(Files, APipeIsNoFileToOpen) {
  testutil::TempDir dir;
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  plat::FindEntry entry;
  ASSERT_EQ(plat::findFile(pipe.c_str(), &entry), plat::FindResult::Found);
  EXPECT_TRUE(entry.isSpecial);
  EXPECT_FALSE(entry.isDirectory);
  // Opening a FIFO that has no writer would block, so openFile refuses it in both read modes
  // instead.
  for (plat::FileMode mode : {plat::FileMode::ReadExisting, plat::FileMode::OpenReadWrite})
    EXPECT_EQ(plat::openFile(pipe.c_str(), mode), plat::kInvalidHandle);
  std::vector<plat::FindEntry> entries;
  ASSERT_TRUE(plat::listDirectory(dir.path().c_str(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].isSpecial);
  // Output may still go to a device.
  const plat::NativeHandle sink = plat::openFile("/dev/null", plat::FileMode::CreateReadWrite);
  EXPECT_NE(sink, plat::kInvalidHandle);
  plat::closeFile(sink);
  EXPECT_EQ(plat::openFile("/dev/null", plat::FileMode::ReadExisting), plat::kInvalidHandle);
}
#endif

} // namespace
