#include "support/real48_rounding.h"

#include <bit>
#include <cstdint>

namespace {

// A double's 52 fraction bits cut to the 6-byte real's 39.
constexpr int DroppedBits = 52 - 39;
constexpr uint64_t DroppedMask = (uint64_t{1} << DroppedBits) - 1;
constexpr uint64_t Half = uint64_t{1} << (DroppedBits - 1);
constexpr uint64_t SignBit = uint64_t{1} << 63;
constexpr int ExponentBias = 1023;
// The binary exponents of the largest and the smallest magnitude.
constexpr int LargestExponent = 126, SmallestExponent = -128;

}  // namespace

// Rounds on the bits of the double: the dropped bits decide, ties to the even
// kept bit, and a carry out of the fraction goes into the exponent as it should.
bool RoundToReal48(double value, double& rounded) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t sign = bits & SignBit;
  uint64_t magnitude = bits & ~SignBit;
  if (magnitude >= uint64_t{0x7FF} << 52) return false;  // an infinity or no number
  if (magnitude == 0) {
    rounded = 0.0;
    return true;
  }
  const uint64_t dropped = magnitude & DroppedMask;
  magnitude &= ~DroppedMask;
  if (dropped > Half || (dropped == Half && (magnitude & (uint64_t{1} << DroppedBits)) != 0))
    magnitude += uint64_t{1} << DroppedBits;
  const int exponent = static_cast<int>(magnitude >> 52) - ExponentBias;
  if (exponent > LargestExponent) return false;
  // Below the smallest (double subnormals among them): nothing is left.
  rounded = exponent < SmallestExponent ? 0.0 : std::bit_cast<double>(sign | magnitude);
  return true;
}
