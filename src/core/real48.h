// The 6-byte real: the stored form of the Value field. Byte 0 is the exponent
// biased by 129 (0 means zero); bytes 1..5 a 40-bit little-endian group whose
// low 39 bits are the fraction and whose top bit is the sign. Every 6-byte
// real converts to a double exactly; doubles are rounded to nearest.
#pragma once
#include <array>
#include <cstdint>

using Real48 = std::array<uint8_t, 6>;

double Real48ToDouble(const Real48& r);
Real48 DoubleToReal48(double value);
// A number that orders 6-byte reals as their values (stored bytes in file
// order): equal values give equal numbers, a smaller value a smaller one.
// It takes 48 bits.
uint64_t Real48OrderKey(const uint8_t* stored);
