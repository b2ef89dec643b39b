// tkwdec: decodes a sound to a 16-bit PCM wave file through the library's
// public interface.
//
//   tkwdec [--stream] [--compare original.wav] input.tkw output.wav|-
//   tkwdec [--stream] [-p P] archive.tkr --number N output.wav|-
//   tkwdec [--stream] [-p P] archive.tkr --all output-folder
//   tkwdec [-p P] archive.tkr --list
//
// INPUT - reads the sound or archive from standard input.
//
// The steps are kept apart so that other inputs and checks can join them:
// options, opening a decode handle, and a decode loop that hands every block
// of frames to the consumers (the wave writer).
#include "WaveComparison.h"
#include "WaveOutputFile.h"
#include "cli/ExitStatus.h"
#include "cli/OptionParser.h"
#include "cli/OutputFile.h"
#include "cli/Reporter.h"
#include "cli/TempFolder.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "tkwDec32.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kSummary =
    "Decodes a .tkw sound, or sounds of a .tkr archive, to 16-bit PCM wave files. INPUT - reads the sound "
    "or the archive from standard input (it is kept aside first, up to 4 GiB, since decoding moves about in "
    "it). OUTPUT - writes the wave to standard output (information then goes to standard error). A device "
    "or a named pipe as OUTPUT is written directly; a regular file appears only once it is complete. An "
    "output that is one of the inputs is refused.";
constexpr const char* kNotes = "Examples:\n"
                               "  tkwdec sound.tkw sound.wav\n"
                               "  tkwdec sound.tkw - | aplay\n"
                               "  curl -s URL/sound.tkw | tkwdec - sound.wav\n"
                               "  tkwdec --compare original.wav sound.tkw decoded.wav\n"
                               "  tkwdec -p secret archive.tkr --number 7 seven.wav\n"
                               "  tkwdec -p secret archive.tkr --all folder\n"
                               "  tkwdec -p secret archive.tkr --list";

// AddOptions' callbacks fill these first, then SortOperands fills them. main sets shownInput
// later, after input may have been replaced by the path of the copy kept from standard input.
struct Options {
  bool stream = false; // decode on demand instead of a sector at a time
  std::string compare; // the original wave file, when given
  // Archive input: one numbered sound, every sound, or the numbers only.
  std::optional<uint32_t> number;
  bool all = false;
  bool list = false;
  std::optional<std::string> password;
  std::string input;
  std::string shownInput; // what messages call the input: "standard input" for -
  std::string output;
};

// Registers the options; the operands are sorted by SortOperands.
void AddOptions(cli::OptionParser& parser, Options& options) {
  // Each Value callback returns the empty text when the value is accepted, and otherwise the text
  // of the problem.
  parser
      .Value('p', "password", "TEXT", "the archive's password",
             [&options](const std::string& value) {
               options.password = value;
               return std::string();
             })
      .Text('o', "output", "FILE", "the wave file (instead of the last operand); - for standard output", options.output)
      .Value(0, "number", "N", "decode the archive's sound of that number",
             [&options](const std::string& text) -> std::string {
               char* end = nullptr;
               const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
               // strtoull would accept a leading space or sign and wrap a negative number, so the
               // first character must be a digit. *end rejects trailing text, and the bound keeps
               // 32 bits: "4294967296" and "7x" are refused, while "007" gives 7.
               if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || value > 0xFFFFFFFFull)
                 return "'" + text + "' is not a sound number (0 to 4294967295)";
               options.number = static_cast<uint32_t>(value);
               return {};
             })
      .Switch(0, "all", "decode every sound of the archive to FOLDER/NUMBER.wav", options.all)
      .Switch(0, "list", "print the archive's sound numbers, one a line, in ascending order", options.list)
      .Switch(0, "stream", "decode on demand instead of a sector at a time", options.stream)
      .Text(0, "compare", "WAVE", "also compare with the original: SNR, largest sample error, compression ratio",
            options.compare);
  parser.SetNotes(kNotes);
  parser.SetExitStatuses({{0, "every sound was decoded"},
                          {1, "some input or output failed (named on standard error with the reason)"},
                          {2, "the command line cannot be used"},
                          {130, "stopped by Ctrl-C"}});
}

std::string SortOperands(const std::vector<std::string>& operands, Options& options) {
  // Counts the archive modes chosen; zero means the input is a single .tkw sound.
  const int archiveModes = (options.number ? 1 : 0) + (options.all ? 1 : 0) + (options.list ? 1 : 0);
  if (archiveModes > 1) return "--number, --all and --list exclude each other";
  if (archiveModes == 1 && !options.compare.empty()) return "--compare works with a .tkw input only";
  if (options.compare == "-") return "--compare reads a wave file, not standard input";
  std::vector<std::string> rest = operands;
  if (rest.empty()) return "no input given";
  options.input = rest.front();
  rest.erase(rest.begin());
  // --list takes only the archive operand, so an output given either by -o or as an operand is a
  // usage problem.
  if (options.list) {
    if (!rest.empty() || !options.output.empty()) return "--list writes no file";
    return {};
  }
  // An output given by -o takes precedence: the remaining operand then stays in rest and is
  // reported as one too many.
  if (!rest.empty() && options.output.empty()) {
    options.output = rest.front();
    rest.erase(rest.begin());
  }
  if (!rest.empty()) return "too many operands: " + rest.front();
  if (options.output.empty())
    return options.all ? "no output folder given" : "no output file given (- for standard output)";
  // Every sound of --all gets its own file under the folder, so standard output cannot hold them.
  if (options.all && options.output == "-") return "--all writes files into a folder, not to standard output";
  return {};
}

// Maps the library's statuses to short texts, and any other status reads "failed". WithStatus
// appends the number so that unlisted statuses can still be told apart.
const char* StatusText(int32_t status) {
  switch (status) {
  case TKW_ERR_NULL_ARGUMENT: return "missing argument";
  case TKW_ERR_FILE_NOT_FOUND: return "no such file";
  case TKW_ERR_BAD_FORMAT: return "not a valid .tkw file";
  case TKW_ERR_PATH_TOO_LONG: return "path too long";
  case TKR_ERR_NO_SOUND: return "no sound of that number";
  case TKR_ERR_BAD_PASSWORD: return "wrong password";
  default: return "failed";
  }
}

std::string WithStatus(const char* text, int32_t status) {
  return std::string(text) + " (status " + std::to_string(status) + ")";
}

struct SoundInfo {
  uint32_t length = 0;
  TkwWaveFormat format{};
  int32_t sectors = 0;
};

// Prints the length, rate, channels and sectors of an opened sound. The duration is length divided
// by rate, so 44100 frames at 22050 Hz print 2.000 s, and a zero rate prints 0.000 instead of
// dividing by zero.
SoundInfo Describe(TkwDecodeHandle* handle, cli::Reporter& reporter) {
  SoundInfo info;
  tkwDecodeGetLength(handle, &info.length);
  tkwDecodeGetFormat(handle, &info.format);
  tkwDecodeGetNumSector(handle, &info.sectors);
  char line[200];
  std::snprintf(line, sizeof line, "length: %u frames (%.3f s), rate: %u Hz, channels: %u, sectors: %d", info.length,
                info.format.samplesPerSec ? static_cast<double>(info.length) / info.format.samplesPerSec : 0.0,
                info.format.samplesPerSec, info.format.channels, info.sectors);
  reporter.Info(line);
  return info;
}

using FrameConsumer = std::function<bool(const int16_t* samples, uint32_t frames)>;

// The outcome of DecodeAll; StatusOf turns Stopped into the Ctrl-C exit status, Failed into the
// file-failure status and Done into success.
enum class Decoded { Done, Failed, Stopped };

// Reads the whole sound once, in blocks, and hands each block to the consumer.
Decoded DecodeAll(TkwDecodeHandle* handle, const SoundInfo& info, const std::string& name, cli::Reporter& reporter,
                  const FrameConsumer& consume) {
  // The buffer holds a block's frames times the channel count, so a stereo sound needs 32768 int16
  // values per block.
  constexpr uint32_t kBlockFrames = 16384;
  std::vector<int16_t> block(std::size_t{kBlockFrames} * info.format.channels);
  uint32_t left = info.length;
  while (left > 0) {
    // Checked before each block, so Ctrl-C takes effect within one block's decoding time.
    if (plat::interruptRequested()) return Decoded::Stopped;
    const uint32_t want = left < kBlockFrames ? left : kBlockFrames;
    uint32_t got = 0;
    const int32_t status = tkwDecodeRead(handle, block.data(), want, &got);
    // The loop expects exactly length frames, so a short block fails even with TKW_END_OF_SOUND. A
    // sound of 20000 frames asks for 16384 frames and then for 3616.
    if ((status != TKW_OK && status != TKW_END_OF_SOUND) || got != want) {
      reporter.Error(name, WithStatus("read failed", status));
      return Decoded::Failed;
    }
    // The consumer has already reported its own error, so none is printed here.
    if (!consume(block.data(), got)) return Decoded::Failed;
    left -= got;
  }
  return Decoded::Done;
}

int StatusOf(Decoded decoded) {
  return decoded == Decoded::Stopped  ? cli::kExitStopped
         : decoded == Decoded::Failed ? cli::kExitFileFailed
                                      : cli::kExitSuccess;
}

// Decodes one opened sound to a wave output; the exit status. The comparison,
// when given, sees every block on the way.
int DecodeToWave(TkwDecodeHandle* handle, const std::string& name, const std::string& output, bool stream,
                 cli::Reporter& reporter, WaveComparison* comparison = nullptr, const std::string& comparePath = {}) {
  const SoundInfo info = Describe(handle, reporter);
  // The comparison opens before the wave, so a problem with the original is reported before
  // WaveOutputFile::Open is ever called.
  if (comparison && !comparison->Open(comparePath, info.format.channels, info.length)) {
    reporter.Error(comparePath, comparison->error());
    return cli::kExitFileFailed;
  }
  // The frame count is given up front, before any sample is written.
  WaveOutputFile wav(output, info.format.channels, info.format.samplesPerSec, info.length);
  if (!wav.Open()) {
    reporter.Error(wav.shownName(), wav.error());
    return cli::kExitFileFailed;
  }
  // The clock starts after both files are open, so the reported speed covers decoding and writing
  // only.
  const auto start = std::chrono::steady_clock::now();
  const Decoded decoded = DecodeAll(handle, info, name, reporter, [&](const int16_t* samples, uint32_t frames) {
    if (comparison && !comparison->Compare(samples, frames)) {
      reporter.Error(comparePath, comparison->error());
      return false;
    }
    if (wav.Write(samples, frames)) return true;
    reporter.Error(wav.shownName(), wav.error());
    return false;
  });
  // On a stop or failure, Finish is not called and the status is returned at once.
  if (decoded != Decoded::Done) return StatusOf(decoded);
  if (!wav.Finish()) {
    reporter.Error(wav.shownName(), wav.error());
    return cli::kExitFileFailed;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The real-time factor is audio seconds over elapsed seconds: 441000 frames at 44100 Hz decoded
  // in 0.5 s print 20x.
  const double audio = info.format.samplesPerSec ? static_cast<double>(info.length) / info.format.samplesPerSec : 0;
  char line[600];
  std::snprintf(line, sizeof line, "decoded %u frames in %.3f s (%s mode, %.0fx real time) to %s", info.length, seconds,
                stream ? "on-demand" : "sector", seconds > 0 ? audio / seconds : 0.0, wav.shownName().c_str());
  reporter.Info(line);
  return cli::kExitSuccess;
}

int Run(const Options& options, cli::Reporter& reporter) {
  TkwDecodeHandle* handle = nullptr;
  // TKW_OPEN_STREAM asks the library to decode on demand; 0 decodes a sector at a time.
  const int32_t status = tkwDecodeOpen(&handle, options.input.c_str(), options.stream ? TKW_OPEN_STREAM : 0);
  if (status != TKW_OK) {
    reporter.Error(options.shownInput, WithStatus(StatusText(status), status));
    return cli::kExitFileFailed;
  }
  // The comparison exists only with --compare; &*comparison hands DecodeToWave a pointer into the
  // optional.
  std::optional<WaveComparison> comparison;
  if (!options.compare.empty()) comparison.emplace();
  const int result = DecodeToWave(handle, options.shownInput, options.output, options.stream, reporter,
                                  comparison ? &*comparison : nullptr, options.compare);
  // The handle is closed whatever DecodeToWave returned; the size check below reopens the file
  // with stdio.
  tkwDecodeClose(handle);
  // The comparison summary is printed only after a successful decode with --compare.
  if (result != cli::kExitSuccess || !comparison) return result;
  // For standard input, options.input already names the copy that was kept aside, so its size is
  // measured. When the file cannot be opened or measured, tkwSize stays -1 and both ratios print
  // 0.
  std::FILE* tkw = std::fopen(options.input.c_str(), "rb");
  long tkwSize = -1;
  if (tkw && std::fseek(tkw, 0, SEEK_END) == 0) tkwSize = std::ftell(tkw);
  if (tkw) std::fclose(tkw);
  const double wavSize = static_cast<double>(comparison->WaveSize());
  char line[800];
  // Example: a 100000-byte sound decoded to a 400000-byte wave prints 25.0 % and 4.00:1.
  std::snprintf(line, sizeof line,
                "compared with %s: SNR %.2f dB, largest sample error %d, size %ld of %lld bytes (%.1f %%, %.2f:1)",
                options.compare.c_str(), comparison->SnrDb(), comparison->MaxError(), tkwSize,
                static_cast<long long>(comparison->WaveSize()), tkwSize > 0 ? tkwSize / wavSize * 100 : 0.0,
                tkwSize > 0 ? wavSize / tkwSize : 0.0);
  reporter.Info(line);
  return cli::kExitSuccess;
}

// Opens sound number of the archive, decodes it to output without a comparison, and closes it;
// messages name it as "INPUT: sound N".
int DecodeNumber(TkrDecodeHandle* index, uint32_t number, const Options& options, const std::string& output,
                 cli::Reporter& reporter) {
  TkwDecodeHandle* handle = nullptr;
  const std::string name = options.shownInput + ": sound " + std::to_string(number);
  const int32_t status = tkrDecodeTkwOpen(index, &handle, number, options.stream ? TKW_OPEN_STREAM : 0);
  // A null handle is also treated as a failure, even when the status is OK.
  if (status != TKW_OK || handle == nullptr) {
    reporter.Error(name, WithStatus(StatusText(status), status));
    return cli::kExitFileFailed;
  }
  const int result = DecodeToWave(handle, name, output, options.stream, reporter);
  tkwDecodeClose(handle);
  return result;
}

// The archive's numbers in ascending order (the index enumerates them in the
// archive's own order, which tells the user nothing).
std::vector<uint32_t> ArchiveNumbers(TkrDecodeHandle* index) {
  std::vector<uint32_t> numbers;
  TkrIndexEnumerator* enumerator = nullptr;
  // If enumeration cannot start, the list is empty: --list prints nothing and --all decodes
  // nothing.
  if (tkrDecodeFindIndex(index, &enumerator) != TKW_OK) return numbers;
  // Each call stores the next number until the enumerator reports a status other than OK.
  for (uint32_t number = 0; tkrDecodeGetIndex(index, enumerator, &number) == TKW_OK;)
    numbers.push_back(number);
  tkrDecodeFindClose(index, enumerator);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Example: the folder "out" and number 7 give "out" + separator + "7.wav".
std::string NumberOutput(const std::string& folder, uint32_t number) {
  return folder + plat::kPathSeparator + std::to_string(number) + ".wav";
}

// The usage problem of --all when one of its outputs is the archive itself.
std::string AllOutputsProblem(const std::string& archive, const std::string& folder,
                              const std::vector<uint32_t>& numbers) {
  // Every generated name is checked before the folder is made or any sound is decoded, so a clash
  // writes nothing.
  for (const uint32_t number : numbers) {
    const std::string output = NumberOutput(folder, number);
    if (!cli::InputReplacedBy(output, {archive}).empty()) return cli::ReplacedInputProblem(output, archive);
  }
  return {};
}

int RunArchive(const Options& options, cli::Reporter& reporter) {
  TkrDecodeHandle* index = nullptr;
  // Without -p a null pointer is passed, which is distinct from an empty password given as -p "".
  const char* password = options.password ? options.password->c_str() : nullptr;
  const int32_t status = tkrDecodeOpenPass(&index, options.input.c_str(), password, nullptr);
  if (status != TKW_OK) {
    // The library's format error is reworded here because the input is an archive, not a .tkw
    // file.
    const char* text = status == TKW_ERR_BAD_FORMAT ? "not a valid .tkr archive" : StatusText(status);
    reporter.Error(options.shownInput, WithStatus(text, status));
    return cli::kExitFileFailed;
  }
  int result = cli::kExitSuccess;
  if (options.list) {
    // The numbers are the program's result: always on standard output.
    for (const uint32_t number : ArchiveNumbers(index))
      std::printf("%u\n", number);
  } else if (options.number) {
    result = DecodeNumber(index, *options.number, options, options.output, reporter);
  } else {
    const std::vector<uint32_t> numbers = ArchiveNumbers(index);
    // A clash with the archive exits with the usage status, as ReplacedInput does for single
    // outputs.
    if (const std::string problem = AllOutputsProblem(options.input, options.output, numbers); !problem.empty()) {
      reporter.Error(problem);
      tkrDecodeClose(index);
      return cli::kExitUsage;
    }
    // An existing folder is reused; otherwise it is made, and a failure here leaves the number
    // loop below with nothing to do.
    if (!plat::isDirectory(options.output.c_str()) && !plat::makeDirectory(options.output.c_str())) {
      reporter.Error(options.output, "cannot make the folder");
      result = cli::kExitFileFailed;
    }
    for (const uint32_t number : result == cli::kExitSuccess ? numbers : std::vector<uint32_t>{}) {
      const std::string output = NumberOutput(options.output, number);
      const int one = DecodeNumber(index, number, options, output, reporter);
      // Ctrl-C ends the loop at once. Other failures are kept and the next sound still runs, so
      // the status is that of the last failed sound.
      if (one == cli::kExitStopped) {
        result = one;
        break;
      }
      if (one != cli::kExitSuccess) result = one;
    }
  }
  tkrDecodeClose(index);
  return result;
}

// The largest input kept from standard input: no .tkw file or archive is
// larger, since their sizes and offsets are 32-bit.
constexpr std::uint64_t kMaxStandardInput = 0xFFFFFFFFull;

// Copies standard input to `path`; the problem, or the empty text.
std::string KeepStandardInput(const std::string& path) {
  plat::makeStandardInputBinary();
  // errno is cleared so that ErrorText reports this fopen's failure and not an older one.
  errno = 0;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return "cannot keep it in " + path + ": " + cli::ErrorText(errno);
  std::vector<char> block(1 << 16);
  std::uint64_t total = 0;
  std::string problem;
  // Stops at end of input or at the first problem. total is raised before writing, so the block
  // that passes 4294967295 bytes is never written.
  for (std::size_t got = 0; problem.empty() && (got = std::fread(block.data(), 1, block.size(), stdin)) > 0;) {
    total += got;
    if (total > kMaxStandardInput)
      problem = "more than 4 GiB (4294967295 bytes); a .tkw sound or archive is never that large";
    else if (std::fwrite(block.data(), 1, got, out) != got)
      problem = "cannot keep it in " + path + ": " + cli::ErrorText(errno);
  }
  // ferror tells a read failure apart from the end of input, since fread returns 0 in both cases.
  if (problem.empty() && std::ferror(stdin)) problem = "read failed: " + cli::ErrorText(errno);
  // A failure at fclose is reported only when nothing failed earlier, so the first problem is the
  // one shown.
  if (std::fclose(out) != 0 && problem.empty()) problem = "cannot keep it in " + path + ": " + cli::ErrorText(errno);
  return problem;
}

// The usage problem when an output would replace an input.
std::string ReplacedInput(const Options& options) {
  // --list writes no file, and the outputs of --all are checked by AllOutputsProblem once the
  // archive's numbers are known.
  if (options.list || options.all) return {};
  std::vector<std::string> inputs{options.input};
  if (!options.compare.empty()) inputs.push_back(options.compare);
  // The original given with --compare is an input too, so a wave output over it is refused as
  // well.
  const std::string input = cli::InputReplacedBy(options.output, inputs);
  return input.empty() ? std::string() : cli::ReplacedInputProblem(options.output, input);
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  cli::OptionParser parser(
      "tkwdec", "[options] INPUT OUTPUT\n  or:  tkwdec [options] ARCHIVE (--number N OUTPUT | --all FOLDER | --list)",
      kSummary);
  AddOptions(parser, options);
  const auto parsed = parser.Parse(argc, argv);
  // Any parse result other than Run ends here through Finish.
  if (parsed != cli::OptionParser::Result::Run) return parser.Finish(parsed);
  if (const std::string problem = SortOperands(parser.Operands(), options); !problem.empty())
    return parser.UsageError(problem);
  // Checked before anything is read or written, so a clash leaves every file untouched.
  if (const std::string problem = ReplacedInput(options); !problem.empty()) return parser.UsageError(problem);
  cli::Reporter reporter("tkwdec");
  reporter.SetVerbosity(parser.verbosity());
  // With "-" as the output, the wave is the data on standard output.
  reporter.SetDataOnStandardOutput(options.output == "-");
  // Installed before standard input is copied, so Ctrl-C while waiting for input is seen below.
  plat::installInterruptHandler();
  options.shownInput = options.input;
  // A sound is read at many places, so a stream is kept aside first.
  std::optional<cli::TempFolder> spool;
  if (options.input == "-") {
    options.shownInput = "standard input";
    spool.emplace();
    // An empty path means no temporary folder could be made; its reason comes from error().
    if (spool->path().empty()) {
      reporter.Error(options.shownInput, spool->error());
      return cli::kExitFileFailed;
    }
    // From here on, input names the kept copy while shownInput still says standard input. The
    // spool lives until main returns, past Run and RunArchive.
    options.input = spool->file("input");
    const std::string problem = KeepStandardInput(options.input);
    // Ctrl-C while waiting for input stops the run; it is no read error.
    if (plat::interruptRequested()) return cli::kExitStopped;
    if (!problem.empty()) {
      reporter.Error(options.shownInput, problem);
      return cli::kExitFileFailed;
    }
  }
  // Any archive mode reads the input as a .tkr archive; otherwise it is one .tkw sound.
  if (options.number || options.all || options.list) return RunArchive(options, reporter);
  return Run(options, reporter);
}
