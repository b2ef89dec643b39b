// TkrPassword for the command line: gives archives a new password.
#include "cli/ExitStatus.h"
#include "cli/OptionParser.h"
#include "cli/Reporter.h"
#include "password/TkrPasswordChanger.h"
#include "platform/Terminal.h"
#include "support/Exceptions.h"
#include "support/RString.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Shown by the option parser as the help text, together with kNotes.
constexpr const char* kSummary =
    "Gives each archive the new password; only the password check word in the archive's header changes. "
    "For an archive that already has a password the old one is needed: it is taken from --old, or asked "
    "on the terminal without echo. A password can be changed but not removed.";
constexpr const char* kNotes = "The password is a check word, not encryption: the archive keeps a 32-bit word\n"
                               "computed from its length and the password's bytes, and the sounds are stored\n"
                               "unchanged: anyone with the file can read them. Different passwords can give\n"
                               "the same word and then open the same archive (for example \"c\" and \"!!\"). A\n"
                               "new password has at most 254 characters; a longer one is refused, never cut.\n"
                               "Old passwords are used whole, whatever their length.";
// After this many wrong answers on the terminal, AskOldPassword reports the archive and returns
// false with wrongOption unset, so main treats it as giving up and stops the run.
constexpr int kTerminalTries = 3;
constexpr const char* kWrongPassword = "パスワードが違います";

// An unset optional means that the option was absent, which is not the same as an empty value
// given.
struct Options {
  std::optional<std::string> newPassword;
  std::optional<std::string> oldPassword;
};

// The old password of one archive from the option (one try), else from the
// terminal (a few tries). `wrongOption` tells a wrong --old from giving up.
bool AskOldPassword(const Options& options, cli::Reporter& reporter, const std::string& path,
                    const std::function<bool(std::string_view)>& isRight, bool& wrongOption) {
  // The same --old value is tried once for each protected archive; a wrong one fails only that
  // archive, through wrongOption.
  if (options.oldPassword) {
    if (isRight(*options.oldPassword)) return true;
    wrongOption = true;
    return false;
  }
  const std::string prompt = "ファイル名:  " + path + "\n旧パスワードを入力して下さい: ";
  for (int attempt = 0; attempt < kTerminalTries; ++attempt) {
    std::string typed;
    // A false from readHiddenLine counts as giving up, and no wrong-password line is printed.
    if (!plat::readHiddenLine(prompt.c_str(), typed)) return false;
    if (isRight(typed)) return true;
    std::fprintf(stderr, "%s\n", kWrongPassword);
  }
  // The archive is named here because main reports only a wrong --old itself when the result is
  // Cancelled.
  reporter.Error(path, std::string(kWrongPassword) + " (" + std::to_string(kTerminalTries) + " tries)");
  return false;
}

// The reason text for each failed result; Changed and Cancelled are handled in main and fall to
// the empty default.
std::string ReasonOf(TkrPasswordChanger::Result result) {
  switch (result) {
  case TkrPasswordChanger::Result::NotFound: return "そのファイルは存在しません";
  case TkrPasswordChanger::Result::Folder: return TkrPasswordChanger::kIsFolder;
  case TkrPasswordChanger::Result::NotTkrFile: return "そのファイルはTkrファイルではありません";
  case TkrPasswordChanger::Result::WriteFailed: return "パスワードを書き込めませんでした";
  default: return {};
  }
}

// The long form of the path, or the path as given when RString cannot hold a copy of it.
std::string LongPath(const std::string& given) {
  try {
    RString path(given.c_str());
    path.ToLongPathName(LongNameRule::MissingIsSuccess);
    return path.c_str();
  } catch (const CopyStringError&) {
    return given;
  }
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  cli::OptionParser parser("TkrPassword", "[options] --new PASSWORD ARCHIVE...", kSummary);
  parser
      .Value('n', "new", "PASSWORD",
             "the new password (required, not empty; at most 254 characters, longer ones are refused)",
             [&options](const std::string& value) {
               // A repeated --new overwrites the earlier value, so the last one counts.
               options.newPassword = value;
               return std::string();
             })
      .Value(
          0, "old", "PASSWORD", "the old password of protected archives",
          [&options](const std::string& value) {
            options.oldPassword = value;
            return std::string();
          },
          "asked on the terminal");
  parser.SetNotes(kNotes);
  parser.SetExitStatuses({{0, "every archive got the new password"},
                          {1, "some archive did not (each is named on standard error with the reason)"},
                          {2, "the command line cannot be used"},
                          {130, "stopped by Ctrl-C"}});
  const auto parsed = parser.Parse(argc, argv);
  // Any result but Run (help, or a bad option) ends here with the status that Finish gives.
  if (parsed != cli::OptionParser::Result::Run) return parser.Finish(parsed);
  // The new password is checked here once for all archives, which is why the loop calls Process
  // rather than ProcessAll.
  if (!options.newPassword) return parser.UsageError("no new password given (--new PASSWORD)");
  // A password can be changed but never removed.
  if (options.newPassword->empty()) return parser.UsageError("パスワードが設定されてないとまずいっしょ（笑）");
  // Refused, never cut: as in the window.
  if (options.newPassword->size() > TkrPasswordChanger::kMaxPasswordLength)
    return parser.UsageError(std::string(TkrPasswordChanger::kTooLong) + " (" +
                             std::to_string(options.newPassword->size()) + " given)");
  // Without operands nothing would be processed, so this is a usage error and not a success.
  if (parser.Operands().empty()) return parser.UsageError("no archive given");

  cli::Reporter reporter("TkrPassword");
  reporter.SetVerbosity(parser.verbosity());
  // This flag is shared by reference with AskOldPassword through the prompt lambda; it is reset
  // before each archive so that the Cancelled result is read for that archive alone.
  bool wrongOption = false;
  TkrPasswordChanger changer(
      *options.newPassword,
      [&](const std::string& path, const std::function<bool(std::string_view)>& isRight) {
        return AskOldPassword(options, reporter, path, isRight, wrongOption);
      },
      [&reporter](const char* line) { reporter.Info(line); });

  int failures = 0;
  for (const std::string& given : parser.Operands()) {
    // This is checked on the given text before LongPath. The error shows only the first 60 bytes
    // followed by "..."; for example, a 700-byte path reads "the path is 700 bytes long; at most
    // kCapacity - 1 fit".
    if (given.size() >= RString::kCapacity) {
      reporter.Error(given.substr(0, 60) + "...", "the path is " + std::to_string(given.size()) +
                                                      " bytes long; at most " + std::to_string(RString::kCapacity - 1) +
                                                      " fit");
      ++failures;
      continue;
    }
    const std::string path = LongPath(given);
    wrongOption = false;
    const TkrPasswordChanger::Result result = changer.Process(path);
    if (result == TkrPasswordChanger::Result::Changed) continue;
    ++failures;
    // A Cancelled result has two causes: a wrong --old, which sets wrongOption, or a prompt given
    // up on, which does not.
    if (result != TkrPasswordChanger::Result::Cancelled) {
      reporter.Error(path, ReasonOf(result));
    } else if (wrongOption) {
      // A wrong --old fails this archive only.
      reporter.Error(path, std::string(kWrongPassword) + " (--old)");
    } else {
      // Giving up on one question ends the rest, as cancelling the window does.
      reporter.Info("パスワードの変更を中断しました");
      // The remaining operands are skipped; this archive was already counted, so the exit status
      // is kExitFileFailed.
      break;
    }
  }
  // Failures are only counted for the status; each has already been reported on its own line.
  return failures > 0 ? cli::kExitFileFailed : cli::kExitSuccess;
}
