/*
 * Checks a name's bytes by a round trip through QFile, and makes them readable one UTF-8 sequence
 * at a time.
 */
#include "filenames.h"

#include <QFile>
#include <QUtf8StringView>

namespace velmora {

bool isNameable(const QByteArray &raw)
{
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

QString shownName(const QByteArray &raw)
{
    QString out;
    qsizetype i = 0;
    while (i < raw.size()) {
        const auto lead = static_cast<unsigned char>(raw[i]);
        // Length 0 marks a continuation byte out of place; like a sequence the end cuts short, it
        // leaves `sequence` empty.
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        const QByteArrayView sequence =
            length > 0 && i + length <= raw.size() ? QByteArrayView(raw).sliced(i, length) : QByteArrayView();
        if (!sequence.isEmpty() && QUtf8StringView(sequence).isValidUtf8()) {
            out += QString::fromUtf8(sequence);
            i += length;
        } else {
            out += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            // One byte only: in E9 41, E9 is escaped and 41 still reads as "A".
            ++i;
        }
    }
    return out;
}

} // namespace velmora
