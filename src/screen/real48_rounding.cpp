#include "screen/real48_rounding.h"

#include <cmath>

namespace {

constexpr int SignificantBits = 40;
// frexp's exponent (one above the 6-byte real's 2^e) of the largest and the
// smallest magnitude: a biased exponent of 255 and of 1.
constexpr int LargestExponent = 127, SmallestExponent = -127;

}  // namespace

bool RoundToReal48(double value, double& rounded) {
  if (!std::isfinite(value)) return false;
  if (value == 0.0) {
    rounded = 0.0;
    return true;
  }
  int exponent = 0;
  const double mantissa = std::frexp(value, &exponent);  // 0.5 <= |m| < 1
  // The program never leaves round-to-nearest, so nearbyint rounds ties to even.
  const double scaled = std::nearbyint(std::ldexp(mantissa, SignificantBits));
  double result = std::ldexp(scaled, exponent - SignificantBits);
  if (!std::isfinite(result)) return false;
  std::frexp(result, &exponent);
  if (exponent > LargestExponent) return false;
  if (exponent < SmallestExponent) result = 0.0;
  rounded = result;
  return true;
}
