// tkwEncoder on Linux: the encoder engine behind a command line.
#include "cli/ExitStatus.h"
#include "cli/Reporter.h"
#include "encoder_app/CommandLine.h"
#include "encoder_app/ConsoleEncoder.h"
#include "encoder_app/SettingsFile.h"
#include "encoder_app/TerminalProgress.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "support/LogWriter.h"

#include <chrono>

int main(int argc, char** argv) {
  // Stored settings are loaded before the command line is parsed.
  const std::string iniPath = DefaultSettingsPath();
  EncoderSettings settings = LoadSettings(iniPath);
  EncoderCommandLine commandLine(settings);
  const auto parsed = commandLine.Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed == cli::OptionParser::Result::Error) return commandLine.parser().UsageError(commandLine.error());
  // Any parse result other than Run ends the program here with the parser's own status, before
  // anything is saved or encoded.
  if (parsed != cli::OptionParser::Result::Run) return commandLine.parser().Finish(parsed);
  const EncoderCommand& command = commandLine.command();

  cli::Reporter reporter("tkwEncoder");
  reporter.SetVerbosity(commandLine.parser().verbosity());
  // An output file of "-" means standard output carries encoded data, and the reporter is told so.
  reporter.SetDataOnStandardOutput(command.outputFile == "-");

  if (command.save) {
    EncoderSettings saved = settings;
    // The settings file keeps full paths, whatever the working folder of a later run.
    const auto full = [](const std::string& path) {
      std::string out;
      return plat::fullPathName(path.c_str(), out) ? out : path;
    };
    // A read folder is saved only for exactly one input that is not standard input.
    if (command.inputs.size() == 1 && command.inputs[0] != "-") saved.readPath = full(command.inputs[0]);
    if (!command.outputFolder.empty()) saved.writePath = full(command.outputFolder);
    // A settings file that cannot be written stops the run before any encoding.
    if (!SaveSettings(saved, iniPath)) {
      reporter.Error(iniPath, "cannot be written");
      return cli::kExitFileFailed;
    }
  }

  // The bar is drawn only when not quiet and standard error is a terminal; otherwise the view gets
  // a null stream.
  const bool bar = !reporter.quiet() && plat::isErrorStreamTerminal();
  TerminalProgress view(bar ? stderr : nullptr, reporter);
  LogWriter& log = LogWriter::Instance();
  // The singleton log outlives the local view, so its sink is cleared before main returns.
  log.SetSink(&view);
  // A log file that cannot be opened only warns; encoding goes on.
  if (settings.bMakeLog == 1 && !log.OpenFile("Log.txt")) reporter.Warning("Log.txt", "cannot be written");

  plat::installInterruptHandler();
  StopSignal stop;
  ConsoleEncoder encoder(settings, command, reporter, view, stop);
  const auto start = std::chrono::steady_clock::now();
  const int status = encoder.Run();
  // Only Run is timed; the summary reports this wall time.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  view.Finish();
  log.SetSink(nullptr);
  log.CloseFile();
  // A usage failure prints no summary, while a stopped run still gets one, marked as stopped.
  if (status != cli::kExitUsage) reporter.Info(encoder.SummaryLine(seconds, status == cli::kExitStopped));
  return status;
}
