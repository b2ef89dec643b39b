// The sample rates this system's PCM may carry: every sound device the
// library drives plays them, so the encoder takes no other rate and the
// players and mixers size no buffer by any other.
#pragma once

#include <cstdint>

namespace wave {

inline constexpr std::uint32_t kMinPlayableRate = 1000;
inline constexpr std::uint32_t kMaxPlayableRate = 192000;

inline constexpr bool isPlayableRate(std::uint32_t samplesPerSec) {
  return samplesPerSec >= kMinPlayableRate && samplesPerSec <= kMaxPlayableRate;
}

} // namespace wave
