#pragma once

namespace velmora {

// A colour as three 8-bit channels, free of any window toolkit.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

} // namespace velmora
