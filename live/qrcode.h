#pragma once

#include <QByteArray>

#include <vector>

namespace velmora::live {

// A QR code's modules, row by row, `size` by `size`; true for a dark one.
// Empty when the text does not fit in a code.
struct QrCode {
    int size = 0;
    std::vector<bool> modules;
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y * size + x)]; }
};

// The text (an address) as a QR code, medium error correction.
QrCode qrCode(const QByteArray &text);

} // namespace velmora::live
