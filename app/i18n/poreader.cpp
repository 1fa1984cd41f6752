#include "poreader.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringDecoder>

#include <cstring>

namespace velmora::i18n {
namespace {

// One entry as it stands in the file, its texts still in the file's bytes.
struct RawEntry {
    QList<QByteArray> referenceLines;
    QList<QByteArray> flagLines;
    bool hasContext = false;
    bool hasId = false;
    bool hasPlural = false;
    bool hasStr = false;
    QByteArray context, id, idPlural, str;
    QMap<int, QByteArray> strN;
    int line = 0;

    bool started() const { return hasContext || hasId; }
    bool complete() const { return hasStr || !strN.isEmpty(); }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isKeywordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString printable(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7f)
        return QString(QLatin1Char(c));
    return QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
}

// Splits the structure of a catalogue into raw entries. Works line by line on
// bytes: the keywords, quotes and escapes are ASCII in every character set a
// catalogue may declare, and the texts are converted once the header is known.
class Parser {
public:
    explicit Parser(const QByteArray &data) : data_(data) {}

    bool run();

    QList<RawEntry> entries;
    QString error;

private:
    enum class Field { None, Context, Id, IdPlural, Str, StrN };

    bool line(const char *p, const char *end);
    bool comment(const char *p, const char *end);
    bool keyword(const char *p, const char *end);
    bool strings(const char *p, const char *end, QByteArray &out);
    QByteArray &target();
    void push();
    bool fail(const QString &what, int lineNo = 0);

    const QByteArray &data_;
    RawEntry cur_;
    Field field_ = Field::None;
    int strIndex_ = 0;
    int lineNo_ = 0;
};

bool Parser::run()
{
    const char *p = data_.constData();
    const char *const end = p + data_.size();
    if (end - p >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0)
        p += 3;
    while (p < end) {
        ++lineNo_;
        const auto *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char *lineEnd = nl ? nl : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        if (!line(p, lineEnd))
            return false;
        p = nl ? nl + 1 : end;
    }
    if (cur_.started() && !cur_.complete())
        return fail(QStringLiteral("the entry has no msgstr (is the file cut short?)"), cur_.line);
    if (cur_.complete())
        push();
    return true;
}

bool Parser::fail(const QString &what, int lineNo)
{
    error = QStringLiteral("line %1: %2").arg(lineNo ? lineNo : lineNo_).arg(what);
    return false;
}

void Parser::push()
{
    entries.append(cur_);
    cur_ = RawEntry();
    field_ = Field::None;
}

QByteArray &Parser::target()
{
    switch (field_) {
    case Field::Context:
        return cur_.context;
    case Field::Id:
        return cur_.id;
    case Field::IdPlural:
        return cur_.idPlural;
    case Field::StrN:
        return cur_.strN[strIndex_];
    case Field::Str:
    case Field::None:
        break;
    }
    return cur_.str;
}

bool Parser::line(const char *p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    if (p == end)
        return true;
    if (*p == '#')
        return comment(p + 1, end);
    if (*p == '"') {
        if (field_ == Field::None)
            return fail(QStringLiteral("a string outside any msgid or msgstr"));
        return strings(p, end, target());
    }
    return keyword(p, end);
}

bool Parser::comment(const char *p, const char *end)
{
    // A comment opens the next entry; it ends the one before if that one is whole.
    if (cur_.complete())
        push();
    field_ = Field::None;
    const char kind = p < end ? *p : ' ';
    if (kind == ':')
        cur_.referenceLines.append(QByteArray(p + 1, static_cast<int>(end - p - 1)));
    else if (kind == ',')
        cur_.flagLines.append(QByteArray(p + 1, static_cast<int>(end - p - 1)));
    // Translator (# ), extracted (#.), previous (#|), obsolete (#~) and any
    // other comment carry nothing a translation needs.
    return true;
}

bool Parser::keyword(const char *p, const char *end)
{
    const char *k = p;
    while (p < end && isKeywordChar(*p))
        ++p;
    const QByteArray word(k, static_cast<int>(p - k));

    if (word == "msgctxt") {
        if (cur_.complete())
            push();
        if (cur_.started())
            return fail(QStringLiteral("msgctxt inside an entry"));
        cur_.hasContext = true;
        cur_.line = lineNo_;
        field_ = Field::Context;
    } else if (word == "msgid") {
        if (cur_.complete())
            push();
        if (cur_.hasId)
            return fail(QStringLiteral("msgid where a msgstr was expected"));
        cur_.hasId = true;
        if (!cur_.hasContext)
            cur_.line = lineNo_;
        field_ = Field::Id;
    } else if (word == "msgid_plural") {
        if (!cur_.hasId || cur_.hasPlural || cur_.complete())
            return fail(QStringLiteral("msgid_plural out of place"));
        cur_.hasPlural = true;
        field_ = Field::IdPlural;
    } else if (word == "msgstr") {
        if (!cur_.hasId)
            return fail(QStringLiteral("msgstr without a msgid"));
        if (cur_.hasStr)
            return fail(QStringLiteral("a second msgstr in one entry"));
        if (p < end && *p == '[') {
            ++p;
            const char *digits = p;
            int index = 0;
            while (p < end && *p >= '0' && *p <= '9' && p - digits < 6)
                index = index * 10 + (*p++ - '0');
            if (p == digits || p == end || *p != ']')
                return fail(QStringLiteral("malformed msgstr index"));
            ++p;
            if (cur_.strN.contains(index))
                return fail(QStringLiteral("msgstr[%1] given twice").arg(index));
            cur_.strN.insert(index, QByteArray());
            strIndex_ = index;
            field_ = Field::StrN;
        } else {
            if (!cur_.strN.isEmpty())
                return fail(QStringLiteral("msgstr mixed with msgstr[n]"));
            cur_.hasStr = true;
            field_ = Field::Str;
        }
    } else {
        return fail(QStringLiteral("unexpected text"));
    }

    while (p < end && isBlank(*p))
        ++p;
    if (p == end || *p != '"')
        return fail(QStringLiteral("%1 without a string").arg(QString::fromLatin1(word)));
    return strings(p, end, target());
}

// Reads one or more quoted strings, up to the end of the line, onto out.
bool Parser::strings(const char *p, const char *end, QByteArray &out)
{
    for (;;) {
        ++p;  // the opening quote
        for (;;) {
            if (p == end)
                return fail(QStringLiteral("unterminated string"));
            const char c = *p++;
            if (c == '"')
                break;
            if (c != '\\') {
                out.append(c);
                continue;
            }
            if (p == end)
                return fail(QStringLiteral("unterminated string"));
            const char x = *p++;
            switch (x) {
            case 'n': out.append('\n'); break;
            case 't': out.append('\t'); break;
            case 'r': out.append('\r'); break;
            case 'a': out.append('\a'); break;
            case 'b': out.append('\b'); break;
            case 'f': out.append('\f'); break;
            case 'v': out.append('\v'); break;
            case '\\':
            case '"':
            case '\'':
            case '?':
                out.append(x);
                break;
            case 'x': {
                if (p == end || hexValue(*p) < 0)
                    return fail(QStringLiteral("\\x without a hexadecimal digit"));
                unsigned value = 0;
                while (p < end && hexValue(*p) >= 0)
                    value = ((value << 4) | static_cast<unsigned>(hexValue(*p++))) & 0xffu;
                out.append(static_cast<char>(value));
                break;
            }
            default:
                if (x >= '0' && x <= '7') {
                    unsigned value = static_cast<unsigned>(x - '0');
                    for (int n = 0; n < 2 && p < end && *p >= '0' && *p <= '7'; ++n)
                        value = value * 8 + static_cast<unsigned>(*p++ - '0');
                    out.append(static_cast<char>(value & 0xffu));
                    break;
                }
                return fail(QStringLiteral("unknown escape sequence \\%1").arg(printable(x)));
            }
        }
        while (p < end && isBlank(*p))
            ++p;
        if (p == end)
            return true;
        if (*p != '"')
            return fail(QStringLiteral("unexpected text after a string"));
    }
}

// The character set named by the header's Content-Type line.
QByteArray declaredCharset(const QList<RawEntry> &entries)
{
    for (const RawEntry &r : entries) {
        if (r.hasContext || !r.id.isEmpty())
            continue;
        const QByteArray header = r.str;
        const int at = header.toLower().indexOf("charset=");
        if (at < 0)
            return {};
        int from = at + 8;
        int to = from;
        while (to < header.size() && static_cast<unsigned char>(header[to]) > 0x20 && header[to] != ';' &&
               header[to] != '"')
            ++to;
        return header.mid(from, to - from);
    }
    return {};
}

// References are separated by blanks; a file name holding blanks comes
// between the isolate marks U+2068 and U+2069.
QStringList splitReferences(const QString &line)
{
    QStringList out;
    QString token;
    bool isolated = false;
    for (const QChar c : line) {
        if (c == QChar(0x2068) && !isolated) {
            isolated = true;
        } else if (c == QChar(0x2069) && isolated) {
            isolated = false;
        } else if (!isolated && c.isSpace()) {
            if (!token.isEmpty())
                out.append(token);
            token.clear();
        } else {
            token.append(c);
        }
    }
    if (!token.isEmpty())
        out.append(token);
    return out;
}

}  // namespace

PoReadResult readPo(const QByteArray &data)
{
    PoReadResult result;
    Parser parser(data);
    if (!parser.run()) {
        result.error = parser.error;
        return result;
    }

    const QByteArray charset = declaredCharset(parser.entries);
    result.catalogue.charset = QString::fromLatin1(charset);
    const bool utf8 = charset.isEmpty() || charset.compare("CHARSET", Qt::CaseInsensitive) == 0;
    if (charset.size() > 64) {
        result.error = QStringLiteral("unknown character set");
        return result;
    }
    const QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder decoder = utf8 ? QStringDecoder(QStringDecoder::Utf8, flags)
                                  : QStringDecoder(charset.constData(), flags);
    if (!decoder.isValid()) {
        result.error = QStringLiteral("unknown character set \"%1\"").arg(result.catalogue.charset);
        return result;
    }
    auto text = [&decoder](const QByteArray &bytes) {
        decoder.resetState();
        return QString(decoder.decode(bytes));
    };

    QHash<QString, QString> firstTranslation;
    for (const RawEntry &r : std::as_const(parser.entries)) {
        PoEntry e;
        for (const QByteArray &refs : r.referenceLines)
            e.references += splitReferences(text(refs));
        for (const QByteArray &flagLine : r.flagLines) {
            for (const QString &flag : text(flagLine).split(QLatin1Char(','))) {
                if (!flag.trimmed().isEmpty())
                    e.flags.append(flag.trimmed());
            }
        }
        e.hasContext = r.hasContext;
        e.context = text(r.context);
        e.msgid = text(r.id);
        e.hasPlural = r.hasPlural;
        e.msgidPlural = text(r.idPlural);
        e.msgstr = text(r.str);
        for (const QByteArray &s : r.strN)
            e.msgstrPlural.append(text(s));
        e.line = r.line;

        if (!e.msgid.isEmpty() && !e.hasPlural) {
            const auto known = firstTranslation.constFind(e.msgid);
            if (known == firstTranslation.cend()) {
                if (!e.msgstr.isEmpty())
                    firstTranslation.insert(e.msgid, e.msgstr);
            } else if (e.msgstr.isEmpty()) {
                e.msgstr = *known;
            }
        }
        result.catalogue.entries.append(std::move(e));
    }
    result.ok = true;
    return result;
}

PoReadResult readPoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PoReadResult failed;
        failed.error = file.errorString();
        return failed;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        PoReadResult failed;
        failed.error = file.errorString();
        return failed;
    }
    return readPo(data);
}

}  // namespace velmora::i18n
