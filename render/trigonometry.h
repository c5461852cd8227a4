#pragma once

namespace padloom {

// Sine and cosine of an angle in degrees, computed with nothing but double
// additions, subtractions, multiplications and divisions (and the exact fmod),
// so that every build (x86-64, ARM64, Windows, WebAssembly) gives the same
// double, whatever its C library's sin and cos do. Within one unit in the last
// place of the true value; multiples of 90 are exact, their zeros +0 except a
// sine's at a negative multiple of 180 (-0, as sin(-0) is):
//   SinDegrees(90) -> 1   SinDegrees(-180) -> -0   CosDegrees(270) -> 0
//   SinDegrees(30) -> 0.5   CosDegrees(45) -> 0.7071067811865476
//   SinDegrees(1e22) -> SinDegrees(280)   SinDegrees(inf) -> NaN
double SinDegrees(double degrees);
double CosDegrees(double degrees);

}  // namespace padloom
