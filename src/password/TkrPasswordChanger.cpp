/*
 * Rewrites the password check word of archives in place. ProcessAll checks the new password once,
 * turns each dropped path into its long form and calls Process for it. Process sorts out missing
 * paths, folders and special files, then opens the archive read-write and validates its header.
 * When the header already has a password, it asks prompt_ for the old one. It then writes back
 * only the header with a check word built from the archive's total length and the new password.
 * Each step is reported through log_, and a cancelled prompt ends ProcessAll.
 */
#include "password/TkrPasswordChanger.h"

#include "format/TkrHeader.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "support/Exceptions.h"
#include "support/RFile.h"
#include "support/RString.h"

namespace {

// A file smaller than this is refused before any header bytes are trusted.
constexpr std::int64_t kMinimumArchiveSize = 64;

enum class Kind { Missing, Folder, Archive, Other };

// A device or pipe is there, but it is no archive (nor can it be rewritten).
Kind kindOf(const std::string& path) {
  plat::FindEntry entry;
  if (plat::findFile(path.c_str(), &entry) != plat::FindResult::Found) return Kind::Missing;
  if (entry.isDirectory) return Kind::Folder;
  return entry.isSpecial ? Kind::Other : Kind::Archive;
}

} // namespace

TkrPasswordChanger::TkrPasswordChanger(std::string_view newPassword, OldPasswordPrompt prompt, LogLine log)
    : newPassword_(newPassword), prompt_(std::move(prompt)), log_(std::move(log)) {}

void TkrPasswordChanger::ShowWrongPassword() { plat::messageBox("パスワードが違います", kCaption); }

bool TkrPasswordChanger::ProcessAll(const std::vector<std::string>& paths) {
  // A password can be changed but never removed.
  if (newPassword_.empty()) {
    plat::messageBox("パスワードが設定されてないとまずいっしょ（笑）", kCaption);
    return false;
  }
  if (newPassword_.size() > kMaxPasswordLength) {
    plat::messageBox(kTooLong, kCaption);
    return false;
  }
  bool allChanged = true;
  for (const std::string& dropped : paths) {
    RString longPath;
    std::string path = dropped;
    // When the path cannot be copied into an RString (CopyStringError), the path as dropped is
    // used unchanged.
    try {
      longPath.Assign(dropped.c_str());
      longPath.ToLongPathName(LongNameRule::MissingIsSuccess);
      path = longPath.c_str();
    } catch (const CopyStringError&) {
    }
    const Result result = Process(path);
    if (result == Result::Cancelled) {
      log_("パスワードの変更を中断しました");
      return false;
    }
    // After one archive fails, allChanged stays false, but the archives after it are still
    // processed.
    allChanged = allChanged && result == Result::Changed;
  }
  return allChanged;
}

TkrPasswordChanger::Result TkrPasswordChanger::Process(const std::string& path) {
  log_((path + " を処理します").c_str());
  // This check comes before any file access, so a path the buffers cannot hold leaves the archive
  // untouched.
  if (path.size() >= RString::kCapacity) {
    log_("そのファイルはパスが長すぎるため処理できません");
    return Result::PathTooLong;
  }
  const Kind kind = kindOf(path);
  if (kind == Kind::Missing) {
    log_("そのファイルは存在しません");
    return Result::NotFound;
  }
  if (kind == Kind::Folder) {
    log_(kIsFolder);
    return Result::Folder;
  }
  if (kind == Kind::Other) {
    log_("そのファイルはTkrファイルではありません");
    return Result::NotTkrFile;
  }
  RFile file;
  if (!file.Open(path.c_str(), RFile::kReadWrite)) {
    log_("そのファイルに書き込めません");
    return Result::WriteFailed;
  }
  unsigned char bytes[TkrHeader::kSize] = {};
  const std::int64_t size = file.Size();
  // A file below kMinimumArchiveSize is not read, so bytes stays zeroed, readHeader is false and
  // the check below refuses it.
  const bool readHeader = size >= kMinimumArchiveSize && file.Read(bytes, sizeof bytes) == sizeof bytes;
  TkrHeader header = TkrHeader::Load(bytes);
  // A totalLength larger than the file means that the header does not describe this file.
  if (!readHeader || !header.HasMagic() || header.totalLength > size) {
    log_("そのファイルはTkrファイルではありません");
    return Result::NotTkrFile;
  }
  if (header.HasPassword()) {
    // The old password is checked against the header as loaded, before the new check word replaces
    // it.
    const auto isRight = [&header](std::string_view old) { return header.Accepts(old); };
    if (!prompt_ || !prompt_(path, isRight)) return Result::Cancelled;
  }
  // Only checkWord changes; totalLength is kept, so the word ties the new password to the same
  // length the old one was checked with.
  header.checkWord = TkrHeader::CheckWord(header.totalLength, newPassword_);
  header.Store(bytes);
  // The read moved the position past the header, so the seek back to 0 is needed to write the
  // header over its own bytes.
  if (file.Seek(0) != 0 || file.Write(bytes, sizeof bytes) != sizeof bytes) {
    log_("パスワードを書き込めませんでした");
    return Result::WriteFailed;
  }
  file.Close();
  log_("パスワードは正常にセットされました");
  return Result::Changed;
}
