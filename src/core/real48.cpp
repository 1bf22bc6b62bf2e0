// The 6-byte real in file order: exponent byte (bias 129, 0 = zero), then a
// 40-bit little-endian group of 39 fraction bits and the sign in its top bit.
// Its 40 significant bits fit a double's 53, so reading is exact and a value
// read and stored again gives back the same six bytes.
#include "core/real48.h"

#include <bit>
#include <cmath>

#include "support/real48_rounding.h"

namespace {

constexpr int ExponentBias = 129;
constexpr int FractionBits = 39;
constexpr uint64_t FractionMask = (uint64_t{1} << FractionBits) - 1;

Real48 Pack(int exponent, uint64_t fraction, bool negative) {
  const uint64_t group = (fraction & FractionMask) | (negative ? uint64_t{1} << FractionBits : 0);
  Real48 r{};
  r[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) r[1 + i] = static_cast<uint8_t>(group >> (8 * i));
  return r;
}

}  // namespace

double Real48ToDouble(const Real48& r) {
  if (r[0] == 0) return 0.0;
  uint64_t group = 0;
  for (int i = 0; i < 5; ++i) group |= uint64_t{r[1 + i]} << (8 * i);
  // The same number as a double's bits: every exponent of the 6-byte real is
  // a normal double's, and its 39 fraction bits are the top of the double's 52.
  const uint64_t exponent = uint64_t{r[0]} - ExponentBias + 1023;
  const uint64_t sign = (group >> FractionBits) << 63;
  return std::bit_cast<double>(sign | exponent << 52 | (group & FractionMask) << (52 - FractionBits));
}

// Rounds to the nearest 6-byte real (ties to even). Values too small for it
// become 0; values too large, and infinities, become the largest one of their
// sign; NaN becomes 0.
Real48 DoubleToReal48(double value) {
  if (std::isnan(value)) return Real48{};
  const bool negative = std::signbit(value);
  double rounded = 0.0;
  if (!RoundToReal48(value, rounded)) return Pack(255, FractionMask, negative);
  if (rounded == 0.0) return Real48{};
  int exp2 = 0;
  const double mantissa = std::frexp(std::fabs(rounded), &exp2);  // in [0.5, 1)
  // |value| = (2 * mantissa) * 2^(exp2 - 1), with 2 * mantissa in [1, 2); the
  // rounded value has 40 significant bits, so the significand is exact.
  const auto significand = static_cast<uint64_t>(std::ldexp(mantissa, FractionBits + 1));
  return Pack(exp2 - 1 + ExponentBias, significand & FractionMask, negative);
}

uint64_t Real48OrderKey(const uint8_t* stored) {
  constexpr uint64_t Zero = uint64_t{1} << 47;
  if (stored[0] == 0) return Zero;
  uint64_t group = 0;
  for (int i = 0; i < 5; ++i) group |= uint64_t{stored[1 + i]} << (8 * i);
  // Normalised: the magnitude grows with the exponent, then with the fraction.
  const uint64_t magnitude = (uint64_t{stored[0]} << FractionBits) | (group & FractionMask);
  return (group >> FractionBits) ? Zero - magnitude : Zero + magnitude;
}
