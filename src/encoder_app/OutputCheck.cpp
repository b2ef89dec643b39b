#include "encoder_app/OutputCheck.h"

#include "cli/OutputFile.h"
#include "encoder/EncodeDriver.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

std::string FolderWriteProblem(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return "no such folder";
  // Only trying tells: permissions, a read-only mount, a full disk.
  std::random_device random;
  const std::filesystem::path probe =
      std::filesystem::path(folder) / (".tkwEncoder-" + std::to_string(random()) + ".tmp");
  // Created only where no file is, so that only the probe itself is removed.
  const plat::NativeHandle file = plat::openFile(probe.string().c_str(), plat::FileMode::CreateNew);
  if (file == plat::kInvalidHandle) return plat::errorText(plat::lastError());
  plat::closeFile(file);
  plat::removeFile(probe.string().c_str());
  return {};
}

std::string OutputProblem(const std::string& outputPath) {
  // The same rule as the encoder's, for the output and its unfinished file.
  if (std::string problem = EncodeDriver::OutputPathProblem(outputPath); !problem.empty()) return problem;
  const std::filesystem::path parent = std::filesystem::path(outputPath).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  std::error_code error;
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
    return "cannot write " + outputPath + ": " + folder + " is not a folder";
  if (std::string problem = FolderWriteProblem(folder); !problem.empty())
    return "cannot write " + outputPath + ": " + (problem == "no such folder" ? "no folder " + folder : problem);
  return {};
}
