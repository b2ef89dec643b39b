/*
 * Version 1 block encoder: it prepares window sums for lengths 4 or 8 up to 512 and an adaptive
 * matcher over 2^DestBits distances with the settings' linear quantisers. Match chooses a block,
 * and WriteFields and Reconstruct then read the matcher's last result, so they must follow it.
 * Reconstruct rebuilds the block in the working signal as the decoder will. Literal blocks are
 * written as exact 16-bit samples.
 */
#include "encoder/TkwBlockEncoderV1.h"

namespace {

// A bEncodeMinBits of 1 admits blocks of 4 samples (exponent 2); otherwise the smallest block is 8
// samples.
int MinExponent(const EncoderSettings& s) { return s.bEncodeMinBits == 1 ? 2 : 3; }

std::vector<int> UsableLengths(const EncoderSettings& s) {
  std::vector<int> lengths;
  for (int k = MinExponent(s); k <= 9; ++k)
    lengths.push_back(1 << k);
  return lengths;
}

AdaptiveMatcher<TkwBlockEncoderV1::Quantisers>::Params MatcherParams(const EncoderSettings& s,
                                                                     const SearchOptions& options) {
  AdaptiveMatcher<TkwBlockEncoderV1::Quantisers>::Params params{};
  // lengthOf maps a size exponent to its length, 0 to 9 giving 1 to 512; the matcher starts at
  // exponent 4 (16 samples) within the allowed exponents.
  for (int k = 0; k < 10; ++k)
    params.lengthOf[static_cast<std::size_t>(k)] = 1 << k;
  params.minSize = MinExponent(s);
  params.maxSize = 9;
  params.startSize = 4;
  params.distances = 1 << s.DestBits;
  params.maxError2 = s.MaxError2;
  params.kernel = options.kernel;
  return params;
}

} // namespace

TkwBlockEncoderV1::TkwBlockEncoderV1(const EncoderSettings& settings, WorkingSignal& signal, ErrorNotice& notice,
                                     const SearchOptions& options)
    : signal_(signal), destBits_(settings.DestBits), contrastBits_(settings.ContrastBits),
      brightnessBits_(settings.BrightnessBits), sums_(signal, UsableLengths(settings), options.workspace),
      matcher_(signal, sums_, MatcherParams(settings, options),
               Quantisers{QuantiserA(settings.ContrastBits, settings.MaxContrast),
                          QuantiserA(settings.BrightnessBits, settings.MaxBrightness)},
               notice) {}

bool TkwBlockEncoderV1::Match(int p) { return matcher_.Match(p); }

void TkwBlockEncoderV1::WriteFields(TkwBitWriter& writer) const {
  const SearchResult& r = matcher_.Result();
  // The 3-bit size field holds the exponent minus 2, so lengths 4 to 512 are written as 0 to 7.
  writer.Put(static_cast<std::uint32_t>(matcher_.Size() - 2), 3);
  writer.Put(static_cast<std::uint32_t>(r.distance), destBits_);
  writer.Put(r.contrastCode, contrastBits_);
  writer.Put(r.brightnessCode, brightnessBits_);
}

void TkwBlockEncoderV1::Reconstruct(int p) {
  const SearchResult& r = matcher_.Result();
  const int length = matcher_.Length();
  for (int j = 0; j < length; ++j) {
    const std::int64_t value = copy_range::V1Unwrapped(signal_[p + j - r.distance - 1], r.contrast, r.brightness);
    // Only the low 16 bits are kept: a value of 40000 becomes 0x9C40, which reads back as -25536.
    signal_[p + j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
  }
  // The rebuilt samples no longer match those the sums were made from, so the sums covering p are
  // marked invalid.
  sums_.Invalidate(p);
}

int TkwBlockEncoderV1::WriteLiteral(TkwBitWriter& writer, int p) {
  // Exact samples: the working signal does not change, the sums stay valid.
  for (int j = 0; j < kLiteralLength; ++j)
    writer.Put(static_cast<std::uint16_t>(signal_[p + j]), 16);
  return kLiteralLength;
}
