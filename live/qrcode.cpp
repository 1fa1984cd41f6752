/*
 * Encodes text through libqrencode and copies the low bit of each module, the one that means dark,
 * into a square vector, left empty when the library returns no code.
 */
#include "qrcode.h"

#include <qrencode.h>

#include <memory>

namespace velmora::live {

QrCode qrCode(const QByteArray &text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode out;
    if (!code)
        return out;
    out.size = code->width;
    out.modules.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    for (std::size_t i = 0; i < out.modules.size(); ++i)
        out.modules[i] = (code->data[i] & 1) != 0;
    return out;
}

} // namespace velmora::live
