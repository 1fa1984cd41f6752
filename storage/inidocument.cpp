#include "inidocument.h"

#include "storage/savefile.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace velmora {
namespace {

bool isBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlankOrControl(s[b]))
        ++b;
    while (e > b && isBlankOrControl(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// FNV-1a of the lower-cased name.
quint32 nameHash(QByteArrayView s)
{
    quint32 h = 2166136261u;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(lower(c));
        h *= 16777619u;
    }
    return h;
}

// The position of a section header's closing bracket, -1 for a line that is
// no header. A header is "[name]", maybe followed by a comment (";" or "#"):
// the first "]" that ends the line or comes before such a comment closes it.
qsizetype closingBracket(QByteArrayView line)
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

// A file that begins with a UTF-16 byte-order mark (as some editors save a
// "Unicode" text) is read as UTF-8, which is also how it is written back.
QByteArray fromUtf16(QByteArray text)
{
    const bool little = text.startsWith("\xFF\xFE");
    if (!little && !text.startsWith("\xFE\xFF"))
        return text;
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text).sliced(2));
    return decoded.toUtf8();
}

}  // namespace

void IniDocument::clear()
{
    m_source.clear();
    m_owned.clear();
    m_preamble.clear();
    m_lines.clear();
    m_sections.clear();
    m_keySlots.clear();
    m_sectionSlots.clear();
    m_sectionIndex = Index{};
    m_lastSection = -1;
}

void IniDocument::parse(QByteArray text)
{
    clear();
    m_source = fromUtf16(std::move(text));
    if (m_source.size() > kMaxBytes)
        m_source.truncate(kMaxBytes);
    const char *data = m_source.constData();
    const qsizetype size = m_source.size();

    // Room for every line at once: growing step by step would copy the
    // table of a long game several times over.
    const auto lineEnds = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    m_lines.reserve(lineEnds + 1);
    m_keySlots.reserve(lineEnds + lineEnds / 2 + 16);

    // A byte-order mark left by some editors would hide the first header.
    qsizetype pos = m_source.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        const qsizetype next = (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ? end + 2 : end + 1;

        qsizetype b = pos;
        qsizetype e = end;
        while (b < e && isBlankOrControl(data[b]))
            ++b;
        while (e > b && isBlankOrControl(data[e - 1]))
            --e;
        pos = next;
        if (b == e)
            continue;

        const QByteArrayView line(data + b, e - b);
        Line l;
        l.start = static_cast<qint32>(b);
        l.length = static_cast<qint32>(e - b);
        if (line.front() == ';') {
            l.comment = true;
            if (m_sections.empty())
                m_preamble.push_back(l);
            else
                addLine(static_cast<int>(m_sections.size()) - 1, l);
        } else if (const qsizetype bracket = closingBracket(line); bracket > 0) {
            l.equals = static_cast<qint32>(bracket);
            addSection(l);
        } else if (!m_sections.empty()) {
            l.equals = static_cast<qint32>(line.indexOf('='));
            addLine(static_cast<int>(m_sections.size()) - 1, l);
        }
    }
}

template <typename NameOf>
qint32 IniDocument::find(const std::vector<Slot> &table, const Index &index, QByteArrayView name, NameOf nameOf) const
{
    if (index.size == 0)
        return -1;
    const quint32 hash = nameHash(name);
    const quint32 mask = static_cast<quint32>(index.size) - 1;
    for (quint32 i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = table[static_cast<std::size_t>(index.begin) + i];
        if (slot.item == 0)
            return -1;
        if (slot.hash == hash && equalIgnoringAsciiCase(nameOf(slot.item - 1), name))
            return slot.item - 1;
    }
}

void IniDocument::insert(std::vector<Slot> &table, Index &index, quint32 hash, qint32 item)
{
    if (4 * (index.count + 1) > 3 * index.size) {
        // Grow: the block moves to the end of the array (or grows where it
        // is when it already stands there).
        const auto first = table.begin() + index.begin;
        const std::vector<Slot> old(first, first + index.size);
        if (static_cast<std::size_t>(index.begin) + static_cast<std::size_t>(index.size) == table.size())
            table.resize(static_cast<std::size_t>(index.begin));
        index.begin = static_cast<qint32>(table.size());
        index.size = std::max(16, index.size * 2);
        index.count = 0;
        table.resize(table.size() + static_cast<std::size_t>(index.size));
        for (const Slot &slot : old) {
            if (slot.item != 0)
                insert(table, index, slot.hash, slot.item - 1);
        }
    }
    const quint32 mask = static_cast<quint32>(index.size) - 1;
    quint32 i = hash & mask;
    while (table[static_cast<std::size_t>(index.begin) + i].item != 0)
        i = (i + 1) & mask;
    table[static_cast<std::size_t>(index.begin) + i] = Slot{hash, item + 1};
    ++index.count;
}

void IniDocument::addSection(Line header)
{
    Section s;
    s.header = header;
    s.firstLine = static_cast<qint32>(m_lines.size());
    // Sections of one file tend to be alike (every deal has the same keys):
    // give the new one as much room as the one before, sparing growth steps.
    if (!m_sections.empty() && m_sections.back().keys.size > 0) {
        s.keys.begin = static_cast<qint32>(m_keySlots.size());
        s.keys.size = m_sections.back().keys.size;
        m_keySlots.resize(m_keySlots.size() + static_cast<std::size_t>(s.keys.size));
    }
    m_sections.push_back(std::move(s));
    const QByteArrayView name = nameOf(m_sections.back());
    const auto sectionName = [this](qint32 i) { return nameOf(m_sections[static_cast<std::size_t>(i)]); };
    // The first section of a name is the one that counts.
    if (find(m_sectionSlots, m_sectionIndex, name, sectionName) < 0)
        insert(m_sectionSlots, m_sectionIndex, nameHash(name), static_cast<qint32>(m_sections.size()) - 1);
}

void IniDocument::addLine(int section, Line line)
{
    Section &s = m_sections[static_cast<std::size_t>(section)];
    const auto id = static_cast<qint32>(m_lines.size());
    m_lines.push_back(line);
    // Lines read from the file follow their section's earlier ones; a line
    // added to an earlier section later is listed apart.
    if (s.addedLines.empty() && s.firstLine + s.lineCount == id)
        ++s.lineCount;
    else
        s.addedLines.push_back(id);
    if (line.comment)
        return;
    const QByteArrayView key = keyOf(id);
    // Only the first key of a name is indexed; a later duplicate stays in
    // the document untouched.
    if (findKey(s, key) < 0)
        insert(m_keySlots, s.keys, nameHash(key), id);
}

qint32 IniDocument::findKey(const Section &section, QByteArrayView key) const
{
    return find(m_keySlots, section.keys, key, [this](qint32 id) { return keyOf(id); });
}

QByteArrayView IniDocument::lineText(const Line &line) const
{
    if (line.owned >= 0)
        return m_owned[static_cast<std::size_t>(line.owned)];
    return QByteArrayView(m_source.constData() + line.start, line.length);
}

QByteArrayView IniDocument::keyOf(qint32 id) const
{
    const Line &line = m_lines[static_cast<std::size_t>(id)];
    const QByteArrayView t = lineText(line);
    return trimmed(line.equals < 0 ? t : t.first(line.equals));
}

QByteArrayView IniDocument::valueOf(const Line &line) const
{
    if (line.equals < 0)
        return {};
    return trimmed(lineText(line).sliced(line.equals + 1));
}

QByteArrayView IniDocument::nameOf(const Section &section) const
{
    return lineText(section.header).sliced(1, section.header.equals - 1);
}

IniDocument::Line IniDocument::ownedLine(const QByteArray &text)
{
    Line l;
    l.owned = static_cast<qint32>(m_owned.size());
    m_owned.push_back(text);
    return l;
}

int IniDocument::sectionIndex(QByteArrayView section) const
{
    if (m_lastSection >= 0 &&
        equalIgnoringAsciiCase(nameOf(m_sections[static_cast<std::size_t>(m_lastSection)]), section))
        return m_lastSection;
    const qint32 s = find(m_sectionSlots, m_sectionIndex, section,
                          [this](qint32 i) { return nameOf(m_sections[static_cast<std::size_t>(i)]); });
    // Only a section that exists is remembered: adding sections never
    // changes where an existing name leads.
    if (s >= 0)
        m_lastSection = s;
    return s;
}

const IniDocument::Line *IniDocument::findLine(QByteArrayView section, QByteArrayView key) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    const qint32 id = findKey(m_sections[static_cast<std::size_t>(s)], key);
    return id < 0 ? nullptr : &m_lines[static_cast<std::size_t>(id)];
}

bool IniDocument::hasSection(QByteArrayView section) const { return sectionIndex(section) >= 0; }

bool IniDocument::sectionHasKeys(QByteArrayView section) const
{
    const int s = sectionIndex(section);
    return s >= 0 && m_sections[static_cast<std::size_t>(s)].keys.count > 0;
}

std::optional<QByteArray> IniDocument::value(QByteArrayView section, QByteArrayView key) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return std::nullopt;
    return valueOf(*l).toByteArray();
}

std::optional<QByteArray> IniDocument::textBytes(QByteArrayView section, QByteArrayView key) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return std::nullopt;
    QByteArrayView v = valueOf(*l);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v.toByteArray();
}

QString IniDocument::readText(QByteArrayView section, QByteArrayView key, const QString &defaultValue) const
{
    const std::optional<QByteArray> t = textBytes(section, key);
    return t ? QString::fromUtf8(*t) : defaultValue;
}

std::optional<std::int32_t> IniDocument::parseInteger(QByteArrayView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::int32_t IniDocument::readInteger(QByteArrayView section, QByteArrayView key, std::int32_t defaultValue) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return defaultValue;
    return parseInteger(valueOf(*l)).value_or(defaultValue);
}

bool IniDocument::readFlag(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return defaultValue;
    const QByteArrayView v = valueOf(*l);
    if (v.isEmpty())
        return defaultValue;
    return v.front() == '1';
}

void IniDocument::setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value)
{
    int s = sectionIndex(section);
    if (s < 0) {
        Line header = ownedLine('[' + section.toByteArray() + ']');
        header.equals = static_cast<qint32>(section.size() + 1);
        addSection(header);
        s = static_cast<int>(m_sections.size()) - 1;
    }
    const qint32 id = findKey(m_sections[static_cast<std::size_t>(s)], key);
    if (id < 0) {
        Line line = ownedLine(key.toByteArray() + '=' + value);
        line.equals = static_cast<qint32>(key.size());
        addLine(s, line);
        return;
    }
    Line &line = m_lines[static_cast<std::size_t>(id)];
    // A value written again unchanged leaves its line as it stands.
    if (line.equals >= 0 && valueOf(line) == value)
        return;
    // The key keeps the spelling it has in the file.
    const QByteArrayView keyText = keyOf(id);
    QByteArray text;
    text.reserve(keyText.size() + 1 + value.size());
    text.append(keyText).append('=').append(value);
    const auto keySize = static_cast<qint32>(keyText.size());
    if (line.owned >= 0)
        m_owned[static_cast<std::size_t>(line.owned)] = text;
    else
        line = ownedLine(text);
    line.equals = keySize;
}

void IniDocument::writeText(QByteArrayView section, QByteArrayView key, const QString &text)
{
    setValue(section, key, text.toUtf8());
}

void IniDocument::writeInteger(QByteArrayView section, QByteArrayView key, std::int64_t number)
{
    setValue(section, key, QByteArray::number(static_cast<qlonglong>(number)));
}

void IniDocument::writeFlag(QByteArrayView section, QByteArrayView key, bool flag)
{
    setValue(section, key, flag ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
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
        for (qint32 id = sec.firstLine; id < sec.firstLine + sec.lineCount; ++id) {
            out += lineText(m_lines[static_cast<std::size_t>(id)]);
            out += "\r\n";
        }
        for (const qint32 id : sec.addedLines) {
            out += lineText(m_lines[static_cast<std::size_t>(id)]);
            out += "\r\n";
        }
    }
    return out;
}

std::optional<QString> IniDocument::read(QIODevice &device)
{
    QByteArray bytes;
    if (!device.isSequential() && device.size() > device.pos())
        bytes.reserve(std::min(device.size() - device.pos(), qint64{kMaxBytes}));
    char chunk[65536];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n < 0)
            return device.errorString();
        if (n == 0)
            break;
        if (bytes.size() + n > kMaxBytes)
            return QStringLiteral("File too large");
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    parse(std::move(bytes));
    return std::nullopt;
}

std::optional<QString> IniDocument::write(QIODevice &device) const
{
    const QByteArray bytes = toBytes();
    qsizetype done = 0;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return read(file);
}

std::optional<QString> IniDocument::writeFile(const QString &path) const { return replaceFile(path, toBytes()); }

}  // namespace velmora
