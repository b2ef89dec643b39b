/*
 * Exercises TkrListConverter, which reads a numbered list of .tkw sounds and packs them into a
 * .tkr archive named after the list, and TkrArchiveWriter, which writes that archive through a
 * temporary file. The fixture writes the sounds and list.txt into a fresh temporary folder,
 * converts the list, and then checks the archive's bytes, the Japanese log lines and which files
 * remain. Sounds come from MakeTkwBytes and are then spoiled byte by byte to reach each refusal.
 * Later fixtures cover the temporary name when it is busy, left over, killed mid-write or too
 * long, and on POSIX cover named pipes.
 */
#include "converter/TkrListConverter.h"
#include "LogCapture.h"
#include "TkwFileBytes.h"
#include "converter/TkrArchiveWriter.h"
#include "converter/TkrConvertQueue.h"
#include "format/TkrHeader.h"
#include "platform/Files.h"
#include "support/ByteOrder.h"
#include "support/RFile.h"
#include "testutil/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using testutil::MakeTkwBytes;
using testutil::TkwBytesLayout;
using Bytes = std::vector<std::uint8_t>;
using Result = TkrListConverter::Result;

// Stereo with two chunks of 40 and 24 bytes, so the sound's table holds two 8-byte entries.
TkwBytesLayout twoChunks() {
  TkwBytesLayout layout;
  layout.channels = 2;
  layout.chunkSizes = {40, 24};
  return layout;
}

class TkrListConverterTest : public ::testing::Test {
protected:
  // Each helper returns the full path in the test's folder; list always writes list.txt, so
  // convert produces list.tkr beside it.
  std::string put(const std::string& name, const Bytes& bytes) {
    testutil::WriteBytes(dir.file(name), bytes);
    return dir.file(name);
  }
  std::string list(const std::string& text) {
    testutil::WriteText(dir.file("list.txt"), text);
    return dir.file("list.txt");
  }
  Result convert(const std::string& password = "") {
    return TkrListConverter(password).Convert(dir.file("list.txt").c_str());
  }
  // Sorted so that comparisons do not depend on the order the platform lists the folder in; the
  // exact expected lists show that no temporary file was left.
  std::vector<std::string> filesInDir() const {
    std::vector<plat::FindEntry> entries;
    plat::listDirectory(dir.path().c_str(), entries);
    std::vector<std::string> names;
    for (const auto& entry : entries)
      names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  testutil::TempDir dir;
  testutil::LogCapture log;
};

TEST_F(TkrListConverterTest, PacksEverySoundInListOrder) {
  const TkwBytesLayout first = twoChunks();
  TkwBytesLayout second;
  second.chunkSizes = {40};
  second.fill = 0x80;
  const Bytes a = MakeTkwBytes(first);
  const Bytes b = MakeTkwBytes(second);
  put("a.tkw", a);
  put("b.tkw", b);
  // The comment line is skipped, and the numbers 30 and 7 are stored in list order, not sorted.
  list("30 a.tkw\n;comment\n7 b.tkw\n");

  ASSERT_EQ(convert("pw"), Result::Written);
  const Bytes archive = testutil::ReadBytes(dir.file("list.tkr"));
  // 20 header bytes, then 24 bytes per sound (its number, 16 header bytes copied from the .tkw,
  // and its data offset) and 8 per chunk: 20 + 48 + 24 = 92 for 2 sounds and 3 chunks.
  const std::uint32_t indexSize = 20 + 24 * 2 + 8 * 3;
  // The data follows the index: a's chunks of 40 and 24 bytes, then b's 40, so 92 + 64 + 40 = 196.
  ASSERT_EQ(archive.size(), indexSize + 64 + 40);

  const TkrHeader header = TkrHeader::Load(archive.data());
  EXPECT_TRUE(header.HasMagic());
  EXPECT_EQ(header.totalLength, archive.size());
  EXPECT_EQ(header.checkWord, TkrHeader::CheckWord(header.totalLength, "pw"));
  EXPECT_EQ(header.layout, 2);
  EXPECT_EQ(header.count, 2);
  EXPECT_EQ(LoadLe32(&archive[16]), 2u); // codec version
  EXPECT_EQ(LoadLe32(&archive[20]), 30u);
  EXPECT_EQ(LoadLe32(&archive[24]), 7u);
  EXPECT_EQ(Bytes(&archive[28], &archive[44]), Bytes(&a[12], &a[28]));
  EXPECT_EQ(Bytes(&archive[44], &archive[60]), Bytes(&b[12], &b[28]));
  // Data offsets are absolute within the archive: a's starts right after the 92-byte index, and
  // b's starts 64 bytes later.
  EXPECT_EQ(LoadLe32(&archive[60]), indexSize);
  EXPECT_EQ(LoadLe32(&archive[64]), indexSize + 64);
  EXPECT_EQ(Bytes(&archive[68], &archive[84]), Bytes(&a[28], &a[44])); // tables, offsets kept relative
  EXPECT_EQ(Bytes(&archive[84], &archive[92]), Bytes(&b[28], &b[36]));
  // A .tkw's data begins after 28 header bytes plus 8 bytes per chunk: at 44 for a's two chunks
  // and at 36 for b's one.
  EXPECT_EQ(Bytes(archive.begin() + indexSize, archive.begin() + indexSize + 64), Bytes(a.begin() + 44, a.end()));
  EXPECT_EQ(Bytes(archive.begin() + indexSize + 64, archive.end()), Bytes(b.begin() + 36, b.end()));
  EXPECT_EQ(log.lines().back(), dir.file("list.tkr") + " を作成しました");
}

// One sound with two chunks gives 20 + 24 + 16 = 60 bytes of index, so the data offset, stored at
// 40 after the number and the 16 header bytes, is 60.
TEST_F(TkrListConverterTest, OneSoundWithTwoEntriesHasItsDataAt60AndNoPasswordGivesTheMix) {
  TkwBytesLayout layout;
  layout.channels = 2;
  layout.chunkSizes = {8, 16};
  put("s.tkw", MakeTkwBytes(layout));
  list("1 s.tkw\n");
  ASSERT_EQ(convert(), Result::Written);
  const Bytes archive = testutil::ReadBytes(dir.file("list.tkr"));
  EXPECT_EQ(LoadLe32(&archive[40]), 60u);
  // With no password, the check word at offset 8 is Mix of the total length alone.
  EXPECT_EQ(LoadLe32(&archive[8]), TkrHeader::Mix(static_cast<std::uint32_t>(archive.size())));
}

TEST_F(TkrListConverterTest, AnEmptyListGivesAnEmptyArchiveOfAReadableVersion) {
  list(";nothing\n\n");
  // A list holding only a comment and a blank line still writes a 20-byte header whose length
  // field says 20 and whose codec version is 2.
  ASSERT_EQ(convert(), Result::Written);
  const Bytes archive = testutil::ReadBytes(dir.file("list.tkr"));
  ASSERT_EQ(archive.size(), 20u);
  EXPECT_EQ(LoadLe32(&archive[4]), 20u);
  EXPECT_EQ(LoadLe32(&archive[16]), 2u);
}

// One refusal case: the files to write, the list text, and the log line expected last, or second
// to last when a hint line follows.
struct ErrorCase {
  const char* title;
  std::vector<std::pair<std::string, Bytes>> files;
  std::string list;
  std::string message;
  std::string hint = {}; // a line after the message, when there is one
};

TEST_F(TkrListConverterTest, RefusedListsAreReportedAndWriteNothing) {
  const Bytes good = MakeTkwBytes({});
  TkwBytesLayout v3;
  v3.codecVersion = 3;
  // Each variant spoils one thing in a valid sound, as its case title names: 63 bytes long, a
  // declared size one past the file, a huge sector table, the codec-one magic, three channels, a
  // gap between chunks, a chunk past the end, and another magic.
  Bytes tooShort = good;
  tooShort.resize(63);
  Bytes lyingSize = good;
  StoreLe32(&lyingSize[4], static_cast<std::uint32_t>(good.size() + 1));
  Bytes hugeTable = good;
  StoreLe32(&hugeTable[20], 0x20000000);
  Bytes oldFormat = good;
  std::copy_n("Tkw@", 4, oldFormat.begin());
  Bytes threeChannels = good;
  threeChannels[24] = 3;
  Bytes gappedChunks = MakeTkwBytes(twoChunks());
  StoreLe32(&gappedChunks[36], 44); // the second chunk does not follow the first
  Bytes chunkPastEnd = good;
  StoreLe32(&chunkPastEnd[32], 41);
  Bytes riff = good;
  std::copy_n("RIFF", 4, riff.begin());

  // Refusals of a list line share this two-line form after the line number: the reason in
  // parentheses, then the line saying that processing stops.
  const std::string missing = "行目に不正な記述があります(ファイルが存在しません)\n処理を中断します。";
  const auto refused = [](const std::string& reason) {
    return "行目に不正な記述があります(" + reason + ")\n処理を中断します。";
  };
  const std::vector<ErrorCase> cases = {
      {"missing file after a comment and an empty line",
       {{"g.tkw", good}},
       "1 g.tkw\n;c\n\n4 gone.tkw\n",
       "4" + missing},
      {"a line without a number", {{"g.tkw", good}}, "g.tkw\n", "1" + refused("行の先頭に番号がありません")},
      {"a negative number", {{"g.tkw", good}}, "1 g.tkw\n-1 g.tkw\n", "2" + refused("番号が負の数です")},
      {"a number without a name", {{"g.tkw", good}}, "1 g.tkw\n2\n", "2" + refused("番号の後にファイル名がありません")},
      {"a line over 254 characters",
       {{"g.tkw", good}},
       "1 g.tkw\n2 " + std::string(260, 'x') + "\n",
       "2" + refused("行が254文字を超えています")},
      {"a NUL byte", {{"g.tkw", good}}, std::string("1 g\0.tkw\n", 10), "1" + refused("行がNUL文字を含んでいます")},
      {"a number beyond 32 bits",
       {{"g.tkw", good}},
       "1 g.tkw\n99999999999 g.tkw\n",
       "2行目に不正な記述があります(番号が32ビットの範囲を超えています)\n処理を中断します。"},
      {"a number given twice names the second line",
       {{"g.tkw", good}, {"h.tkw", good}},
       "5 g.tkw\n6 h.tkw\n5 h.tkw\n",
       "3行目に、重なった番号が割り振られています"},
      {"numbers are checked before files",
       {{"o.tkw", oldFormat}, {"g.tkw", good}},
       "1 o.tkw\n1 g.tkw\n",
       "2行目に、重なった番号が割り振られています"},
      {"old format: the message, then what to do",
       {{"g.tkw", good}, {"o.tkw", oldFormat}},
       "1 g.tkw\n2 o.tkw\n",
       "2行目に記述されているファイルは、旧フォーマットのTkwファイルです",
       "コーデック1のファイルはアーカイブに入れられません。コーデック2か3でエンコードし直して下さい (tkwEncoder -c 2)"},
      {"63 bytes", {{"s.tkw", tooShort}}, "1 s.tkw\n", "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"another magic", {{"r.tkw", riff}}, "1 r.tkw\n", "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"declared size beyond the file",
       {{"l.tkw", lyingSize}},
       "1 l.tkw\n",
       "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"sector table beyond the file",
       {{"t.tkw", hugeTable}},
       "1 t.tkw\n",
       "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"three channels",
       {{"c.tkw", threeChannels}},
       "1 c.tkw\n",
       "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"chunks not back to back",
       {{"c.tkw", gappedChunks}},
       "1 c.tkw\n",
       "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"a chunk past the end of the file",
       {{"c.tkw", chunkPastEnd}},
       "1 c.tkw\n",
       "1行目に記述されているファイルは、Tkwファイルではありません"},
      {"another codec version",
       {{"g.tkw", good}, {"v.tkw", MakeTkwBytes(v3)}},
       "1 g.tkw\n2 v.tkw\n",
       "2行目に、それまでとことなったバージョンの\nファイルが記述されています"},
  };
  // An earlier list.tkr is put in place before each case, so that the case can show a refusal
  // leaves it unchanged.
  const Bytes earlier = {'o', 'l', 'd'};
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Lines are read from this case's own capture, so the expected message must be the last line,
    // or the second to last when the case has a hint.
    testutil::LogCapture caseLog;
    for (const auto& [name, bytes] : c.files)
      put(name, bytes);
    put("list.tkr", earlier);
    list(c.list);
    EXPECT_EQ(convert(), Result::Failed);
    const std::vector<std::string> lines = caseLog.lines();
    ASSERT_GE(lines.size(), c.hint.empty() ? 1u : 2u);
    EXPECT_EQ(lines[lines.size() - (c.hint.empty() ? 1 : 2)], c.message);
    if (!c.hint.empty()) {
      EXPECT_EQ(lines.back(), c.hint);
    }
    EXPECT_EQ(testutil::ReadBytes(dir.file("list.tkr")), earlier); // an earlier archive stays as it was
    // The sounds are removed so that each case starts with only its own files beside the list.
    for (const auto& [name, bytes] : c.files)
      plat::removeFile(dir.file(name).c_str());
  }
}

// A list as an editor saves it, with a UTF-8 byte-order mark, converts.
TEST_F(TkrListConverterTest, AByteOrderMarkAtTheStartIsSkipped) {
  put("g.tkw", MakeTkwBytes({}));
  // The literal is split because a hex escape takes every hex digit that follows, so "\xBF12"
  // would be one escape rather than 0xBF then "12"; the CRLF line ending is accepted as well.
  list("\xEF\xBB\xBF"
       "12 g.tkw\r\n");
  ASSERT_EQ(convert(), Result::Written);
  // The number 12 at offset 20 shows that the mark was skipped rather than read into the first
  // line.
  EXPECT_EQ(LoadLe32(&testutil::ReadBytes(dir.file("list.tkr"))[20]), 12u);
}

TEST_F(TkrListConverterTest, ListsOfMoreThan65535EntriesAreRefused) {
  // a.tkw is never written, so the refusal by count must come before any file is looked at; 65536
  // is the first count over the limit.
  for (const int entries : {65536, 100000}) {
    std::string text;
    for (int i = 0; i < entries; ++i)
      text += std::to_string(i) + " a.tkw\n";
    list(text);
    EXPECT_EQ(convert(), Result::Failed);
    EXPECT_EQ(log.lines().back(),
              "リストの項目が65535を超えています(" + std::to_string(entries) + "項目)\n処理を中断します。");
    EXPECT_FALSE(testutil::FileExists(dir.file("list.tkr")));
  }
}

// The message for a list that cannot be found ends with a newline and has full-width parentheses
// around the possible cause.
TEST_F(TkrListConverterTest, AMissingListIsReportedAsNotConvertible) {
  EXPECT_EQ(TkrListConverter().Convert(dir.file("none.txt").c_str()), Result::Failed);
  EXPECT_EQ(log.lines().back(),
            dir.file("none.txt") +
                " をロングファイル名に変換できませんでした\n（ファイルが存在しない可能性があります）\n");
}

// ArchivePathFor gives pack.tkr for pack.tkr, so writing the archive would destroy the list; the
// conversion fails instead and the list text stays the same.
TEST_F(TkrListConverterTest, AListNamedLikeItsArchiveIsNotOverwritten) {
  put("g.tkw", MakeTkwBytes({}));
  testutil::WriteText(dir.file("pack.tkr"), "1 g.tkw\n");
  EXPECT_EQ(TkrListConverter().Convert(dir.file("pack.tkr").c_str()), Result::Failed);
  EXPECT_EQ(testutil::ReadText(dir.file("pack.tkr")), "1 g.tkw\n");
}

TEST(TkrListConverterPaths, ArchiveNameReplacesTheExtension) {
  const std::string s(1, plat::kPathSeparator);
  // Only the last extension of the last path element is replaced, and ".tkr" is appended to a bare
  // name; a dot in a folder name is no extension, and a trailing dot counts as an empty one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {s + "a" + s + "list.txt", s + "a" + s + "list.tkr"}, {s + "a" + s + "list.v2.txt", s + "a" + s + "list.v2.tkr"},
      {s + "a" + s + "list", s + "a" + s + "list.tkr"},     {s + "a.b" + s + "list", s + "a.b" + s + "list.tkr"},
      {s + "a" + s + "list.", s + "a" + s + "list.tkr"},
  };
  for (const auto& [list, archive] : cases)
    EXPECT_EQ(TkrListConverter::ArchivePathFor(list), archive) << list;
}

// The archive appears under its name only when complete; a write that fails
// or stops removes its temporary file and leaves an earlier archive alone.
class TkrArchiveWriterTest : public TkrListConverterTest {
protected:
  // Inspect records each sound's layout when it is checked, and Write reads the files again later,
  // which the changed-sound case relies on.
  std::vector<TkrPackItem> items() {
    TkwBytesLayout layout;
    layout.channels = 2;
    layout.chunkSizes = {100, 100};
    put("a.tkw", MakeTkwBytes(layout));
    put("b.tkw", MakeTkwBytes({}));
    return {{1, TkwSoundFile::Inspect(dir.file("a.tkw"), 1)}, {2, TkwSoundFile::Inspect(dir.file("b.tkw"), 2)}};
  }
};

TEST_F(TkrArchiveWriterTest, ASoundChangedAfterItsCheckFailsTheWrite) {
  const auto packed = items();
  put("out.tkr", {'o', 'l', 'd'});
  TkwBytesLayout changed;
  changed.chunkSizes = {44};
  // b.tkw is replaced after Inspect by a sound with one different chunk, so its bytes no longer
  // match what was checked.
  put("b.tkw", MakeTkwBytes(changed));
  TkrArchiveWriter writer;
  EXPECT_EQ(writer.Write(dir.file("out.tkr"), packed, 2, ""), TkrArchiveWriter::Outcome::Failed);
  EXPECT_EQ(writer.LastFailure(), TkrArchiveWriter::Failure::WriteFailed);
  EXPECT_EQ(testutil::ReadBytes(dir.file("out.tkr")), (Bytes{'o', 'l', 'd'}));
  // No temporary file remains, and the old out.tkr keeps its three bytes.
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"a.tkw", "b.tkw", "out.tkr"}));
}

TEST_F(TkrArchiveWriterTest, AStopRequestDropsTheArchive) {
  const auto packed = items();
  // A stop flag that is already set before Write begins gives Stopped, and nothing is left behind,
  // not even a temporary file.
  std::atomic<bool> stop{true};
  TkrArchiveWriter writer;
  EXPECT_EQ(writer.Write(dir.file("out.tkr"), packed, 2, "", &stop), TkrArchiveWriter::Outcome::Stopped);
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"a.tkw", "b.tkw"}));
}

TEST_F(TkrArchiveWriterTest, AnArchiveThatCannotBeCreatedIsAFailure) {
  const auto packed = items();
  TkrArchiveWriter writer;
  // A path inside a folder that does not exist cannot be created, and this is reported as
  // CannotCreate rather than WriteFailed.
  const std::string target = dir.file("no folder") + plat::kPathSeparator + "out.tkr";
  EXPECT_EQ(writer.Write(target, packed, 2, ""), TkrArchiveWriter::Outcome::Failed);
  EXPECT_EQ(writer.LastFailure(), TkrArchiveWriter::Failure::CannotCreate);

  // Through the converter the failure is logged, not passed over.
  plat::makeDirectory(dir.file("list.tkr").c_str()); // a folder where the archive should go
  list("1 a.tkw\n");
  EXPECT_EQ(convert(), Result::Failed);
  EXPECT_NE(writer.LastError(), 0); // the system's reason is kept
  // ... with the system's reason.
  const std::string line = log.lines().back();
  const std::string start = dir.file("list.tkr") + " を作成できませんでした (";
  // The log line names the archive and then gives the system's reason in parentheses; the size
  // check makes sure that reason is not empty.
  EXPECT_EQ(line.rfind(start, 0), 0u) << line;
  EXPECT_GT(line.size(), start.size() + 2) << line;
  EXPECT_EQ(line.back(), ')') << line;
  // The folder named list.tkr stays as it was, and no temporary file is left.
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"a.tkw", "b.tkw", "list.tkr", "list.txt"}));
}

// Killed runs, runs at the same time, and paths near the 500-byte limit.
class TkrArchiveTemporaryTest : public TkrListConverterTest {
protected:
  // A list naming `copies` times one sound of `sectors` chunks of 512 KB.
  void bigJob(int copies, std::uint32_t sectors) {
    TkwBytesLayout layout;
    // Every chunk is 524288 bytes, so each copy adds sectors × 512 KB to the archive; 8 sectors
    // give the 4 MB per copy that the kill test uses.
    layout.length = sectors * 131072;
    layout.chunkSizes.assign(sectors, 524288);
    put("big.tkw", MakeTkwBytes(layout));
    std::string text;
    for (int i = 0; i < copies; ++i)
      text += std::to_string(i) + " big.tkw\n";
    list(text);
  }
};

TEST_F(TkrArchiveTemporaryTest, ATemporaryFileInUseIsLeftToItsWriter) {
  put("a.tkw", MakeTkwBytes({}));
  list("1 a.tkw\n");
  {
    RFile other;
    // Another holder of list.tkr.tmp, created and kept open while the conversion runs.
    ASSERT_TRUE(other.Open(dir.file("list.tkr.tmp").c_str(), RFile::kCreate));
    ASSERT_EQ(other.Write("busy", 4), 4u);
    EXPECT_EQ(convert(), Result::Failed);
    // The temporary name is the archive's name plus ".tmp", and finding it held is a busy failure,
    // not a reason to take the name over.
    EXPECT_EQ(log.lines().back(), dir.file("list.tkr") + " は、ほかの処理が作成中のため作成できません");
    EXPECT_EQ(other.Size(), 4) << "the other run's file is untouched";
  }
  EXPECT_FALSE(testutil::FileExists(dir.file("list.tkr")));
  // Once free, the same name is taken over.
  EXPECT_EQ(convert(), Result::Written);
  // After other is closed at the end of the block the conversion succeeds, and no temporary file
  // remains.
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"a.tkw", "list.tkr", "list.txt"}));
}

TEST_F(TkrArchiveTemporaryTest, NumberedLeftoversOfEarlierRunsAreRemoved) {
  put("a.tkw", MakeTkwBytes({}));
  list("1 a.tkw\n");
  put("list.tkr.1.tmp", Bytes(300, 0));        // killed before its header was written
  put("list.tkr.2.tmp", {'T', 'k', 'r', '.'}); // killed before its rename
  put("list.tkr.12.tmp", {});                  // killed before writing anything
  put("list.tkr.3.tmp", {'m', 'i', 'n', 'e'}); // someone else's
  put("list.tkr.x.tmp", Bytes(30, 0));
  put("other.tkr.1.tmp", Bytes(30, 0));
  // Removal depends on more than the name: list.tkr.3.tmp fits the numbered pattern but is kept
  // with its "mine" content, while list.tkr.x.tmp and other.tkr.1.tmp do not fit the pattern at
  // all.
  ASSERT_EQ(convert(), Result::Written);
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"a.tkw", "list.tkr", "list.tkr.3.tmp", "list.tkr.x.tmp", "list.txt",
                                                    "other.tkr.1.tmp"}));
}

#ifndef _WIN32
// A run killed while it writes leaves its temporary file; the next run of
// the list takes it over and leaves nothing behind.
TEST_F(TkrArchiveTemporaryTest, TheRunAfterAKillLeavesNoTemporaryFile) {
  const std::string temporary = dir.file("list.tkr.tmp");
  bool killedMidJob = false;
  // The job grows from 16 to 64 copies of 4 MB until a run is still writing when its temporary
  // file passes 8 MB, so a machine fast enough to finish first gets a bigger job.
  for (int copies = 16; !killedMidJob && copies <= 64; copies *= 2) {
    bigJob(copies, 8); // 4 MB a copy
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child converts and then leaves with _exit, which skips the atexit handlers and static
    // destructors that the forked test binary shares with the parent.
    if (child == 0) {
      TkrListConverter().Convert(dir.file("list.txt").c_str());
      ::_exit(0);
    }
    int status = 0;
    for (;;) {
      struct stat info {};
      // Polled every 500 microseconds; once 8 MB are on disk the child is mid-write, and SIGKILL
      // gives it no chance to remove its temporary file.
      if (::stat(temporary.c_str(), &info) == 0 && info.st_size >= 8 << 20) {
        ::kill(child, SIGKILL);
        break;
      }
      if (::waitpid(child, &status, WNOHANG) == child) break; // done before it could be killed
      ::usleep(500);
    }
    ::waitpid(child, &status, 0);
    // Only a death by SIGKILL counts; a finished run's archive is removed so that the next, larger
    // attempt starts from the same state.
    killedMidJob = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killedMidJob) plat::removeFile(dir.file("list.tkr").c_str());
  }
  ASSERT_TRUE(killedMidJob);
  ASSERT_TRUE(testutil::FileExists(temporary)) << "the kill left the temporary file";
  EXPECT_FALSE(testutil::FileExists(dir.file("list.tkr")));

  // The next run takes over the list.tkr.tmp that the killed run left and ends with no temporary
  // file.
  ASSERT_EQ(convert(), Result::Written);
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"big.tkw", "list.tkr", "list.txt"}));
}

// Builds a path of exactly length bytes by adding 200-byte folders until at most 250 bytes remain,
// then padding the file name with 'l': a 40-byte base and length 495 give folders ending at 442
// bytes and a 48-byte name before ".txt".
std::string fileOfLength(const std::string& base, std::size_t length, const std::string& extension) {
  std::string folder = base;
  while (length - folder.size() > 250) {
    folder += plat::kPathSeparator + std::string(200, 'd');
    plat::makeDirectory(folder.c_str());
  }
  return folder + plat::kPathSeparator + std::string(length - folder.size() - 1 - extension.size(), 'l') + extension;
}

// The temporary name is 4 bytes longer than the archive's: lists of 496 to
// 499 bytes fail cleanly, and the queue goes on with the next list.
TEST_F(TkrArchiveTemporaryTest, ListPathsWhoseTemporaryNameDoesNotFitFailAndTheQueueGoesOn) {
  put("a.tkw", MakeTkwBytes({}));
  const std::string good = dir.file("good.txt");
  testutil::WriteText(good, "1 " + dir.file("a.tkw") + "\n");
  // The archive path is as long as the list's, since ".txt" becomes ".tkr", and its temporary name
  // is 4 bytes longer: 495 gives a 499-byte temporary name that fits, while 496 gives 500, which
  // does not.
  for (std::size_t length = 495; length <= 499; ++length) {
    SCOPED_TRACE(length);
    const std::string longList = fileOfLength(dir.path(), length, ".txt");
    ASSERT_EQ(longList.size(), length);
    testutil::WriteText(longList, "1 " + dir.file("a.tkw") + "\n");
    // Removed each round, so that the good list's archive appearing afterwards proves the queue
    // reached it after the long list.
    plat::removeFile(dir.file("good.tkr").c_str());
    TkrConvertQueue queue({longList, good}, "");
    queue.Run();
    EXPECT_TRUE(queue.Done());
    EXPECT_TRUE(testutil::FileExists(dir.file("good.tkr")));
    const std::string archive = TkrListConverter::ArchivePathFor(longList);
    // Neither the archive nor its temporary name appears for a list that failed.
    EXPECT_EQ(testutil::FileExists(archive), length == 495);
    EXPECT_FALSE(testutil::FileExists(archive + ".tmp"));
    EXPECT_EQ(queue.Failures(), length == 495 ? 0 : 1);
    if (length > 495) {
      // The line is cut to 499 bytes; the reason comes first, so it stays.
      const std::string reason = "パスが長すぎるため、次のTkrファイルを作成できません : ";
      const auto lines = log.lines();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // Only the first 100 bytes of the archive path are compared, since the logged line is cut
        // to 499 bytes.
        return line.rfind(reason + archive.substr(0, 100), 0) == 0;
      }));
    }
  }
}
// A pipe with no writer would hold an open forever: as a list it cannot be
// read, as a named sound it is no .tkw file, and the conversion returns.
TEST_F(TkrArchiveTemporaryTest, PipesAreRefusedWithoutWaiting) {
  put("a.tkw", MakeTkwBytes({}));
  // A FIFO with no writer: a blocking open for reading would wait, so the conversion returning at
  // all shows that the pipe is refused without waiting.
  ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(TkrListConverter().Convert(dir.file("pipe.txt").c_str()), Result::Failed);
  EXPECT_EQ(log.lines().back(), dir.file("pipe.txt") + " を読み込めませんでした");
  ASSERT_EQ(::mkfifo(dir.file("pipe.tkw").c_str(), 0600), 0);
  list("1 a.tkw\n2 pipe.tkw\n");
  EXPECT_EQ(convert(), Result::Failed);
  // As a named sound the pipe is refused like any file that is not a .tkw, after the list's first
  // line was accepted.
  EXPECT_EQ(log.lines().back(), "2行目に記述されているファイルは、Tkwファイルではありません");
}
#endif

} // namespace
