/*
 * Checks EncoderSettings against the range table kLimits: SettingsProblem reads each listed field
 * through a member pointer, in table order, and reports only the first value out of range; fields
 * not in the table are not checked.
 */
#include "encoder/EncoderSettings.h"

#include <cstdint>

namespace {

// One checked field: its ini key, a pointer to that field, inclusive bounds and the message shown
// when the value falls outside them.
struct Limit {
  const char* key;
  std::int32_t EncoderSettings::*field;
  std::int32_t lowest;
  std::int32_t highest;
  const char* message;
};

// The codes are kept in 16 bits and the header holds the widths.
constexpr Limit kLimits[] = {
    {"EncodeVersion", &EncoderSettings::EncodeVersion, 1, 3, "コーデックのバージョンが不正です"},
    {"MaxError2", &EncoderSettings::MaxError2, 0, INT32_MAX, "誤差許容値の最大値が不正です"},
    {"DestBits", &EncoderSettings::DestBits, 10, 13, "テスト幅（10～13）が不正です"},
    {"MaxContrast", &EncoderSettings::MaxContrast, 1, 65535, "コントラストの最大値が不正です"},
    {"MaxBrightness", &EncoderSettings::MaxBrightness, 1, 65535, "輝度オフセットの最大値が不正です"},
    {"ContrastBits", &EncoderSettings::ContrastBits, 1, 16, "コントラストのビット数が不正です"},
    {"BrightnessBits", &EncoderSettings::BrightnessBits, 1, 16, "輝度オフセットのビット数が不正です"},
};

} // namespace

std::string SettingsProblem(const EncoderSettings& s) {
  for (const Limit& limit : kLimits) {
    const std::int32_t value = s.*limit.field;
    if (value >= limit.lowest && value <= limit.highest) continue;
    std::string text = s.source.empty() ? std::string() : s.source + ": ";
    // An upper bound of INT32_MAX means no upper limit, so MaxError2=-1 reports "0 or more" while
    // DestBits=14 reports "10 to 13".
    const std::string allowed = limit.highest == INT32_MAX
                                    ? std::to_string(limit.lowest) + " or more"
                                    : std::to_string(limit.lowest) + " to " + std::to_string(limit.highest);
    text += std::string("[EncodeParam] ") + limit.key + "=" + std::to_string(value) + ": " + limit.message + " (" +
            allowed + ")";
    return text;
  }
  return {};
}
