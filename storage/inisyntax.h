#pragma once

// The line grammar of the sections-and-keys text, shared by the document
// that keeps a text to rewrite it and by the reader that goes over a saved
// game once: both must see the same sections, keys and values.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::ini {

inline bool isBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

// Blanks and control characters dropped at both ends.
inline QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlankOrControl(s[b]))
        ++b;
    while (e > b && isBlankOrControl(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equalIgnoringAsciiCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The position of the first line end (LF or CR) from `pos` on, `end` for
// none: sixteen bytes at a time where the processor allows.
inline qint32 lineEnd(const char *data, qint32 pos, qint32 end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - pos >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
        if (found != 0)
            return pos + __builtin_ctz(static_cast<unsigned>(found));
        pos += 16;
    }
#endif
    while (pos < end && data[pos] != '\n' && data[pos] != '\r')
        ++pos;
    return pos;
}

// The position of a section header's closing bracket, -1 for a line that is
// no header. A header is "[name]", maybe followed by a comment (";" or "#"):
// the first "]" that ends the line or comes before such a comment closes it.
inline qsizetype closingBracket(QByteArrayView line)
{
    if (line.size() < 2 || line.front() != '[')
        return -1;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] != ']')
            continue;
        qsizetype next = i + 1;
        while (next < line.size() && isBlankOrControl(line[next]))
            ++next;
        if (next == line.size() || line[next] == ';' || line[next] == '#')
            return i;
    }
    return -1;
}

// A key line: the name before the first "=" (the whole line when there is
// none) and the value after it, both stripped.
struct KeyLine {
    QByteArrayView key;
    QByteArrayView value;
    bool equals = false;
};
inline KeyLine splitKeyLine(QByteArrayView line)
{
    // Keys are short: a plain loop beats a library call.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '=')
            return KeyLine{trimmed(line.first(i)), trimmed(line.sliced(i + 1)), true};
    }
    return KeyLine{trimmed(line), {}, false};
}

// The value forms.
// Integer: optional sign and decimal digits within 32 bits, else nothing.
bool parseInteger(QByteArrayView text, std::int32_t &out);
// Flag: an empty value gives the default; any other value is true exactly
// when it begins with "1".
inline bool flagValue(QByteArrayView value, bool defaultValue)
{
    return value.isEmpty() ? defaultValue : value.front() == '1';
}
// Text: a value of two characters or more framed by the same quote
// character (" or ') loses that pair.
inline QByteArrayView unquoted(QByteArrayView v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

// A text written so that the text form reads it back as it stands: framed
// by double quotes when it begins or ends with a blank or a quote, which
// the reading would otherwise drop.
inline QByteArray quotedText(QByteArrayView v)
{
    const auto edge = [](char c) { return isBlankOrControl(c) || c == '"' || c == '\''; };
    if (v.isEmpty() || (!edge(v.front()) && !edge(v.back())))
        return v.toByteArray();
    QByteArray out;
    out.reserve(v.size() + 2);
    out.append('"').append(v.data(), v.size()).append('"');
    return out;
}

// The byte-order mark some editors put before the first header.
inline bool startsWithUtf8Bom(QByteArrayView text) { return text.startsWith("\xEF\xBB\xBF"); }
// A text that begins with a UTF-16 byte-order mark (as some editors save a
// "Unicode" text) is read as UTF-8, which is also how it is written back.
inline bool startsWithUtf16Bom(QByteArrayView text)
{
    return text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
}
QByteArray fromUtf16(QByteArray text);

}  // namespace velmora::ini
