#pragma once

#include "rgb.h"

namespace velmora {

// How well one colour reads on another, by the relative luminance of the
// web's accessibility guidelines (WCAG 2): from 1 (the same) to 21 (black on
// white). Text wants 4.5 to 1, lines and other marks 3 to 1.
constexpr double kTextContrast = 4.5;
constexpr double kMarkContrast = 3.0;

// The relative luminance of a colour: 0 for black, 1 for white.
double relativeLuminance(Rgb c);

// The contrast ratio of two colours, whichever is lighter.
double contrastRatio(Rgb a, Rgb b);

// `wanted` itself when it reads at `ratio` or better on `background`;
// otherwise the shade of it nearest to it that does: mixed with black on a
// light background, with white on a dark one, so that a blue stays a blue
// and a red a red. A ratio of 4.58 or less can always be met.
Rgb readableOn(Rgb wanted, Rgb background, double ratio);

} // namespace velmora
