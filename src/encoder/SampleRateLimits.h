// The sample rates the encoder takes: those the library's players and
// mixers can hand to a sound device, so that every file it writes plays.
#pragma once

#include "wave/PlayableRates.h"

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kMinSampleRate = wave::kMinPlayableRate;
inline constexpr std::uint32_t kMaxSampleRate = wave::kMaxPlayableRate;

// Why a wave of this rate is not encoded, or the empty text.
std::string SampleRateProblem(std::uint32_t rate);
