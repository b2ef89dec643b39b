/*
 * Builds 16-bit PCM formats with their derived fields and checks formats against what the devices
 * here play; pcm16Format's result passes isPlayableFormat whenever it has one or two channels and
 * a playable rate.
 */
#include "audio/WaveFormat.h"

namespace audio {

WaveFormat pcm16Format(std::uint16_t channels, std::uint32_t samplesPerSec) {
  WaveFormat format;
  format.formatTag = 1;
  format.channels = channels;
  format.samplesPerSec = samplesPerSec;
  format.blockAlign = static_cast<std::uint16_t>(channels * 2);
  // For example, two channels at 44100 Hz give blockAlign 4 and avgBytesPerSec 176400.
  format.avgBytesPerSec = samplesPerSec * format.blockAlign;
  format.bitsPerSample = 16;
  format.extraSize = 0;
  return format;
}

bool isPlayableFormat(const WaveFormat& format) {
  if (format.formatTag != 1 || format.bitsPerSample != 16) return false;
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.blockAlign != format.channels * 2) return false;
  if (!isPlayableRate(format.samplesPerSec)) return false;
  return format.avgBytesPerSec == format.samplesPerSec * format.blockAlign;
}

} // namespace audio
