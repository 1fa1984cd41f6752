#include "inidocument.h"

#include "storage/savefile.h"

#include <QFile>
#include <QIODevice>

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

QByteArray asciiLower(QByteArrayView s)
{
    QByteArray out(s.data(), s.size());
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isSectionHeader(QByteArrayView line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

void IniDocument::clear()
{
    m_source.clear();
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_keyIndex.clear();
}

void IniDocument::parse(QByteArrayView text)
{
    clear();
    m_source = text.toByteArray();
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
            Section s;
            s.name = line.sliced(1, line.size() - 2).toByteArray();
            s.header = line.toByteArray();
            QByteArray lower = asciiLower(s.name);
            if (!m_sectionIndex.contains(lower))
                m_sectionIndex.insert(std::move(lower), static_cast<int>(m_sections.size()));
            m_sections.push_back(std::move(s));
        } else if (!m_sections.empty()) {
            l.equals = line.indexOf('=');
            addLine(static_cast<int>(m_sections.size()) - 1, l);
        }
    }
}

void IniDocument::addLine(int section, Line line)
{
    Section &s = m_sections[static_cast<std::size_t>(section)];
    if (!line.comment) {
        KeyRef ref{section, asciiLower(keyOf(line))};
        // Only the first key of a name is indexed; a later duplicate stays
        // in the document untouched.
        if (!m_keyIndex.contains(ref))
            m_keyIndex.insert(std::move(ref), static_cast<int>(s.lines.size()));
    }
    s.lines.push_back(std::move(line));
}

QByteArrayView IniDocument::lineText(const Line &line) const
{
    if (line.owned)
        return line.text;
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

int IniDocument::sectionIndex(QByteArrayView section) const
{
    return m_sectionIndex.value(asciiLower(section), -1);
}

const IniDocument::Line *IniDocument::findLine(QByteArrayView section, QByteArrayView key) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    const int l = m_keyIndex.value(KeyRef{s, asciiLower(key)}, -1);
    if (l < 0)
        return nullptr;
    return &m_sections[static_cast<std::size_t>(s)].lines[static_cast<std::size_t>(l)];
}

bool IniDocument::hasSection(QByteArrayView section) const { return sectionIndex(section) >= 0; }

bool IniDocument::sectionHasKeys(QByteArrayView section) const
{
    const int s = sectionIndex(section);
    if (s < 0)
        return false;
    for (const Line &l : m_sections[static_cast<std::size_t>(s)].lines) {
        if (!l.comment)
            return true;
    }
    return false;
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
        s = static_cast<int>(m_sections.size());
        Section added;
        added.name = section.toByteArray();
        m_sections.push_back(std::move(added));
        m_sectionIndex.insert(asciiLower(section), s);
    }
    Section &sec = m_sections[static_cast<std::size_t>(s)];
    const int l = m_keyIndex.value(KeyRef{s, asciiLower(key)}, -1);
    if (l >= 0) {
        Line &line = sec.lines[static_cast<std::size_t>(l)];
        // The key keeps the spelling it has in the file.
        const QByteArray keyText = keyOf(line).toByteArray();
        line.text = keyText + '=' + value;
        line.equals = keyText.size();
        line.owned = true;
        return;
    }
    Line line;
    line.text = key.toByteArray() + '=' + value;
    line.equals = key.size();
    line.owned = true;
    addLine(s, std::move(line));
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
        if (sec.header.isEmpty()) {
            out += '[';
            out += sec.name;
            out += ']';
        } else {
            out += sec.header;
        }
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
    if (!device.isSequential() && device.size() > 0)
        bytes.reserve(device.size() - device.pos());
    char chunk[65536];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n < 0)
            return device.errorString();
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    parse(bytes);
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
