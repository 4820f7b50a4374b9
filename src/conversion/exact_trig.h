#pragma once

namespace korvane {

// atan2 and tan as the arcs need them, the same bits on every system: the exact value rounded
// to long double once, then to double. The systems' own long double functions differ in their
// last bits (near a quarter turn the tangent's far beyond them), and a bulge magnifies
// them. Each function takes the system's value when a generous error bound around it still
// rounds to one double, and otherwise works the value out in 113-bit arithmetic.
double ExactAtan2ToDouble(long double y, long double x);
// For 0 <= angle < pi / 2, the range of a quarter of an arc's sweep.
double ExactTanToDouble(long double angle);

// The values worked out in 113-bit arithmetic and rounded to long double once: the slow way,
// which the functions above must always agree with.
long double QuadAtan2(long double y, long double x);
long double QuadTan(long double angle);

}  // namespace korvane
