// The precision of the program's real type, the 6-byte real: 40 significant
// bits and binary exponents from 2^-128 to 2^126 (magnitudes below 2^127).
// The text conversions and the card record's Value both round through here.
#pragma once

// The value rounded to the nearest 6-byte real (ties to even). False when it
// lies beyond the 6-byte real's range or is no number; a magnitude below its
// smallest becomes 0.
bool RoundToReal48(double value, double& rounded);
