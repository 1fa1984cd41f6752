#include "inidocument.h"

#include "storage/savefile.h"

#include <QFile>
#include <QIODevice>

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

// A lower-cased name to look up: names of up to 64 bytes, all those the
// program uses, are lowered on the stack instead of in a new allocation.
class LowerName {
public:
    explicit LowerName(QByteArrayView s)
    {
        if (s.size() > qsizetype(sizeof m_buffer)) {
            m_bytes.resize(s.size());
            for (qsizetype i = 0; i < s.size(); ++i)
                m_bytes[i] = lower(s[i]);
            return;
        }
        for (qsizetype i = 0; i < s.size(); ++i)
            m_buffer[i] = lower(s[i]);
        m_bytes = QByteArray::fromRawData(m_buffer, s.size());
    }
    LowerName(const LowerName &) = delete;
    LowerName &operator=(const LowerName &) = delete;
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray copy() const { return QByteArray(m_bytes.constData(), m_bytes.size()); }

private:
    char m_buffer[64];
    QByteArray m_bytes;
};

bool isSectionHeader(QByteArrayView line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

void IniDocument::clear()
{
    m_source.clear();
    m_owned.clear();
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_lastSectionName.clear();
    m_lastSection = -1;
}

void IniDocument::parse(QByteArray text)
{
    clear();
    m_source = std::move(text);
    const char *data = m_source.constData();
    const qsizetype size = m_source.size();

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
        l.start = b;
        l.length = e - b;
        if (line.front() == ';') {
            l.comment = true;
            if (m_sections.empty())
                m_preamble.push_back(l);
            else
                addLine(static_cast<int>(m_sections.size()) - 1, l);
        } else if (isSectionHeader(line)) {
            addSection(l);
        } else if (!m_sections.empty()) {
            l.equals = line.indexOf('=');
            addLine(static_cast<int>(m_sections.size()) - 1, l);
        }
    }
}

void IniDocument::addSection(Line header)
{
    Section s;
    s.header = header;
    // Sections of one file tend to be alike (every deal has the same keys):
    // size the new one as the one before, sparing the growth steps.
    if (!m_sections.empty()) {
        s.lines.reserve(m_sections.back().lines.size());
        s.keySlots.resize(m_sections.back().keySlots.size());
    }
    m_sections.push_back(std::move(s));
    const int index = static_cast<int>(m_sections.size()) - 1;
    // The first section of a name is the one that counts.
    const LowerName name(nameOf(m_sections.back()));
    if (!m_sectionIndex.contains(name.bytes()))
        m_sectionIndex.insert(name.copy(), index);
}

void IniDocument::addLine(int section, Line line)
{
    Section &s = m_sections[static_cast<std::size_t>(section)];
    s.lines.push_back(line);
    if (!line.comment)
        indexKey(s, static_cast<int>(s.lines.size()) - 1);
}

void IniDocument::indexKey(Section &section, int line)
{
    const QByteArrayView key = keyOf(section.lines[static_cast<std::size_t>(line)]);
    // Only the first key of a name is indexed; a later duplicate stays in
    // the document untouched.
    if (findKey(section, key) >= 0)
        return;
    if (4 * (section.keyCount + 1) > 3 * static_cast<int>(section.keySlots.size())) {
        std::vector<KeySlot> old = std::move(section.keySlots);
        section.keySlots.assign(std::max<std::size_t>(16, old.size() * 2), KeySlot{});
        const std::size_t mask = section.keySlots.size() - 1;
        for (const KeySlot &k : old) {
            if (k.line == 0)
                continue;
            std::size_t i = k.hash & mask;
            while (section.keySlots[i].line != 0)
                i = (i + 1) & mask;
            section.keySlots[i] = k;
        }
    }
    const quint32 hash = nameHash(key);
    const std::size_t mask = section.keySlots.size() - 1;
    std::size_t i = hash & mask;
    while (section.keySlots[i].line != 0)
        i = (i + 1) & mask;
    section.keySlots[i] = KeySlot{hash, line + 1};
    ++section.keyCount;
}

int IniDocument::findKey(const Section &section, QByteArrayView key) const
{
    if (section.keySlots.empty())
        return -1;
    const quint32 hash = nameHash(key);
    const std::size_t mask = section.keySlots.size() - 1;
    for (std::size_t i = hash & mask; section.keySlots[i].line != 0; i = (i + 1) & mask) {
        const KeySlot &k = section.keySlots[i];
        if (k.hash == hash && equalIgnoringAsciiCase(keyOf(section.lines[static_cast<std::size_t>(k.line - 1)]), key))
            return k.line - 1;
    }
    return -1;
}

QByteArrayView IniDocument::lineText(const Line &line) const
{
    if (line.owned >= 0)
        return m_owned[static_cast<std::size_t>(line.owned)];
    return QByteArrayView(m_source.constData() + line.start, line.length);
}

QByteArrayView IniDocument::keyOf(const Line &line) const
{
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
    const QByteArrayView header = lineText(section.header);
    return header.sliced(1, header.size() - 2);
}

IniDocument::Line IniDocument::ownedLine(const QByteArray &text)
{
    Line l;
    l.owned = static_cast<qint32>(m_owned.size());
    l.length = text.size();
    m_owned.push_back(text);
    return l;
}

int IniDocument::sectionIndex(QByteArrayView section) const
{
    const LowerName lower(section);
    if (m_lastSection >= 0 && lower.bytes() == m_lastSectionName)
        return m_lastSection;
    const int s = m_sectionIndex.value(lower.bytes(), -1);
    // Only a section that exists is remembered: adding sections never
    // changes where an existing name leads.
    if (s >= 0) {
        m_lastSectionName = lower.copy();
        m_lastSection = s;
    }
    return s;
}

const IniDocument::Line *IniDocument::findLine(QByteArrayView section, QByteArrayView key) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    const Section &sec = m_sections[static_cast<std::size_t>(s)];
    const int l = findKey(sec, key);
    if (l < 0)
        return nullptr;
    return &sec.lines[static_cast<std::size_t>(l)];
}

bool IniDocument::hasSection(QByteArrayView section) const { return sectionIndex(section) >= 0; }

bool IniDocument::sectionHasKeys(QByteArrayView section) const
{
    const int s = sectionIndex(section);
    return s >= 0 && m_sections[static_cast<std::size_t>(s)].keyCount > 0;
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
        addSection(ownedLine('[' + section.toByteArray() + ']'));
        s = static_cast<int>(m_sections.size()) - 1;
    }
    Section &sec = m_sections[static_cast<std::size_t>(s)];
    const int l = findKey(sec, key);
    if (l >= 0) {
        Line &line = sec.lines[static_cast<std::size_t>(l)];
        // The key keeps the spelling it has in the file.
        const QByteArray keyText = keyOf(line).toByteArray();
        const QByteArray text = keyText + '=' + value;
        if (line.owned >= 0)
            m_owned[static_cast<std::size_t>(line.owned)] = text;
        else
            line = ownedLine(text);
        line.length = text.size();
        line.equals = keyText.size();
        return;
    }
    Line line = ownedLine(key.toByteArray() + '=' + value);
    line.equals = key.size();
    addLine(s, line);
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
        for (const Line &l : sec.lines) {
            out += lineText(l);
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
