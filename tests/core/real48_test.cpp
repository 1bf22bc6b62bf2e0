#include "core/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(Real48, TheStoredExamplesByteForByte) {
  struct Case {
    double value;
    Real48 bytes;
  };
  const Case cases[] = {
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},     {12.5, {0x84, 0x00, 0x00, 0x00, 0x00, 0x48}},
      {-2.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},    {0.01, {0x7A, 0x71, 0x3D, 0x0A, 0xD7, 0x23}},
      {1234.56, {0x8B, 0x1F, 0x85, 0xEB, 0x51, 0x1A}}, {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DoubleToReal48(c.value), c.bytes) << c.value;
    // 0.01 and 1234.56 are not exact in either form: they read back as the
    // nearest 6-byte real, within its half unit of 2^-40 relative.
    EXPECT_NEAR(Real48ToDouble(c.bytes), c.value, std::fabs(c.value) * std::ldexp(1.0, -40)) << c.value;
  }
}

TEST(Real48, EveryStoredValueReadsAndStoresBackUnchanged) {
  std::mt19937_64 gen(20261222);
  for (int i = 0; i < 1000000; ++i) {
    const uint64_t bits = gen();
    Real48 r;
    for (int b = 0; b < 6; ++b) r[b] = static_cast<uint8_t>(bits >> (8 * b));
    if (r[0] == 0) r[0] = 1;
    ASSERT_EQ(DoubleToReal48(Real48ToDouble(r)), r) << i;
  }
  // The extremes of the exponent and of the fraction.
  for (int e : {1, 2, 128, 129, 254, 255})
    for (uint8_t top : {0x00, 0x7F, 0x80, 0xFF}) {
      const Real48 r = {static_cast<uint8_t>(e), 0xFF, 0xFF, 0xFF, 0xFF, top};
      EXPECT_EQ(DoubleToReal48(Real48ToDouble(r)), r) << e;
      const Real48 low = {static_cast<uint8_t>(e), 0, 0, 0, 0, top};
      EXPECT_EQ(DoubleToReal48(Real48ToDouble(low)), low) << e;
    }
}

TEST(Real48, ExponentZeroIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(Real48ToDouble({0, 0x12, 0x34, 0x56, 0x78, 0x9A}), 0.0);
  EXPECT_EQ(Real48ToDouble({0, 0, 0, 0, 0, 0x80}), 0.0);
}

TEST(Real48, DoublesRoundToTheNearestStoredValue) {
  const double one = 1.0;
  const double unit = std::ldexp(1.0, -39);  // one step of the fraction at 1.0
  const Real48 oneBytes = {0x81, 0, 0, 0, 0, 0};
  const Real48 nextBytes = {0x81, 1, 0, 0, 0, 0};
  EXPECT_EQ(DoubleToReal48(one + unit * 0.49), oneBytes);
  EXPECT_EQ(DoubleToReal48(one + unit * 0.51), nextBytes);
  // A tie goes to the even fraction.
  EXPECT_EQ(DoubleToReal48(one + unit * 0.5), oneBytes);
  EXPECT_EQ(DoubleToReal48(one + unit * 1.5), (Real48{0x81, 2, 0, 0, 0, 0}));
  // Rounding up out of the fraction carries into the exponent.
  EXPECT_EQ(DoubleToReal48(std::nextafter(2.0, 0.0)), (Real48{0x82, 0, 0, 0, 0, 0}));
  // Random doubles: the stored value is within half a step.
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  for (int i = 0; i < 100000; ++i) {
    const double v = dist(gen);
    const double back = Real48ToDouble(DoubleToReal48(v));
    int exp2 = 0;
    std::frexp(v, &exp2);
    ASSERT_LE(std::fabs(back - v), std::ldexp(1.0, exp2 - 41)) << v;
  }
}

TEST(Real48, ValuesOutsideTheRange) {
  EXPECT_EQ(DoubleToReal48(-0.0), (Real48{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DoubleToReal48(std::ldexp(1.0, -140)), (Real48{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::quiet_NaN()), (Real48{0, 0, 0, 0, 0, 0}));
  const Real48 largest = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const Real48 mostNegative = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DoubleToReal48(1e300), largest);
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::infinity()), largest);
  EXPECT_EQ(DoubleToReal48(-1e300), mostNegative);
  EXPECT_EQ(DoubleToReal48(std::ldexp(1.0, -128)), (Real48{1, 0, 0, 0, 0, 0}));
}

}  // namespace
