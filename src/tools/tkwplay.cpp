// tkwplay: plays numbered sounds of an archive, a list file or a single .tkw
// file through the library's player (one after another) or its mixer (all at
// once, each at its own volume). The device is the process's wave-out device:
// the sound card, or what TKW_AUDIO_DEVICE names (silent, record:<file.wav>).
#include "cli/ExitStatus.h"
#include "cli/OptionParser.h"
#include "cli/Reporter.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "tkwDec32.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// One sound to play and its volume: 256 leaves it unchanged, 128 halves it, and a negative value
// inverts it.
struct Request {
  std::uint32_t number = 0;
  std::int32_t volume = 256;
};

// rate 0 means no --rate was given, and the mixer then takes the first readable sound's rate.
// requests are kept in command-line order.
struct Options {
  std::string source;
  std::string password;
  bool mix = false;
  bool mono = false;
  bool list = false;
  std::uint32_t rate = 0;
  std::vector<Request> requests;
};

constexpr const char* kSummary =
    "Plays numbered sounds one after another through a player, or with --mix all at once through a mixer, "
    "each at its volume (256 = unchanged, 128 = half, negative inverts). SOURCE is an archive (.tkr), a list "
    "file or a single .tkw file (number 1). Without numbers every sound of the source plays, in ascending "
    "order of number (--list prints them so).";
constexpr const char* kNotes = "The device is the sound card unless TKW_AUDIO_DEVICE names another:\n"
                               "  silent, record:FILE.wav or record:FILE.wav:fast (faster than real time;\n"
                               "  meant for the player: a mixer makes sound without a pause).\n"
                               "Ctrl-C stops the sound.";

bool ParseNumber(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  // end != text rejects an empty text, *end rejects trailing characters, and the bounds are
  // inclusive.
  return end != text && *end == '\0' && value >= low && value <= high;
}

// Parses NUMBER[:VOLUME]: "7:128" gives number 7 at volume 128, "7" keeps volume 256, and "7:"
// fails because the empty volume text parses nothing.
bool ParseRequest(const std::string& text, Request& request) {
  const std::size_t colon = text.find(':');
  long long number = 0, volume = 256;
  const std::string numberText = text.substr(0, colon);
  // strtoll would accept a leading sign or space, so the number must start with a digit: "+7" and
  // "-3" are refused.
  if (numberText.empty() || !std::isdigit(static_cast<unsigned char>(numberText[0])) ||
      !ParseNumber(numberText.c_str(), 0, 0xFFFFFFFFll, number))
    return false;
  // The volume may be negative, from -65536 to 65536; only the part after the first colon is
  // parsed.
  if (colon != std::string::npos && !ParseNumber(text.substr(colon + 1).c_str(), -65536, 65536, volume)) return false;
  request.number = static_cast<std::uint32_t>(number);
  request.volume = static_cast<std::int32_t>(volume);
  return true;
}

void AddOptions(cli::OptionParser& parser, Options& options) {
  parser.Text('p', "password", "TEXT", "the archive's password", options.password)
      .Switch(0, "mix", "play the numbers at once on the channels of a mixer", options.mix)
      .Value(
          0, "rate", "HZ", "with --mix: the mixer's rate, 1000 to 192000",
          [&options](const std::string& value) -> std::string {
            // The rate is accepted only from 1000 to 192000 Hz; anything else is returned as a
            // usage problem.
            long long rate = 0;
            if (!ParseNumber(value.c_str(), 1000, 192000, rate))
              return "'" + value + "' is not a rate from 1000 to 192000";
            options.rate = static_cast<std::uint32_t>(rate);
            return {};
          },
          "the first sound's")
      .Switch(0, "mono", "with --mix: a mixer with one output channel", options.mono)
      .Switch(0, "list", "print the numbers of the source in ascending order and stop", options.list);
  parser.SetNotes(kNotes);
  parser.SetExitStatuses({{0, "every sound was played"},
                          {1, "some source or sound failed (named on standard error with the reason)"},
                          {2, "the command line cannot be used"},
                          {130, "stopped by Ctrl-C"}});
}

std::string SortOperands(const std::vector<std::string>& operands, Options& options) {
  if (operands.empty()) return "no source given";
  // Both shape the mixer only; without it they would be silently ignored.
  if (!options.mix && options.mono) return "--mono needs --mix";
  if (!options.mix && options.rate != 0) return "--rate needs --mix";
  options.source = operands.front();
  // Every operand after the source is a request; one bad operand refuses the whole command line.
  for (std::size_t i = 1; i < operands.size(); ++i) {
    Request request;
    if (!ParseRequest(operands[i], request)) return "'" + operands[i] + "' is not NUMBER[:VOLUME]";
    options.requests.push_back(request);
  }
  return {};
}

// Only the text is lowered, so suffix must be written in lowercase: "A.TKR" matches ".tkr".
bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  return true;
}

const char* StatusText(std::int32_t status) {
  switch (status) {
  case TKW_ERR_FILE_NOT_FOUND: return "no such file";
  case TKW_ERR_BAD_FORMAT: return "not a valid file";
  case TKR_ERR_NO_SOUND: return "no such sound number";
  case TKR_ERR_OVERLAP: return "a number is used twice";
  case TKR_ERR_BAD_PASSWORD: return "wrong password";
  case TKW_ERR_DEVICE_BUSY: return "the sound device is busy or missing";
  case TKW_ERR_DEVICE_FORMAT: return "the sound device cannot play this format";
  case TKW_ERR_PATH_TOO_LONG: return "path too long";
  default: return "failed";
  }
}

// Chooses by extension. A .tkr name opens as an archive with the password. A .tkw name is added as
// number 1 to an empty index, and any other name is read as a list file into an empty index.
// singleFile tells AllNumbers to answer {1} without enumerating.
TkrDecodeHandle* OpenSource(const Options& options, bool& singleFile, cli::Reporter& reporter) {
  // A folder is refused before the library sees it, with a clearer message than its status would
  // give.
  if (plat::isDirectory(options.source.c_str())) {
    reporter.Error(options.source, "is a folder, not a file");
    return nullptr;
  }
  TkrDecodeHandle* index = nullptr;
  std::int32_t status;
  singleFile = false;
  if (EndsWith(options.source, ".tkr")) {
    // Without -p, the empty password text is passed.
    status = tkrDecodeOpenPass(&index, options.source.c_str(), options.password.c_str(), nullptr);
  } else {
    status = tkrDecodeOpenNaked(&index);
    if (status == TKW_OK && EndsWith(options.source, ".tkw")) {
      singleFile = true;
      status = tkrDecodeAddTkw(index, options.source.c_str(), 1);
    } else if (status == TKW_OK) {
      TkrSoundSetId list = nullptr;
      status = tkrDecodeAddList(index, options.source.c_str(), &list);
      // A list that loads with OK but yields no set is reported as a format error.
      if (status == TKW_OK && list == nullptr) status = TKW_ERR_BAD_FORMAT;
    }
  }
  if (status != TKW_OK) {
    reporter.Error(options.source, StatusText(status));
    // An index made before the failure, such as the empty one of a .tkw or list source, is closed
    // here.
    if (index) tkrDecodeClose(index);
    return nullptr;
  }
  return index;
}

// In ascending order, whatever order the archive or list keeps them in.
std::vector<std::uint32_t> AllNumbers(TkrDecodeHandle* index, bool singleFile) {
  if (singleFile) return {1};
  std::vector<std::uint32_t> numbers;
  TkrIndexEnumerator* enumerator = nullptr;
  if (tkrDecodeFindIndex(index, &enumerator) != TKW_OK) return numbers;
  std::uint32_t number = 0;
  while (tkrDecodeGetIndex(index, enumerator, &number) == TKW_OK)
    numbers.push_back(number);
  tkrDecodeFindClose(index, enumerator);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Opens the sound only to read its format and length, closing it before returning; false when it
// cannot be opened or either read fails.
bool SoundFormat(TkrDecodeHandle* index, std::uint32_t number, TkwWaveFormat& format, std::uint32_t& frames) {
  TkwDecodeHandle* sound = nullptr;
  if (tkrDecodeTkwOpen(index, &sound, number, 0) != TKW_OK || sound == nullptr) return false;
  const bool ok = tkwDecodeGetFormat(sound, &format) == TKW_OK && tkwDecodeGetLength(sound, &frames) == TKW_OK;
  tkwDecodeClose(sound);
  return ok;
}

// Why a channel refused a sound: a rate that is not the mixer's is named.
std::string ChannelFailure(TkrDecodeHandle* index, std::uint32_t number, std::uint32_t mixerRate, std::int32_t status) {
  TkwWaveFormat format{};
  std::uint32_t frames = 0;
  if (status == TKW_ERR_DEVICE_FORMAT && SoundFormat(index, number, format, frames) &&
      format.samplesPerSec != mixerRate)
    return "its rate, " + std::to_string(format.samplesPerSec) + " Hz, is not the mixer's " +
           std::to_string(mixerRate) + " Hz";
  return StatusText(status);
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The first request that starts goes through tkrPlayStart, and later ones are chained behind it. A
// refused request is counted as a failure and skipped.
int Play(TkrDecodeHandle* index, const std::vector<Request>& requests, cli::Reporter& reporter) {
  TkrPlayHandle* player = nullptr;
  if (const std::int32_t status = tkrPlayOpen(&player, index); status != TKW_OK) {
    reporter.Error("player", StatusText(status));
    return cli::kExitFileFailed;
  }
  int failures = 0;
  bool first = true;
  for (const Request& request : requests) {
    const std::int32_t status =
        first ? tkrPlayStart(player, request.number, nullptr) : tkrPlayChain(player, request.number);
    if (status != TKW_OK) {
      reporter.Error("sound " + std::to_string(request.number), StatusText(status));
      ++failures;
      continue;
    }
    first = false;
    reporter.Info("queued sound " + std::to_string(request.number));
  }
  std::int32_t condition = TKR_PLAY_STARTING;
  std::uint32_t lastLength = 0;
  bool stopped = false;
  // first still true means nothing was queued, so there is nothing to wait for. Otherwise the
  // player is polled every 20 ms until it is idle or reports no device.
  while (!first && tkrPlayGetCondition(player, &condition) == TKW_OK && condition != TKR_PLAY_IDLE &&
         condition != TKR_PLAY_NO_DEVICE) {
    if (plat::interruptRequested()) {
      tkrPlayReset(player);
      stopped = true;
      break;
    }
    TkrPlayPosition position{};
    tkrPlayGetPosition(player, &position);
    // The length is printed only when it changes while streaming, not on every 20 ms poll.
    if (condition == TKR_PLAY_STREAMING && position.lengthMs != lastLength) {
      reporter.Info("playing: " + std::to_string(position.lengthMs) + " ms");
      lastLength = position.lengthMs;
    }
    Sleep(20);
  }
  // Closed on every path out of the loop, before the result is chosen.
  tkrPlayClose2(player);
  if (stopped) return cli::kExitStopped;
  // The player reports this when its device is busy or missing, and when a
  // sound could not be played (its device did not open, its file could not
  // be read): what it queued was not heard.
  if (condition == TKR_PLAY_NO_DEVICE) {
    reporter.Error("player", "not every sound could be played: the sound device did not open or a sound's file "
                             "could not be read");
    return cli::kExitFileFailed;
  }
  // Only failed starts are left to report here; device and read failures were handled above.
  return failures ? cli::kExitFileFailed : cli::kExitSuccess;
}

int Mix(TkrDecodeHandle* index, const Options& options, const std::vector<Request>& requests, cli::Reporter& reporter) {
  // Requests whose sound cannot be read are skipped in this pass, so they neither set the rate nor
  // the wait time.
  std::uint32_t rate = options.rate;
  std::uint32_t longestMs = 0;
  for (const Request& request : requests) {
    TkwWaveFormat format{};
    std::uint32_t frames = 0;
    if (!SoundFormat(index, request.number, format, frames)) continue;
    // Without --rate, the first readable sound chooses the mixer's rate.
    if (rate == 0) rate = format.samplesPerSec;
    if (format.samplesPerSec == rate)
      longestMs = std::max<std::uint32_t>(longestMs, static_cast<std::uint32_t>(frames * 1000.0 / rate));
  }
  TkrMixHandle* mixer = nullptr;
  // 22050 Hz is used when no requested sound could be read.
  if (rate == 0) rate = 22050;
  // A rate with the mono bit set would be read as a mono mixer at another rate.
  std::int32_t status =
      rate & TKR_MIX_MONO ? TKW_ERR_DEVICE_FORMAT : tkrMixOpen(&mixer, index, rate | (options.mono ? TKR_MIX_MONO : 0));
  // Both the mono-bit case and a device refusal report the rate the device could not play.
  if (status == TKW_ERR_DEVICE_FORMAT) {
    reporter.Error("mixer", "the sound device cannot play " + std::to_string(rate) + " Hz");
    return cli::kExitFileFailed;
  }
  if (status != TKW_OK) {
    reporter.Error("mixer", StatusText(status));
    return cli::kExitFileFailed;
  }
  int failures = 0;
  std::vector<TkrChannelHandle*> channels;
  // Each request gets its own channel and volume. A channel whose start fails is closed and left
  // out of channels, so the wait loop below never polls it.
  for (const Request& request : requests) {
    TkrChannelHandle* channel = nullptr;
    tkrMixChannelOpen(mixer, &channel);
    tkrChannelSetVolume(channel, request.volume);
    status = tkrChannelStart(channel, request.number, nullptr);
    if (status != TKW_OK) {
      reporter.Error("sound " + std::to_string(request.number), ChannelFailure(index, request.number, rate, status));
      ++failures;
      tkrChannelClose(channel);
      continue;
    }
    reporter.Info("channel " + std::to_string(channels.size()) + ": sound " + std::to_string(request.number) +
                  " at volume " + std::to_string(request.volume));
    channels.push_back(channel);
  }
  // Channels report the end of their sound by the clock; the last blocks
  // still queued on the device play out in the margin.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(longestMs + 5000);
  bool stopped = false;
  // The loop ends when every channel is idle, at the deadline, or on Ctrl-C; with no started
  // channel it does not run at all.
  for (bool playing = !channels.empty(); playing && std::chrono::steady_clock::now() < deadline;) {
    Sleep(20);
    if (plat::interruptRequested()) {
      tkrMixReset(mixer);
      stopped = true;
      break;
    }
    playing = false;
    for (TkrChannelHandle* channel : channels) {
      std::int32_t condition = TKR_CHANNEL_IDLE;
      tkrChannelGetCondition(channel, &condition);
      playing = playing || condition != TKR_CHANNEL_IDLE;
    }
  }
  // The extra 400 ms lets the last queued blocks play before the mixer closes; after Ctrl-C it is
  // skipped.
  if (!stopped) Sleep(400);
  tkrMixClose2(mixer);
  if (stopped) return cli::kExitStopped;
  return failures ? cli::kExitFileFailed : cli::kExitSuccess;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  cli::OptionParser parser("tkwplay", "[options] SOURCE [NUMBER[:VOLUME]...]", kSummary);
  AddOptions(parser, options);
  const auto parsed = parser.Parse(argc, argv);
  if (parsed != cli::OptionParser::Result::Run) return parser.Finish(parsed);
  if (const std::string problem = SortOperands(parser.Operands(), options); !problem.empty())
    return parser.UsageError(problem);
  cli::Reporter reporter("tkwplay");
  reporter.SetVerbosity(parser.verbosity());
  // From the start: a Ctrl-C at any moment ends the program through its own
  // path, which finishes whatever the device was writing.
  plat::installInterruptHandler();
  bool singleFile = false;
  TkrDecodeHandle* index = OpenSource(options, singleFile, reporter);
  if (!index) return cli::kExitFileFailed;
  // --list ignores any numbers given and prints the source's own numbers in ascending order.
  if (options.list) {
    for (std::uint32_t number : AllNumbers(index, singleFile))
      std::printf("%u\n", number);
    tkrDecodeClose(index);
    return cli::kExitSuccess;
  }
  std::vector<Request> requests = options.requests;
  // Without numbers, every sound of the source is played at volume 256, in ascending order.
  if (requests.empty())
    for (std::uint32_t number : AllNumbers(index, singleFile))
      requests.push_back(Request{number, 256});
  if (requests.empty()) {
    reporter.Error(options.source, "holds no sounds");
    tkrDecodeClose(index);
    return cli::kExitFileFailed;
  }
  // A Ctrl-C that came while the source was opening stops the run before any sound starts.
  if (plat::interruptRequested()) {
    tkrDecodeClose(index);
    return cli::kExitStopped;
  }
  // Both Play and Mix leave the index open, so it is closed once here.
  const int result = options.mix ? Mix(index, options, requests, reporter) : Play(index, requests, reporter);
  tkrDecodeClose(index);
  return result;
}
