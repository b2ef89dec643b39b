/*
 * Turns a list file into a .tkr archive next to it. Convert first turns the given name into its
 * long form. ConvertLongPath then loads the entries, resolves them against the list's folder,
 * inspects each sound and hands the items to TkrArchiveWriter. Problems in the list or its sounds
 * arrive as exceptions carrying a line number, and each is logged before the call returns Failed.
 * A stop request is checked between sounds and again before writing.
 */
#include "converter/TkrListConverter.h"

#include "converter/TkrArchiveWriter.h"
#include "format/TkrListFile.h"
#include "platform/Files.h"
#include "support/Exceptions.h"
#include "support/LogWriter.h"
#include "support/RString.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>

namespace {

constexpr const char* kNoLongName =
    "%s をロングファイル名に変換できませんでした\n（ファイルが存在しない可能性があります）\n";
constexpr const char* kCannotRead = "%s を読み込めませんでした";
constexpr const char* kTooManyEntries = "リストの項目が65535を超えています(%d項目)\n処理を中断します。";
constexpr const char* kListIsArchive = "%s はTkrファイルの出力先と同じ名前なので、処理を中断します。";
constexpr const char* kWritten = "%s を作成しました";
constexpr const char* kStopped = "%s の作成を中止しました";
// Codec 1 files ("Tkw@") cannot be packed; the next line says what to do.
constexpr const char* kCodecOneHint =
    "コーデック1のファイルはアーカイブに入れられません。コーデック2か3でエンコードし直して下さい (tkwEncoder -c 2)";
constexpr const char* kOutOfMemory = "%s を作成するためのメモリが足りません";

// Only CannotCreate adds the system's reason from LastError; WriteFailed, and any kind without a
// case, fall to the plain write-failure message.
void logWriteFailure(const TkrArchiveWriter& writer, const std::string& archivePath) {
  switch (writer.LastFailure()) {
  case TkrArchiveWriter::Failure::TooLarge: WriteLog("%s は4GBを超えるため作成できません", archivePath.c_str()); break;
  case TkrArchiveWriter::Failure::CannotCreate:
    // The system's reason: no access, no such folder, a read-only volume...
    WriteLog("%s を作成できませんでした (%s)", archivePath.c_str(), plat::errorText(writer.LastError()).c_str());
    break;
  case TkrArchiveWriter::Failure::PathTooLong:
    // The reason first: a path this long fills the line.
    WriteLog("パスが長すぎるため、次のTkrファイルを作成できません : %s", archivePath.c_str());
    break;
  case TkrArchiveWriter::Failure::InUse:
    WriteLog("%s は、ほかの処理が作成中のため作成できません", archivePath.c_str());
    break;
  default: WriteLog("%s の書き込みに失敗しました", archivePath.c_str()); break;
  }
}

// The reason a refused line gets in place of "the file does not exist",
// which stays the text for a name found nowhere.
const char* badLineReason(const TkrListEntry& entry) {
  switch (entry.problem) {
  case TkrListProblem::TooLong: return "行が254文字を超えています";
  case TkrListProblem::NulByte: return "行がNUL文字を含んでいます";
  case TkrListProblem::NoNumber: return "行の先頭に番号がありません";
  case TkrListProblem::Negative: return "番号が負の数です";
  case TkrListProblem::OutOfRange: return "番号が32ビットの範囲を超えています";
  case TkrListProblem::TooMany: return "リストの項目が65535を超えています";
  case TkrListProblem::None: break;
  }
  // With no problem flagged, an entry with no name after its number is told apart from one whose
  // file was not found.
  return entry.name.empty() ? "番号の後にファイル名がありません" : "ファイルが存在しません";
}

// The first entry carrying the failing line supplies the reason; a line that no entry carries gets
// the not-found text.
void logBadLine(const std::vector<TkrListEntry>& entries, std::int32_t line) {
  for (const TkrListEntry& entry : entries) {
    if (entry.line != line) continue;
    WriteLog("%d行目に不正な記述があります(%s)\n処理を中断します。", line, badLineReason(entry));
    return;
  }
  WriteLog("%d行目に不正な記述があります(ファイルが存在しません)\n処理を中断します。", line);
}

void throwOverlaps(const std::vector<TkrListEntry>& entries) {
  std::unordered_map<std::uint32_t, std::int32_t> seen;
  seen.reserve(entries.size());
  for (const TkrListEntry& entry : entries) {
    if (!seen.emplace(entry.number, entry.line).second) {
      PC_OverlapNumber overlap;
      overlap.line = entry.line;
      throw overlap;
    }
  }
}

} // namespace

// The last extension of the file name becomes .tkr, or .tkr is appended when there is none:
// "dir/x.txt" gives "dir/x.tkr", and "a.b/list" gives "a.b/list.tkr".
std::string TkrListConverter::ArchivePathFor(const std::string& listPath) {
  const char* separator = FindLastSeparator(listPath.c_str());
  const std::size_t nameStart = separator ? static_cast<std::size_t>(separator - listPath.c_str()) + 1 : 0;
  const std::size_t dot = listPath.rfind('.');
  // A dot in a folder name is not the file's extension.
  if (dot == std::string::npos || dot < nameStart) return listPath + ".tkr";
  return listPath.substr(0, dot) + ".tkr";
}

TkrListConverter::Result TkrListConverter::Convert(const char* listPath) const {
  RString longPath;
  bool converted = false;
  try {
    longPath.Assign(listPath);
    // A failed conversion and a CopyStringError from copying the name are reported the same way;
    // listPath may be null.
    converted = longPath.ToLongPathName(LongNameRule::MissingIsFailure);
  } catch (const CopyStringError&) {
  }
  if (!converted) {
    WriteLog(kNoLongName, listPath ? listPath : "");
    return Result::Failed;
  }
  try {
    return ConvertLongPath(longPath.c_str());
  } catch (const std::bad_alloc&) {
    // Running out of memory anywhere in the conversion lands here and is named by the archive
    // being built.
    WriteLog(kOutOfMemory, ArchivePathFor(longPath.c_str()).c_str());
    return Result::Failed;
  }
}

TkrListConverter::Result TkrListConverter::ConvertLongPath(const std::string& listPath) const {
  const std::string archivePath = ArchivePathFor(listPath);
  // A list already named "x.tkr" maps to itself, and writing the archive would replace the list.
  if (archivePath == listPath) {
    WriteLog(kListIsArchive, listPath.c_str());
    return Result::Failed;
  }
  std::vector<TkrListEntry> entries;
  std::size_t entryCount = 0;
  if (!TkrListFile::Load(listPath.c_str(), entries, &entryCount)) {
    WriteLog(kCannotRead, listPath.c_str());
    return Result::Failed;
  }
  if (entryCount > kMaxEntries) {
    // The count is clamped to INT32_MAX so that it fits the message's %d.
    WriteLog(kTooManyEntries, static_cast<int>(std::min<std::size_t>(entryCount, INT32_MAX)));
    return Result::Failed;
  }
  try {
    // Resolution, the duplicate check and inspection report problems by throwing the PC_
    // exceptions caught below.
    TkrListFile::Resolve(entries, TkrListFile::Directory(listPath.c_str()));
    throwOverlaps(entries);
    std::vector<TkrPackItem> items;
    items.reserve(entries.size());
    for (const TkrListEntry& entry : entries) {
      // A stop ends the loop early; the switch then reports Stopped without writing anything.
      if (Stopped()) break;
      TkrPackItem item{entry.number, TkwSoundFile::Inspect(entry.path, entry.line)};
      // Every sound must share the first sound's codec version, because the writer is given a
      // single version for the whole archive.
      if (!items.empty() && item.sound.CodecVersion() != items.front().sound.CodecVersion()) {
        PC_NotSameVersion mismatch;
        mismatch.line = entry.line;
        throw mismatch;
      }
      items.push_back(std::move(item));
    }
    TkrArchiveWriter writer;
    const std::uint32_t codecVersion =
        items.empty() ? TkrArchiveWriter::kDefaultCodecVersion : items.front().sound.CodecVersion();
    switch (Stopped() ? TkrArchiveWriter::Outcome::Stopped
                      : writer.Write(archivePath, items, codecVersion, password_, stop_)) {
    case TkrArchiveWriter::Outcome::Written: WriteLog(kWritten, archivePath.c_str()); return Result::Written;
    case TkrArchiveWriter::Outcome::Stopped: WriteLog(kStopped, archivePath.c_str()); return Result::Stopped;
    case TkrArchiveWriter::Outcome::Failed: break;
    }
    logWriteFailure(writer, archivePath);
  } catch (const PC_BadFormat& error) {
    logBadLine(entries, error.line);
  } catch (const PC_OverlapNumber& error) {
    WriteLog("%d行目に、重なった番号が割り振られています", error.line);
  } catch (const PC_NotTkwFile& error) {
    WriteLog("%d行目に記述されているファイルは、Tkwファイルではありません", error.line);
  } catch (const PC_OldTkwFile& error) {
    WriteLog("%d行目に記述されているファイルは、旧フォーマットのTkwファイルです", error.line);
    // An old-format file gets a second line with the re-encoding hint.
    WriteLog(kCodecOneHint);
  } catch (const PC_NotSameVersion& error) {
    WriteLog("%d行目に、それまでとことなったバージョンの\nファイルが記述されています", error.line);
  }
  return Result::Failed;
}
