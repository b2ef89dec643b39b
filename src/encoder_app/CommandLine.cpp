/*
 * Builds the encoder's option parser, whose options write straight into the settings and the
 * command, and sorts the operands that remain after parsing. With two or more operands and no -o,
 * the last one becomes the output file or output folder when it looks like one. The remaining
 * checks enforce a single standard input, an -o paired with exactly one non-folder input, and an
 * output file whenever standard input is read. Only after all checks are the paths turned into the
 * form the system is given. Parse clears any earlier error, so the command and error_ reflect the
 * latest call.
 */
#include "encoder_app/CommandLine.h"

#include "encoder/SampleRateLimits.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdint>

namespace {

// Upper bound for --threads; the handler below also refuses more than four significant digits
// before converting.
constexpr int kMaxThreads = 256;
constexpr const char* kUsage = "[options] INPUT... [OUTPUT]";
constexpr const char* kSummary =
    "Encodes 16-bit PCM wave files (mono or stereo) into .tkw files. Each INPUT is a .wav file, a folder "
    "whose .wav files are all encoded (with its sub-folders unless --no-subfolders), or - for a wave stream "
    "on standard input. The outputs go to the folder given last (it must exist), to --output-folder, or to "
    "the WritePath of TkwEncoder.ini (the current directory); OUTPUT may also be the .tkw file of a single "
    "input, or - for standard output. Options override TkwEncoder.ini (in the current directory) for this "
    "run; the defaults shown are the values in effect.";
// The notes stop mid-sentence; Notes() appends the playable rate range and then kInputNotes, so
// the text follows the limits.
constexpr const char* kNotes = "Examples:\n"
                               "  tkwEncoder song.wav                    song.tkw in the WritePath folder\n"
                               "  tkwEncoder -c 1 a.wav b.wav out/       two files into out/\n"
                               "  tkwEncoder waves/ out/                 a folder tree into out/\n"
                               "  tkwEncoder -o voice.tkw take3.wav      one file under a name of its own\n"
                               "  sox in.flac -t wav - | tkwEncoder - out.tkw\n"
                               "\n"
                               "An existing .tkw file is skipped unless --overwrite is given. Ctrl-C stops\n"
                               "after the current block: finished files stay, the unfinished one is removed.\n"
                               "Log lines go to standard output (to standard error when the sound goes to\n"
                               "standard output), errors to standard error, each naming the file and the\n"
                               "reason.\n"
                               "\n"
                               "Inputs: 16-bit PCM, also in WAVE_FORMAT_EXTENSIBLE form with the PCM\n"
                               "sub-format, 1 or 2 channels, ";
constexpr const char* kInputNotes = " Hz (the rates the library plays;\n"
                                    "others are refused). A stream on standard input whose writer could not fill\n"
                                    "in its sizes (0, 0xFFFFFFFF or another placeholder) is read to its end.\n"
                                    "Folder trees: links to folders are followed, but never back into a folder\n"
                                    "the walk is already inside, nor into the output folder (either would repeat\n"
                                    "without end); such a folder is skipped with a log line.\n"
                                    "Archives: TkrConverter packs codec 2 and 3 files only; encode sounds meant\n"
                                    "for an archive with -c 2 (the default) or -c 3, not -c 1.";

std::string Notes() {
  return kNotes + std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + kInputNotes;
}

// Either '/' or the platform separator counts, so 'out/' reads as a folder even before anything
// checks that it exists.
bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == plat::kPathSeparator);
}

// The path the system is given. Where it measures a path by its full form
// (Windows) the full path, as the window programs keep it; elsewhere the path
// as written, since that is what the system counts: a short relative name
// stays usable in a deep working folder.
std::string SystemPath(const std::string& path) {
  // '-' names a standard stream and is never expanded; a failed expansion leaves the path as
  // written.
  if (path == "-" || !plat::pathLimits().fullPathCounts) return path;
  std::string out;
  return plat::fullPathName(path.c_str(), out) ? out : path;
}

} // namespace

// Compares the last four characters ignoring ASCII case, so 'SONG.TKW' counts; names shorter than
// four characters never do.
bool HasTkwExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return end == ".tkw";
}

EncoderCommandLine::EncoderCommandLine(EncoderSettings& settings) : parser_("tkwEncoder", kUsage, kSummary) {
  parser_.Section("Output:")
      .Text('o', "output", "FILE", "the .tkw file of a single input; - writes it to standard output",
            command_.outputFile)
      .Text('O', "output-folder", "FOLDER", "the folder the outputs go to (it must exist)", command_.outputFolder,
            "the WritePath of TkwEncoder.ini")
      .Toggle('f', "overwrite", "encode again when the .tkw file exists (bRemake)", settings.bRemake)
      .Toggle('r', "subfolders", "walk the sub-folders of a folder, into sub-folders of the output (bSearchSub)",
              settings.bSearchSub)
      .Toggle(0, "log", "write Log.txt in the current directory (bMakeLog)", settings.bMakeLog);
  parser_.Section("Encoding:")
      .Number('c', "codec", "N", "codec version, 1 to 3; archives take 2 and 3 (EncodeVersion)", settings.EncodeVersion,
              1, 3)
      .Number('t', "tolerance", "N",
              "error tolerance per block: the root mean square of a block's sample errors stays below N (MaxError2)",
              settings.MaxError2, 0, INT32_MAX)
      .Number('d', "distance-bits", "N", "width of the distance field (DestBits)", settings.DestBits, 10, 13)
      .Toggle(0, "min-blocks", "also try the smallest blocks (bEncodeMinBits)", settings.bEncodeMinBits)
      .Number(0, "contrast-max", "N", "version 1: contrast limit (MaxContrast)", settings.MaxContrast, 1, 65535)
      .Number(0, "brightness-max", "N", "version 1: brightness limit (MaxBrightness)", settings.MaxBrightness, 1, 65535)
      .Number(0, "contrast-bits", "N", "version 1: contrast code width (ContrastBits)", settings.ContrastBits, 1, 16)
      .Number(0, "brightness-bits", "N", "version 1: brightness code width (BrightnessBits)", settings.BrightnessBits,
              1, 16)
      .Value(
          'j', "threads", "N", "encoding threads; 0 uses every core",
          [this](const std::string& value) -> std::string {
            const std::string range = " (0 to " + std::to_string(kMaxThreads) + ", 0 uses every core)";
            // Only decimal digits are accepted, so '-1', '+4' and the empty text are refused here.
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
              return "'" + value + "' is not a number of threads" + range;
            // Each busy thread holds about 18 MB of search tables.
            const std::size_t digits = value.find_first_not_of('0');
            // Leading zeros are skipped before counting digits, so '0008' means 8; more than four
            // significant digits is refused before stoi could overflow, and '00300' has three
            // digits but exceeds 256.
            if (digits != std::string::npos && (value.size() - digits > 4 || std::stoi(value) > kMaxThreads))
              return "'" + value + "' threads are too many" + range;
            command_.threads = std::stoi(value);
            // threadsGiven records that this handler accepted a value.
            command_.threadsGiven = true;
            return {};
          },
          "0")
      .Switch(0, "save", "keep these settings in TkwEncoder.ini", command_.save);
  parser_.SetNotes(Notes());
  parser_.SetExitStatuses({{0, "every input was encoded or skipped"},
                           {1, "some input could not be encoded (each is named on standard error)"},
                           {2, "the command line or the settings cannot be used"},
                           {130, "stopped by Ctrl-C"}});
}

cli::OptionParser::Result EncoderCommandLine::Parse(const std::vector<std::string>& arguments) {
  error_.clear();
  const cli::OptionParser::Result result = parser_.Parse(arguments);
  // Any result other than Run is passed on unchanged, and the operands are not sorted.
  if (result != cli::OptionParser::Result::Run) return result;
  error_ = SortOperands(parser_.Operands());
  // A problem in the operands turns a successful parse into an error whose message stays in
  // error_.
  return error_.empty() ? result : cli::OptionParser::Result::Error;
}

std::string EncoderCommandLine::SortOperands(const std::vector<std::string>& operands) {
  // A copy, so the operand taken as output can be removed without changing the parser's list.
  std::vector<std::string> inputs = operands;
  if (inputs.empty()) return "no input given (a .wav file, a folder, or - for standard input)";
  const bool outputOption = !command_.outputFile.empty();
  if (!outputOption && inputs.size() >= 2) {
    const std::string& last = inputs.back();
    // With exactly two operands, a last '-' or a .tkw name that is not a folder is the output
    // file: 'a.wav out.tkw' writes out.tkw, and 'a.wav -' writes to standard output.
    if (inputs.size() == 2 && (last == "-" || (HasTkwExtension(last) && !plat::isDirectory(last.c_str())))) {
      command_.outputFile = last;
      inputs.pop_back();
    } else if (last != "-" && (EndsWithSeparator(last) || plat::isDirectory(last.c_str()))) {
      // A folder operand together with --output-folder is refused.
      if (!command_.outputFolder.empty()) return "two output folders: " + command_.outputFolder + " and " + last;
      command_.outputFolder = last;
      inputs.pop_back();
    }
  }
  // Counted after the output is removed, so in 'a.wav -' the '-' is no longer an input.
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) return "standard input (-) can be read only once";
  if (!command_.outputFile.empty()) {
    // Only an -o file conflicts with --output-folder; a .tkw operand together with --output-folder
    // passes.
    if (outputOption && !command_.outputFolder.empty()) return "--output and --output-folder cannot be used together";
    if (inputs.size() != 1)
      return "--output names the .tkw file of one input, but " + std::to_string(inputs.size()) + " are given";
    if (plat::isDirectory(inputs[0].c_str()))
      return "--output names a .tkw file, but " + inputs[0] + " is a folder (use --output-folder)";
  } else if (std::find(inputs.begin(), inputs.end(), "-") != inputs.end()) {
    return "a wave stream on standard input needs an output file: -o FILE, or -o - for standard output";
  }
  // Cleared first, so a second Parse does not add to the inputs of the first.
  command_.inputs.clear();
  for (const std::string& input : inputs)
    command_.inputs.push_back(SystemPath(input));
  // Converted only after the checks, which work on the paths as written.
  if (!command_.outputFolder.empty()) command_.outputFolder = SystemPath(command_.outputFolder);
  if (!command_.outputFile.empty()) command_.outputFile = SystemPath(command_.outputFile);
  return "";
}
