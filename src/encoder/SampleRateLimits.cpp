/*
 * Returns the empty text for a playable rate, otherwise the rate and the playable range.
 */
#include "encoder/SampleRateLimits.h"

std::string SampleRateProblem(std::uint32_t rate) {
  if (wave::isPlayableRate(rate)) return {};
  return "the sample rate is " + std::to_string(rate) + " Hz; only " + std::to_string(kMinSampleRate) + " to " +
         std::to_string(kMaxSampleRate) + " Hz can be played back";
}
