// Whether a copy block stays within the 16-bit sample range once it is
// rebuilt exactly as the decoder rebuilds it. The decoder keeps only the low
// 16 bits of each sample, so a sample past either end of the range wraps to
// the other end: a full-scale click the least-squares error never sees.
#pragma once

#include "encoder/SearchResult.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace copy_range {

inline constexpr int kLongestBlock = 512;

// Rebuilds `length` samples at `block` (at most kLongestBlock) from the
// samples `back` places before each, in increasing order, so an overlapping
// source reads the block's own fresh samples as the decoder does. `unwrapped`
// gives a sample's value before its low 16 bits are taken. False at the first
// sample outside the range; up to there every fresh sample is exact.
template <class Unwrapped>
bool StaysInRange(const std::int16_t* block, int length, int back, const Unwrapped& unwrapped) {
  std::int16_t fresh[kLongestBlock]; // written before it is read: j - back < j
  for (int j = 0; j < length; ++j) {
    const std::int16_t s = j < back ? block[j - back] : fresh[j - back];
    const std::int64_t value = unwrapped(s);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
      return false;
    fresh[j] = static_cast<std::int16_t>(value);
  }
  return true;
}

// Version 1: trunc(s × contrast + brightness) in double; |value| < 2^32 for
// every code, so the conversion is exact.
inline std::int64_t V1Unwrapped(std::int16_t s, double contrast, double brightness) {
  return static_cast<std::int64_t>(static_cast<double>(s) * contrast + brightness);
}

inline bool V1StaysInRange(const std::int16_t* block, int length, const SearchResult& r) {
  // Most codes cannot reach the ends from any sample: |s x contrast +
  // brightness| <= 32768 |contrast| + |brightness|, and the roundings of
  // the sample's sum and of this bound stay far below the margin of 1.
  if (32768 * std::fabs(r.contrast) + std::fabs(r.brightness) < 32767) return true;
  return StaysInRange(block, length, r.distance + 1,
                      [&r](std::int16_t s) { return V1Unwrapped(s, r.contrast, r.brightness); });
}

// Versions 2 and 3: a coded value as the 16.16 fixed-point factor the decoder
// uses.
inline std::int32_t FixedPointFactor(double value) { return static_cast<std::int32_t>(value * 65536); }

// (s × F + G) >> 16 without the 32-bit wrap. Where this lies in the 16-bit
// range, s × F + G lies in the 32-bit range, so the decoder's wrapping
// arithmetic gives the same sample.
inline std::int64_t FixedPointUnwrapped(std::int16_t s, std::int32_t f, std::int32_t g) {
  return (std::int64_t{s} * f + g) >> 16;
}

inline bool FixedPointStaysInRange(const std::int16_t* block, int length, const SearchResult& r) {
  const std::int32_t f = FixedPointFactor(r.contrast);
  const std::int32_t g = FixedPointFactor(r.brightness);
  // Exact: |s x F + G| < 2^31 for every sample keeps the shifted value in range.
  if (32768 * std::abs(std::int64_t{f}) + std::abs(std::int64_t{g}) < (std::int64_t{1} << 31)) return true;
  return StaysInRange(block, length, r.distance + 1, [f, g](std::int16_t s) { return FixedPointUnwrapped(s, f, g); });
}

} // namespace copy_range
