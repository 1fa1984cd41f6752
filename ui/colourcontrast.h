#pragma once

#include "core/contrast.h"

#include <QColor>

#include <cmath>

// The contrast rules of core/contrast.h for Qt's colours: free of widgets,
// for the windows and for the drawings they share with the printed pages.
namespace velmora {

inline Rgb toRgb(const QColor &c)
{
    return {c.red(), c.green(), c.blue()};
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    return contrastRatio(toRgb(a), toRgb(b));
}

// The nearest shade of `wanted` that reads at `ratio` on `background`.
inline QColor readableOn(const QColor &wanted, const QColor &background, double ratio = kTextContrast)
{
    const Rgb c = readableOn(toRgb(wanted), toRgb(background), ratio);
    return QColor(c.r, c.g, c.b);
}

// `a` and `b` mixed: 0 gives `a`, 1 gives `b`.
inline QColor mixed(const QColor &a, const QColor &b, double t)
{
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

} // namespace velmora
