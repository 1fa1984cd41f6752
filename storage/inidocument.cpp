/*
 * Keeps a sections-and-keys text as one byte buffer plus offsets into it. parse() cuts the buffer
 * into sections and fills a hash index of their names; a lookup goes through sectionIndex() to
 * findKey(), which indexes the keys of that one section. setValue() leaves the buffer alone:
 * replaced lines go into m_edits, under the offset where the source line starts, and new ones into
 * m_added, and toBytes() merges both with the source spans. Lookups are const but update mutable
 * caches, so threads sharing a document need a lock even to read it.
 */
#include "inidocument.h"

#include "storage/inisyntax.h"
#include "storage/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <limits>

namespace velmora {

using ini::closingBracket;
using ini::equalIgnoringAsciiCase;
using ini::isBlankOrControl;
using ini::lineEnd;
using ini::lower;
using ini::trimmed;

namespace ini {

// Text without a UTF-16 mark comes back unchanged. The bytes FF FE select little-endian and FE FF
// big-endian.
QByteArray fromUtf16(QByteArray text)
{
    const bool little = text.startsWith("\xFF\xFE");
    if (!little && !text.startsWith("\xFE\xFF"))
        return text;
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    // The two bytes of the mark are left out, so the UTF-8 text starts at the first real character
    // and parse() finds no mark to skip.
    const QString decoded = decoder.decode(QByteArrayView(text).sliced(2));
    return decoded.toUtf8();
}

// Takes an optional sign and then digits up to the end of the text: a blank, or a sign alone,
// makes it fail, while "007" gives 7. `out` is written only on success.
bool parseInteger(QByteArrayView text, std::int32_t &out)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    if (i == text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // The bound is one above the 32-bit maximum so that "-2147483648" gets through to be
        // negated; the same digits without the minus are refused after the loop. Stopping here
        // also keeps v far from overflowing 64 bits, however many digits follow.
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace ini

namespace {

// FNV-1a of the lower-cased name.
quint32 nameHash(QByteArrayView s)
{
    quint32 h = 2166136261u;
    for (const char c : s) {
        // The case folding has to agree with equalIgnoringAsciiCase(): names that compare equal
        // but hash differently would not find each other in the index. The cast keeps bytes from
        // 0x80 up from being sign-extended into the high bits.
        h ^= static_cast<unsigned char>(lower(c));
        h *= 16777619u;
    }
    return h;
}

}  // namespace

// The remembered numbers must be reset along with the tables: sectionIndex() subscripts m_sections
// with m_lastSection without a range check, and m_keys holds views into m_source and m_owned that
// would dangle.
void IniDocument::clear()
{
    m_source.clear();
    m_owned.clear();
    m_preamble.clear();
    m_sections.clear();
    m_added.clear();
    m_edits.clear();
    m_sectionSlots.clear();
    m_sectionCount = 0;
    m_lastSection = -1;
    m_keysOf = -1;
    m_keys.clear();
    m_keySlots.clear();
    m_lastKey = -1;
}

// Calls visit(start, length) for every line of the source between `begin`
// and `end` that is not empty once stripped, with its stripped span.
template <typename Visit>
void IniDocument::forEachSourceLine(qint32 begin, qint32 end, Visit visit) const
{
    const char *data = m_source.constData();
    qint32 pos = begin;
    while (pos < end) {
        const qint32 stop = lineEnd(data, pos, end);
        // CR LF counts as one line end: in "a\r\nb", read from 0, stop is 1 and next is 3. When
        // the line runs up to `end`, next becomes end + 1, which ends the loop.
        const qint32 next = (stop + 1 < end && data[stop] == '\r' && data[stop + 1] == '\n') ? stop + 2 : stop + 1;
        qint32 b = pos;
        qint32 e = stop;
        while (b < e && isBlankOrControl(data[b]))
            ++b;
        while (e > b && isBlankOrControl(data[e - 1]))
            --e;
        pos = next;
        if (b != e)
            visit(b, e - b);
    }
}

void IniDocument::parse(QByteArray text)
{
    clear();
    m_source = ini::fromUtf16(std::move(text));
    // The cut comes after the conversion because UTF-8 can be longer than UTF-16: some characters
    // take two bytes there and three here. It also keeps every offset within the range of qint32.
    if (m_source.size() > kMaxBytes)
        m_source.truncate(kMaxBytes);
    const char *data = m_source.constData();
    const auto size = static_cast<qint32>(m_source.size());

    // Room for every section at once (counting the lines that begin with a
    // bracket): growing step by step would copy the table of a long game
    // several times over.
    std::size_t headers = size > 0 && data[0] == '[' ? 1 : 0;
    for (const char *at = data, *end = data + size;
         (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr;) {
        if (++at < end && *at == '[')
            ++headers;
    }
    m_sections.reserve(headers);
    // The index is sized for the headers counted: 11 still fit in 16 slots (4 * 12 is not above
    // 48), 12 take 32. Headers that are indented or follow a lone CR are not counted, and
    // insertSection() grows the table if they need it.
    std::size_t slotCount = 16;
    while (4 * (headers + 1) > 3 * slotCount)
        slotCount *= 2;
    m_sectionSlots.assign(slotCount, Slot{});

    // A byte-order mark left by some editors would hide the first header.
    const qint32 first = ini::startsWithUtf8Bom(m_source) ? 3 : 0;
    // Gathers what is known of the section being read; it is stored in that section when the next
    // header, or the end of the text, closes it.
    bool hasKeys = false;
    forEachSourceLine(first, size, [&](qint32 start, qint32 length) {
        const QByteArrayView line(data + start, length);
        if (line.front() == ';') {
            // Only comments before the first header need a record of their own; later ones lie
            // within the body span of their section.
            if (m_sections.empty())
                m_preamble.push_back(Line{start, length, -1, -1});
        } else if (const qsizetype bracket = closingBracket(line); bracket > 0) {
            if (!m_sections.empty()) {
                // The body was opened as reaching to the end of the text and is now cut where this
                // header begins. Blanks that indent the header stay in the earlier body, where
                // they are passed over as an empty line.
                m_sections.back().bodyEnd = start;
                m_sections.back().hasKeys = hasKeys;
            }
            hasKeys = false;
            // The body starts right behind the stripped header, so what is left of the header's
            // own line is at most blanks and a line end, which forEachSourceLine() skips.
            addSection(Line{start, length, static_cast<qint32>(bracket), -1}, start + length, size, false);
        } else {
            // A line before the first section that is no comment is dropped.
            hasKeys = true;
        }
    });
    // The last section has no header after it to store its flag, and its bodyEnd is already the
    // end of the text.
    if (!m_sections.empty())
        m_sections.back().hasKeys = hasKeys;
}

int IniDocument::findSection(QByteArrayView name) const
{
    // A document that was never parsed has no slots, and the mask computed from a size of 0 would
    // have all its bits set.
    if (m_sectionSlots.empty())
        return -1;
    const quint32 hash = nameHash(name);
    const auto mask = static_cast<quint32>(m_sectionSlots.size()) - 1;
    // Linear probing. The loop ends because insertSection() keeps at least a quarter of the slots
    // free, so a name that is absent runs into a free one.
    for (quint32 i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_sectionSlots[i];
        if (slot.item == 0)
            return -1;
        if (slot.hash == hash &&
            equalIgnoringAsciiCase(nameOf(m_sections[static_cast<std::size_t>(slot.item - 1)]), name))
            return slot.item - 1;
    }
}

// Expects a name that is not in the index yet, as addSection() checks first. `item` is the
// section's number, stored plus one because 0 marks a free slot.
void IniDocument::insertSection(quint32 hash, qint32 item)
{
    // Grows before the table would be more than three quarters full: with 16 slots, the 13th name
    // doubles it to 32.
    if (4 * (static_cast<std::size_t>(m_sectionCount) + 1) > 3 * m_sectionSlots.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, m_sectionSlots.size() * 2));
        old.swap(m_sectionSlots);
        // Each call below counts its entry again. The refill cannot grow the table a second time,
        // since the old entries fill at most three eighths of the new one, and the stored hashes
        // spare reading the names.
        m_sectionCount = 0;
        for (const Slot &slot : old) {
            if (slot.item != 0)
                insertSection(slot.hash, slot.item - 1);
        }
    }
    const auto mask = static_cast<quint32>(m_sectionSlots.size()) - 1;
    quint32 i = hash & mask;
    while (m_sectionSlots[i].item != 0)
        i = (i + 1) & mask;
    m_sectionSlots[i] = Slot{hash, item + 1};
    ++m_sectionCount;
}

// The section is pushed even when its name is taken, so that toBytes() writes it back; only the
// index leaves it out.
void IniDocument::addSection(Line header, qint32 bodyBegin, qint32 bodyEnd, bool hasKeys)
{
    Section s;
    s.header = header;
    s.bodyBegin = bodyBegin;
    s.bodyEnd = bodyEnd;
    s.hasKeys = hasKeys;
    m_sections.push_back(s);
    const QByteArrayView name = nameOf(m_sections.back());
    // The first section of a name is the one that counts.
    if (findSection(name) < 0) {
        m_sections.back().firstOfName = true;
        insertSection(nameHash(name), static_cast<qint32>(m_sections.size()) - 1);
    }
}

// `where` is the start of a source line when it is 0 or more, else -1 minus an index in m_added:
// -1 leads to m_added[0], -3 to m_added[2]. For a source line, an edit takes the place of the text
// in the buffer.
IniDocument::Text IniDocument::keyText(qint32 where) const
{
    if (where < 0) {
        const Line &line = m_added[static_cast<std::size_t>(-1 - where)].line;
        return Text{lineText(line), line.equals};
    }
    if (!m_edits.empty()) {
        if (const auto edit = m_edits.find(where); edit != m_edits.end())
            return Text{m_owned[static_cast<std::size_t>(edit->second.owned)], edit->second.equals};
    }
    // A source line ends at its first line end; its stripped text is what
    // lies before that, stripped at the end.
    const char *data = m_source.constData();
    const auto size = static_cast<qint32>(m_source.size());
    qint32 stop = where;
    qint32 equals = -1;
    while (stop < size && data[stop] != '\n' && data[stop] != '\r') {
        // The position is relative to the start of the line, as keyOf() and valueOf() expect: "ab
        // = 5" gives 3.
        if (equals < 0 && data[stop] == '=')
            equals = stop - where;
        ++stop;
    }
    while (stop > where && isBlankOrControl(data[stop - 1]))
        --stop;
    return Text{QByteArrayView(data + where, stop - where), equals};
}

// The key and value are views into the text of `line`, so an entry has to be built anew once that
// text is replaced, as setValue() does.
IniDocument::KeyRef IniDocument::keyRef(quint32 hash, qint32 where, Text line) const
{
    KeyRef k;
    k.hash = hash;
    k.where = where;
    k.key = keyOf(line);
    k.value = valueOf(line);
    k.equals = line.equals >= 0;
    return k;
}

void IniDocument::indexKey(const KeyRef &key) const
{
    // At most half the slots are used: with 32 of them, the 17th key doubles the table. Growing
    // comes before the probe below, so the slot found there is still the right one when the key is
    // stored.
    if (4 * (m_keys.size() + 1) > 2 * m_keySlots.size()) {
        // This empties the table, and the loop puts the keys back from m_keys. They need no
        // comparing, as m_keys holds each name once.
        m_keySlots.assign(std::max<std::size_t>(32, 2 * m_keySlots.size()), 0);
        const auto mask = static_cast<quint32>(m_keySlots.size()) - 1;
        for (std::size_t n = 0; n < m_keys.size(); ++n) {
            quint32 i = m_keys[n].hash & mask;
            while (m_keySlots[i] != 0)
                i = (i + 1) & mask;
            m_keySlots[i] = static_cast<qint32>(n + 1);
        }
    }
    const auto mask = static_cast<quint32>(m_keySlots.size()) - 1;
    quint32 i = key.hash & mask;
    for (; m_keySlots[i] != 0; i = (i + 1) & mask) {
        const KeyRef &k = m_keys[static_cast<std::size_t>(m_keySlots[i] - 1)];
        // Only the first key of a name counts; a later duplicate stays in
        // the document untouched.
        if (k.hash == key.hash && equalIgnoringAsciiCase(k.key, key.key))
            return;
    }
    m_keys.push_back(key);
    m_keySlots[i] = static_cast<qint32>(m_keys.size());
}

// Source lines go in before added ones, so m_keys follows the order in which toBytes() writes
// them. That makes the first occurrence win and lets findKey() guess the next key.
void IniDocument::indexKeys(int section) const
{
    const Section &s = m_sections[static_cast<std::size_t>(section)];
    m_keysOf = section;
    m_lastKey = -1;
    m_keys.clear();
    m_keySlots.assign(32, 0);
    const char *data = m_source.constData();
    forEachSourceLine(s.bodyBegin, s.bodyEnd, [&](qint32 start, qint32 length) {
        if (data[start] == ';')
            return;
        Text line{QByteArrayView(data + start, length), -1};
        if (!m_edits.empty()) {
            // The line keeps its place in the source, but its name and value now come from
            // m_edits.
            line = keyText(start);
        } else {
            // Keys are short: a plain loop beats a library call.
            for (qint32 i = 0; i < length; ++i) {
                if (data[start + i] == '=') {
                    line.equals = i;
                    break;
                }
            }
        }
        const QByteArrayView key = keyOf(line);
        indexKey(keyRef(nameHash(key), start, line));
    });
    for (qint32 a = s.firstAdded; a >= 0; a = m_added[static_cast<std::size_t>(a)].next) {
        const Text line = keyText(-1 - a);
        indexKey(keyRef(nameHash(keyOf(line)), -1 - a, line));
    }
}

int IniDocument::findKey(int section, QByteArrayView key) const
{
    if (m_keysOf != section)
        indexKeys(section);
    // Most often the key after the one found last.
    const auto next = static_cast<std::size_t>(m_lastKey + 1);
    // With nothing found yet, m_lastKey is -1 and the guess is the first key. A match is final
    // without probing, since no name occurs twice in m_keys.
    if (next < m_keys.size() && equalIgnoringAsciiCase(m_keys[next].key, key)) {
        m_lastKey = static_cast<int>(next);
        return m_lastKey;
    }
    const quint32 hash = nameHash(key);
    const auto mask = static_cast<quint32>(m_keySlots.size()) - 1;
    for (quint32 i = hash & mask; m_keySlots[i] != 0; i = (i + 1) & mask) {
        const int n = m_keySlots[i] - 1;
        const KeyRef &k = m_keys[static_cast<std::size_t>(n)];
        if (k.hash == hash && equalIgnoringAsciiCase(k.key, key)) {
            m_lastKey = n;
            return n;
        }
    }
    // m_lastKey stays as it was, so asking for a key the section lacks does not lose the place in
    // the sequence.
    return -1;
}

void IniDocument::addLine(int section, Line line)
{
    Section &s = m_sections[static_cast<std::size_t>(section)];
    const auto id = static_cast<qint32>(m_added.size());
    m_added.push_back(AddedLine{line, -1});
    // Appending at the tail keeps added lines in the order they were set, without a walk through
    // the list.
    if (s.lastAdded >= 0)
        m_added[static_cast<std::size_t>(s.lastAdded)].next = id;
    else
        s.firstAdded = id;
    s.lastAdded = id;
    // Keep the index of this section up to date.
    if (m_keysOf == section) {
        const Text text = keyText(-1 - id);
        indexKey(keyRef(nameHash(keyOf(text)), -1 - id, text));
    }
}

QByteArrayView IniDocument::lineText(const Line &line) const
{
    if (line.owned >= 0)
        return m_owned[static_cast<std::size_t>(line.owned)];
    return QByteArrayView(m_source.constData() + line.start, line.length);
}

QByteArrayView IniDocument::keyOf(Text line)
{
    // A line without "=" is a key as a whole.
    return trimmed(line.equals < 0 ? line.text : line.text.first(line.equals));
}

QByteArrayView IniDocument::valueOf(Text line)
{
    if (line.equals < 0)
        return {};
    // Only the first "=" separates, so "a=b=c" has the value "b=c".
    return trimmed(line.text.sliced(line.equals + 1));
}

QByteArrayView IniDocument::nameOf(const Section &section) const
{
    // In a header, `equals` is the position of the closing bracket: for "[abc]" it is 4, which
    // gives 3 bytes from position 1. A comment behind the bracket is left out.
    return lineText(section.header).sliced(1, section.header.equals - 1);
}

IniDocument::Line IniDocument::ownedLine(const QByteArray &text)
{
    Line l;
    l.owned = static_cast<qint32>(m_owned.size());
    // Growing this vector moves the QByteArray objects but not their bytes, so views in m_keys
    // into other owned lines stay valid. The caller still has to set `equals`.
    m_owned.push_back(text);
    return l;
}

int IniDocument::sectionIndex(QByteArrayView section) const
{
    if (m_lastSection >= 0 &&
        equalIgnoringAsciiCase(nameOf(m_sections[static_cast<std::size_t>(m_lastSection)]), section))
        return m_lastSection;
    // The deals are read one section after the other.
    const auto next = static_cast<std::size_t>(m_lastSection + 1);
    // firstOfName is needed because a later section of the same name may stand right here, while
    // the lookup must lead to the first one.
    if (m_lastSection >= 0 && next < m_sections.size() && m_sections[next].firstOfName &&
        equalIgnoringAsciiCase(nameOf(m_sections[next]), section)) {
        m_lastSection = static_cast<int>(next);
        return m_lastSection;
    }
    const int s = findSection(section);
    // Only a section that exists is remembered: adding sections never
    // changes where an existing name leads.
    if (s >= 0)
        m_lastSection = s;
    return s;
}

// The pointer leads into m_keys, so it lasts only until another section is indexed or a key is
// added.
const IniDocument::KeyRef *IniDocument::findLine(QByteArrayView section, QByteArrayView key) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    const int k = findKey(s, key);
    return k < 0 ? nullptr : &m_keys[static_cast<std::size_t>(k)];
}

bool IniDocument::hasSection(QByteArrayView section) const { return sectionIndex(section) >= 0; }

bool IniDocument::sectionHasKeys(QByteArrayView section) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return false;
    const Section &sec = m_sections[static_cast<std::size_t>(s)];
    // The flag covers the lines read by parse(), firstAdded the keys set since. A line without "="
    // counts as a key too.
    return sec.hasKeys || sec.firstAdded >= 0;
}

std::optional<QByteArray> IniDocument::value(QByteArrayView section, QByteArrayView key) const
{
    const std::optional<QByteArrayView> v = valueView(section, key);
    if (!v)
        return std::nullopt;
    return v->toByteArray();
}

std::optional<QByteArrayView> IniDocument::valueView(QByteArrayView section, QByteArrayView key) const
{
    const KeyRef *l = findLine(section, key);
    if (!l)
        return std::nullopt;
    // The view points into m_source or m_owned, not into the key index, so looking up another
    // section leaves it valid.
    return l->value;
}

std::optional<QByteArray> IniDocument::textBytes(QByteArrayView section, QByteArrayView key) const
{
    const KeyRef *l = findLine(section, key);
    if (!l)
        return std::nullopt;
    return ini::unquoted(l->value).toByteArray();
}

QString IniDocument::readText(QByteArrayView section, QByteArrayView key, const QString &defaultValue) const
{
    const std::optional<QByteArray> t = textBytes(section, key);
    // The default stands in for a missing key only; a key with an empty value gives an empty
    // string.
    return t ? QString::fromUtf8(*t) : defaultValue;
}

std::optional<std::int32_t> IniDocument::parseInteger(QByteArrayView text)
{
    std::int32_t v = 0;
    if (!ini::parseInteger(text, v))
        return std::nullopt;
    return v;
}

std::int32_t IniDocument::readInteger(QByteArrayView section, QByteArrayView key, std::int32_t defaultValue) const
{
    const KeyRef *l = findLine(section, key);
    if (!l)
        return defaultValue;
    return parseInteger(l->value).value_or(defaultValue);
}

bool IniDocument::readFlag(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    const KeyRef *l = findLine(section, key);
    if (!l)
        return defaultValue;
    return ini::flagValue(l->value, defaultValue);
}

void IniDocument::setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value)
{
    int s = sectionIndex(section);
    if (s < 0) {
        Line header = ownedLine('[' + section.toByteArray() + ']');
        // The closing bracket follows "[" and the name, so for a name of 3 bytes it is at 4, where
        // nameOf() looks for it.
        header.equals = static_cast<qint32>(section.size() + 1);
        // The empty span 0 to 0 means that the section has no source lines; its keys all hang on
        // the list of added lines.
        addSection(header, 0, 0, false);
        s = static_cast<int>(m_sections.size()) - 1;
    }
    // This also makes s the indexed section, so addLine() below enters the new key in the index at
    // once.
    const int k = findKey(s, key);
    if (k < 0) {
        Line line = ownedLine(key.toByteArray() + '=' + value);
        line.equals = static_cast<qint32>(key.size());
        addLine(s, line);
        return;
    }
    KeyRef &found = m_keys[static_cast<std::size_t>(k)];
    // A value written again unchanged leaves its line as it stands.
    if (found.equals && found.value == value)
        return;
    // The key keeps the spelling it has in the file.
    QByteArray text;
    // The new line is put together in full first, because found.key may be a view into the very
    // array that is overwritten below.
    text.reserve(found.key.size() + 1 + value.size());
    text.append(found.key).append('=').append(value);
    const auto keySize = static_cast<qint32>(found.key.size());
    const qint32 where = found.where;
    if (where < 0) {
        Line &added = m_added[static_cast<std::size_t>(-1 - where)].line;
        m_owned[static_cast<std::size_t>(added.owned)] = text;
        added.equals = keySize;
    } else {
        Edit &edit = m_edits[where];
        // The first change of a source line takes a new place in m_owned; later ones reuse it, so
        // setting a key again and again does not make m_owned longer.
        if (edit.owned < 0) {
            edit.owned = static_cast<qint32>(m_owned.size());
            m_owned.push_back(text);
        } else {
            m_owned[static_cast<std::size_t>(edit.owned)] = text;
        }
        edit.equals = keySize;
    }
    // The line's text moved: its name and value are taken from there.
    found = keyRef(found.hash, where, keyText(where));
}

void IniDocument::writeText(QByteArrayView section, QByteArrayView key, const QString &text)
{
    setValue(section, key, ini::quotedText(text.toUtf8()));
}

void IniDocument::writeInteger(QByteArrayView section, QByteArrayView key, std::int64_t number)
{
    // A number outside 32 bits is written in full, but readInteger() gives its default for it.
    setValue(section, key, QByteArray::number(static_cast<qlonglong>(number)));
}

void IniDocument::writeFlag(QByteArrayView section, QByteArrayView key, bool flag)
{
    setValue(section, key, flag ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

// Source lines come out stripped at both ends and without the empty lines between them. A UTF-8
// byte-order mark is not written either, since no line includes it.
QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    // Beyond the source, this leaves room for lone line ends becoming CR LF and for lines set
    // since; the array still grows if that is not enough.
    out.reserve(m_source.size() + m_source.size() / 8 + 1024);
    for (const Line &l : m_preamble) {
        out += lineText(l);
        out += "\r\n";
    }
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section &sec = m_sections[s];
        if (s > 0)
            out += "\r\n";
        out += lineText(sec.header);
        out += "\r\n";
        forEachSourceLine(sec.bodyBegin, sec.bodyEnd, [&](qint32 start, qint32 length) {
            // Edits are found by the start offset that indexKeys() saw, so both must go over the
            // same spans with the same line walk.
            const auto edit = m_edits.empty() ? m_edits.end() : m_edits.find(start);
            if (edit != m_edits.end())
                out += m_owned[static_cast<std::size_t>(edit->second.owned)];
            else
                out += QByteArrayView(m_source.constData() + start, length);
            out += "\r\n";
        });
        for (qint32 a = sec.firstAdded; a >= 0; a = m_added[static_cast<std::size_t>(a)].next) {
            out += lineText(m_added[static_cast<std::size_t>(a)].line);
            out += "\r\n";
        }
    }
    return out;
}

namespace {

std::optional<QString> readBytes(QIODevice &device, QByteArray &bytes)
{
    bytes.clear();
    // Only a hint to save copies: the size is unknown for a sequential device, and the loop below
    // does the counting itself.
    if (!device.isSequential() && device.size() > device.pos())
        bytes.reserve(std::min(device.size() - device.pos(), qint64{IniDocument::kMaxBytes}));
    char chunk[65536];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n < 0)
            return device.errorString();
        if (n == 0)
            break;
        // Checked before appending, so `bytes` stays within the limit. Exactly kMaxBytes passes;
        // one byte more is an error here, whereas parse() would cut the text.
        if (bytes.size() + n > IniDocument::kMaxBytes)
            return systemMessage(EFBIG);
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> IniDocument::read(QIODevice &device)
{
    QByteArray bytes;
    // The document is replaced only after the device has been read to its end; on an error it
    // keeps what it held before.
    if (auto error = readBytes(device, bytes))
        return error;
    parse(std::move(bytes));
    return std::nullopt;
}

std::optional<QString> IniDocument::write(QIODevice &device) const
{
    const QByteArray bytes = toBytes();
    qsizetype done = 0;
    // A device may take fewer bytes than offered, so the rest is offered again from `done`. A
    // result of 0 counts as a failure, as the loop could otherwise run forever.
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return device.errorString();
        done += static_cast<qsizetype>(n);
    }
    return std::nullopt;
}

std::optional<QString> IniDocument::readFile(const QString &path)
{
    QFile file;
    if (const auto error = openRegularFile(file, path))
        return error;
    return read(file);
}

std::optional<StorageError> IniDocument::readFileIfPresent(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    if (const auto error = readFile(path))
        return fileError(Msg::rslectureimpossible, path, *error);
    return std::nullopt;
}

std::optional<StorageError> IniDocument::readTextIfPresent(const QString &path, QByteArray &text)
{
    // Emptied first, so a missing file leaves no text from an earlier call. After a failed read,
    // `text` may hold the part that had arrived.
    text.clear();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file;
    auto error = openRegularFile(file, path);
    if (!error)
        error = readBytes(file, text);
    if (error)
        return fileError(Msg::rslectureimpossible, path, *error);
    return std::nullopt;
}

std::optional<QString> IniDocument::writeFile(const QString &path) const { return replaceFile(path, toBytes()); }

}  // namespace velmora
