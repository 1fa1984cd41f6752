#include "gamecheck.h"

#include "storage/inisyntax.h"

#include <zlib.h>

#include <optional>

namespace velmora::gamecheck {
namespace {

// The most bytes a check section takes as written, with room to spare: the
// bytes before them are counted as they come.
constexpr qsizetype kHeldBack = 256;

// A line of the text: where it starts and ends (before its line end), and
// where the next one starts.
struct LineSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

template <typename Visit> void forEachLine(QByteArrayView text, Visit visit)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
        if (!visit(LineSpan{pos, end, next}))
            return;
        pos = next;
    }
}

// The name of the section a line opens, else nothing.
std::optional<QByteArrayView> headerName(QByteArrayView line)
{
    line = ini::trimmed(line);
    const qsizetype bracket = ini::closingBracket(line);
    if (bracket <= 0)
        return std::nullopt;
    return line.sliced(1, bracket - 1);
}

} // namespace

std::uint32_t crc32Of(std::uint32_t crc, QByteArrayView bytes)
{
    // zlib takes at most 4 GB a call; a saved game is far below.
    return static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::uint32_t crc32Of(QByteArrayView bytes)
{
    return crc32Of(static_cast<std::uint32_t>(::crc32(0L, Z_NULL, 0)), bytes);
}

void append(QByteArray &text, std::int64_t deals)
{
    // The empty line that parts sections is among the bytes checked.
    text += "\r\n";
    const std::uint32_t crc = crc32Of(text);
    text += "[";
    text += kSection;
    text += "]\r\ndonnes=";
    text += QByteArray::number(static_cast<qint64>(deals));
    text += "\r\ncrc32=";
    text += QByteArray::number(crc, 16).rightJustified(8, '0');
    text += "\r\n";
}

QByteArray preparedForSaving(QByteArray text)
{
    // Where the last section begins, and the first general section's header
    // and whether it has the key already.
    qsizetype lastHeader = -1;
    QByteArrayView lastName;
    qsizetype generalBody = -1;
    bool inFirstGeneral = false;
    bool marked = false;
    forEachLine(text, [&](const LineSpan &l) {
        const QByteArrayView line(text.constData() + l.start, l.end - l.start);
        if (const auto name = headerName(line)) {
            lastHeader = l.start;
            lastName = *name;
            inFirstGeneral = generalBody < 0 && ini::equalIgnoringAsciiCase(*name, "general");
            if (inFirstGeneral)
                generalBody = l.next;
        } else if (inFirstGeneral &&
                   ini::equalIgnoringAsciiCase(ini::splitKeyLine(ini::trimmed(line)).key, kMarkerKey)) {
            marked = true;
        }
        return true;
    });
    if (lastHeader >= 0 && ini::equalIgnoringAsciiCase(lastName, kSection)) {
        // The check of the last save, made again once the game is written.
        qsizetype cut = lastHeader;
        while (cut > 0 && ini::isBlankOrControl(text[cut - 1]))
            --cut;
        text.truncate(cut);
        if (!text.isEmpty())
            text += "\r\n";
    }
    if (generalBody >= 0 && !marked && generalBody <= text.size()) {
        // The header may end the text without a line end.
        if (generalBody == text.size() && !text.endsWith('\n') && !text.endsWith('\r'))
            text += "\r\n", ++generalBody;
        text.insert(generalBody, QByteArray(kMarkerKey) + '=' + kMarkerValue + "\r\n");
    }
    return text;
}

void Verifier::feed(QByteArrayView bytes)
{
    if (!started_) {
        crc_ = crc32Of(QByteArrayView());
        started_ = true;
    }
    tail_.append(bytes);
    if (tail_.size() > 2 * kHeldBack) {
        const qsizetype counted = tail_.size() - kHeldBack;
        crc_ = crc32Of(crc_, QByteArrayView(tail_).first(counted));
        counted_ += counted;
        lastCounted_ = tail_[counted - 1];
        tail_.remove(0, counted);
    }
}

Verifier::Result Verifier::finish()
{
    if (!started_)
        crc_ = crc32Of(QByteArrayView());
    Result result;
    // The last header of the held-back bytes that begins a line.
    qsizetype header = -1;
    forEachLine(tail_, [&](const LineSpan &l) {
        const QByteArrayView line(tail_.constData() + l.start, l.end - l.start);
        if (headerName(line))
            header = l.start;
        return true;
    });
    // A line start within the held-back bytes: at their beginning only when
    // nothing came before them.
    if (header < 0)
        return result;
    const QByteArrayView headerLine = [&] {
        qsizetype end = header;
        while (end < tail_.size() && tail_[end] != '\n' && tail_[end] != '\r')
            ++end;
        return QByteArrayView(tail_.constData() + header, end - header);
    }();
    const auto name = headerName(headerLine);
    if (!name || !ini::equalIgnoringAsciiCase(*name, kSection))
        return result;
    // A header at the start of the held-back bytes begins a line only when
    // the bytes before them ended one.
    if (header == 0 && counted_ > 0 && lastCounted_ != '\n' && lastCounted_ != '\r')
        return result;
    if (header > 0 && tail_[header - 1] != '\n' && tail_[header - 1] != '\r')
        return result;
    result.present = true;
    std::optional<std::uint32_t> stated;
    bool stray = false;
    forEachLine(QByteArrayView(tail_).sliced(header), [&](const LineSpan &l) {
        const QByteArrayView line = ini::trimmed(QByteArrayView(tail_).sliced(header).sliced(l.start, l.end - l.start));
        if (l.start == 0 || line.isEmpty())
            return true;
        const ini::KeyLine k = ini::splitKeyLine(line);
        bool ok = false;
        if (ini::equalIgnoringAsciiCase(k.key, "donnes") && result.deals < 0) {
            result.deals = k.value.toLongLong(&ok);
            if (!ok)
                stray = true;
        } else if (ini::equalIgnoringAsciiCase(k.key, "crc32") && !stated && k.value.size() == 8) {
            stated = static_cast<std::uint32_t>(k.value.toUInt(&ok, 16));
            if (!ok)
                stray = true;
        } else {
            stray = true;
        }
        return true;
    });
    const std::uint32_t crc = crc32Of(crc_, QByteArrayView(tail_).first(header));
    result.whole = !stray && stated && *stated == crc && result.deals >= 0;
    return result;
}

} // namespace velmora::gamecheck
