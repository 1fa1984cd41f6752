#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

double linear(int channel)
{
    const double v = std::clamp(channel, 0, 255) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int mixChannel(int from, int to, double t)
{
    return static_cast<int>(std::lround(from + (to - from) * t));
}

Rgb mix(Rgb from, Rgb to, double t)
{
    return {mixChannel(from.r, to.r, t), mixChannel(from.g, to.g, t), mixChannel(from.b, to.b, t)};
}

} // namespace

double relativeLuminance(Rgb c)
{
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

Rgb readableOn(Rgb wanted, Rgb background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    // Towards whichever of black and white stands further from the
    // background: that end always reads at 4.58 to 1 or better.
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    const Rgb end = contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
    if (contrastRatio(end, background) < ratio)
        return end;
    // The smallest step towards that end that reads: the contrast grows
    // with every step, so halving the interval finds it.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double middle = (low + high) / 2;
        if (contrastRatio(mix(wanted, end, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return mix(wanted, end, high);
}

} // namespace velmora
