/*
 * Reads and writes the encoder's settings in a profile file: thirteen integer keys under the
 * EncodeParam section, plus the last read and write folders, each under Hist0 in a section of its
 * own. ForEachKey names the integer keys once, so loading and saving walk the same keys in the
 * same order. A const settings object gives the visitor const references, and a mutable one gives
 * writable ones.
 */
#include "encoder_app/SettingsFile.h"

#include "platform/Files.h"
#include "platform/Profile.h"

#include <string>

namespace {

constexpr const char* kParams = "EncodeParam";
constexpr const char* kReadPath = "ReadPath";
constexpr const char* kWritePath = "WritePath";
constexpr const char* kHistory = "Hist0";

// Every integer key with its field, in the order they are written.
template <class Settings, class Visit> void ForEachKey(Settings& s, Visit visit) {
  visit("bBurst", s.bBurst);
  visit("bSearchSub", s.bSearchSub);
  visit("EncodeVersion", s.EncodeVersion);
  visit("MaxContrast", s.MaxContrast);
  visit("MaxBrightness", s.MaxBrightness);
  visit("MaxError2", s.MaxError2);
  visit("ContrastBits", s.ContrastBits);
  visit("BrightnessBits", s.BrightnessBits);
  visit("DestBits", s.DestBits);
  visit("bEncodeMinBits", s.bEncodeMinBits);
  visit("bSelectEncode", s.bSelectEncode);
  visit("bRemake", s.bRemake);
  visit("bMakeLog", s.bMakeLog);
}

} // namespace

// The settings file is looked up in the working folder, so each folder a run starts in has its own
// settings.
std::string DefaultSettingsPath() { return plat::currentDirectory() + plat::kPathSeparator + "TkwEncoder.ini"; }

EncoderSettings LoadSettings(const std::string& iniPath) {
  EncoderSettings s;
  const char* file = iniPath.c_str();
  // The field's current value is passed as the default, so a key missing from the file keeps the
  // EncoderSettings initial value.
  ForEachKey(s, [file](const char* key, std::int32_t& value) { value = plat::profileInt(kParams, key, value, file); });
  const std::string here = plat::currentDirectory();
  // Both folder keys fall back to the working folder when the file does not name them.
  s.readPath = plat::profileString(kReadPath, kHistory, here.c_str(), file);
  s.writePath = plat::profileString(kWritePath, kHistory, here.c_str(), file);
  s.source = iniPath;
  return s;
}

bool SaveSettings(const EncoderSettings& settings, const std::string& iniPath) {
  const char* file = iniPath.c_str();
  bool ok = true;
  ForEachKey(settings, [file, &ok](const char* key, const std::int32_t& value) {
    // The write comes before the && so every key is still attempted after a failure; ok only ever
    // goes from true to false.
    ok = plat::writeProfileString(kParams, key, std::to_string(value).c_str(), file) && ok;
  });
  ok = plat::writeProfileString(kReadPath, kHistory, settings.readPath.c_str(), file) && ok;
  // The result is true only if all fifteen writes succeeded.
  ok = plat::writeProfileString(kWritePath, kHistory, settings.writePath.c_str(), file) && ok;
  return ok;
}
