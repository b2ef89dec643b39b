// The thread count of the command line: every spelling, and what is refused.
#include "encoder_app/CommandLine.h"

#include <gtest/gtest.h>

// Each case builds its own settings and command line, so a count from an earlier parse cannot leak
// into the next.
TEST(EncoderCommandLine, ThreadCount) {
  // Without -j or --threads the count stays 0; short and long options are accepted both with a
  // separate value and joined to it.
  const struct {
    std::vector<std::string> args;
    int threads;
  } accepted[] = {
      {{"a.wav"}, 0},
      {{"-j", "3", "a.wav"}, 3},
      {{"-j2", "a.wav"}, 2},
      {{"--threads", "1", "a.wav"}, 1},
      {{"--threads=7", "a.wav"}, 7},
      {{"-j", "0", "a.wav"}, 0},
      {{"-j", "256", "a.wav"}, 256},
  };
  for (const auto& c : accepted) {
    EncoderSettings settings;
    EncoderCommandLine line(settings);
    // The first argument and the parser's error are streamed so that a failing case names itself.
    EXPECT_EQ(line.Parse(c.args), cli::OptionParser::Result::Run) << c.args[0] << ": " << line.error();
    EXPECT_EQ(line.command().threads, c.threads) << c.args[0];
  }
  // Every refusal says the range, a count too large among them.
  const struct {
    // The message is searched for as a substring of error(), so the last case matches only its
    // start, without the closing parenthesis.
    std::vector<std::string> args;
    std::string message; // empty: the parser's own
  } refused[] = {
      {{"-j"}, ""},
      {{"-j", "-2", "a.wav"}, "'-2' is not a number of threads (0 to 256, 0 uses every core)"},
      {{"--threads=x", "a.wav"}, "'x' is not a number of threads (0 to 256, 0 uses every core)"},
      {{"-j", "257", "a.wav"}, "'257' threads are too many (0 to 256, 0 uses every core)"},
      {{"-j", "100000", "a.wav"}, "'100000' threads are too many (0 to 256, 0 uses every core)"},
      {{"-j", "99999999999999999999", "a.wav"}, "'99999999999999999999' threads are too many (0 to 256"},
  };
  for (const auto& c : refused) {
    EncoderSettings settings;
    EncoderCommandLine line(settings);
    // The last argument is streamed because the first is always the option itself.
    EXPECT_EQ(line.Parse(c.args), cli::OptionParser::Result::Error) << c.args.back();
    EXPECT_NE(line.error().find(c.message), std::string::npos) << line.error();
  }
  // Leading zeros are accepted: 0004 parses to 4.
  EncoderSettings padded;
  EncoderCommandLine zeros(padded);
  ASSERT_EQ(zeros.Parse({"-j", "0004", "a.wav"}), cli::OptionParser::Result::Run) << zeros.error();
  EXPECT_EQ(zeros.command().threads, 4);
  EncoderSettings settings;
  EncoderCommandLine line(settings);
  // The help text shows the long form with an equals sign.
  EXPECT_NE(line.parser().HelpText().find("--threads=N"), std::string::npos);
}
