#include "poreader.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace velmora::i18n {
namespace {

// One entry as it stands in the file, its texts still in the file's bytes
// with their escapes resolved.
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
    // The header: the entry of the empty msgid without a context.
    bool isHeader() const { return hasId && !hasContext && id.isEmpty(); }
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

// A catalogue's character set, as the gettext tools handle it: its
// characters are found and converted to UTF-8 by the system's iconv. Until
// a character set is chosen, and for UTF-8, every byte is a character of
// its own (no byte of a UTF-8 sequence is ASCII) and the texts are read as
// UTF-8, invalid bytes showing as U+FFFD.
class Charset {
public:
    Charset() = default;
    ~Charset() { close(); }
    Charset(const Charset &) = delete;
    Charset &operator=(const Charset &) = delete;

    // Takes the character set named in a header; an empty text or gettext's
    // placeholder "CHARSET" means UTF-8. Gives the reason when it cannot be
    // read.
    QString choose(const QByteArray &name);

    // The number of bytes of the character at p: 1 but for the first byte
    // of a character of several bytes, whose later bytes may be ASCII ones
    // (0x5C, the backslash, ends many in Shift_JIS, Big5 and GB18030).
    int characterLength(const char *p, const char *end);

    QString decode(const QByteArray &bytes);

private:
    enum class Conversion { Whole, Incomplete, Invalid };
    Conversion convert(const char *p, std::size_t n, QByteArray *out);
    void close();

    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
    std::array<bool, 128> opensLonger_{};  // bytes 0x80 to 0xFF that begin a character of several bytes
};

void Charset::close()
{
    if (cd_ != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd_);
    cd_ = reinterpret_cast<iconv_t>(-1);
    opensLonger_.fill(false);
}

Charset::Conversion Charset::convert(const char *p, std::size_t n, QByteArray *out)
{
    char buffer[64];
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(p);
    std::size_t inLeft = n;
    char *to = buffer;
    std::size_t toLeft = sizeof buffer;
    if (iconv(cd_, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
        return errno == EINVAL ? Conversion::Incomplete : Conversion::Invalid;
    // Some converters hold a letter back in case an accent follows.
    iconv(cd_, nullptr, nullptr, &to, &toLeft);
    if (out)
        out->append(buffer, static_cast<qsizetype>(to - buffer));
    return Conversion::Whole;
}

QString Charset::choose(const QByteArray &name)
{
    close();
    if (name.isEmpty() || name.compare("CHARSET", Qt::CaseInsensitive) == 0 ||
        name.compare("UTF-8", Qt::CaseInsensitive) == 0 || name.compare("UTF8", Qt::CaseInsensitive) == 0)
        return {};
    const QString shown = QString::fromLatin1(name);
    if (name.size() > 64)
        return QStringLiteral("unknown character set");
    for (const char c : name) {
        // A name, not iconv's suffixes ("//TRANSLIT") nor anything else.
        if (!(isKeywordChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '+' ||
              c == '(' || c == ')'))
            return QStringLiteral("unknown character set \"%1\"").arg(shown);
    }
    cd_ = iconv_open("UTF-8", name.constData());
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        return QStringLiteral("unknown character set \"%1\"").arg(shown);

    // The keywords, quotes and escapes must be the ASCII bytes they look
    // like, each a character by itself: UTF-16, UTF-32, UTF-7, the
    // ISO-2022 sets and EBCDIC fail here. The backslash and the tilde may
    // read as a yen sign and an overline, as in Shift_JIS.
    for (int b = 0; b < 0x80; ++b) {
        const char c = static_cast<char>(b);
        QByteArray out;
        const bool syntax = b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7f && b != '\\' && b != '~');
        if (convert(&c, 1, &out) != Conversion::Whole || QString::fromUtf8(out).toUcs4().size() != 1 ||
            (syntax && out != QByteArray(1, c))) {
            close();
            return QStringLiteral("a PO file cannot be written in the character set \"%1\"").arg(shown);
        }
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const char c = static_cast<char>(b);
        opensLonger_[static_cast<std::size_t>(b - 0x80)] = convert(&c, 1, nullptr) == Conversion::Incomplete;
    }
    return {};
}

int Charset::characterLength(const char *p, const char *end)
{
    const auto first = static_cast<unsigned char>(*p);
    if (first < 0x80 || !opensLonger_[first - 0x80u])
        return 1;
    const auto longest = static_cast<int>(std::min<std::ptrdiff_t>(end - p, 8));
    for (int n = 2; n <= longest; ++n) {
        const Conversion c = convert(p, static_cast<std::size_t>(n), nullptr);
        if (c == Conversion::Whole)
            return n;
        if (c == Conversion::Invalid)
            break;
    }
    return 1;  // no character: the byte stands alone, and reads as U+FFFD
}

QString Charset::decode(const QByteArray &bytes)
{
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(bytes);
    }
    QByteArray out;
    out.reserve(bytes.size() * 2);
    char buffer[4096];
    auto flush = [&] {
        char *to = buffer;
        std::size_t toLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &to, &toLeft);
        out.append(buffer, static_cast<qsizetype>(to - buffer));
    };
    char *in = const_cast<char *>(bytes.constData());
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char *to = buffer;
        std::size_t toLeft = sizeof buffer;
        const bool stopped = iconv(cd_, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1);
        const int error = stopped ? errno : 0;
        out.append(buffer, static_cast<qsizetype>(to - buffer));
        if (!stopped || error == E2BIG)
            continue;
        // A byte that begins no character, or a character cut short at the
        // end: U+FFFD, as for UTF-8, and on with the next byte.
        flush();
        out.append("\xef\xbf\xbd");
        ++in;
        --inLeft;
    }
    flush();
    return QString::fromUtf8(out);
}

// The words of a comment line, separated by blanks, and by commas too when
// `commas`; with `isolates`, a word holding blanks may stand between the
// isolate marks U+2068 and U+2069.
QStringList splitWords(const QString &line, bool commas, bool isolates)
{
    QStringList out;
    QString token;
    bool isolated = false;
    for (const QChar c : line) {
        if (isolates && c == QChar(0x2068) && !isolated) {
            isolated = true;
        } else if (isolates && c == QChar(0x2069) && isolated) {
            isolated = false;
        } else if (!isolated && (c.isSpace() || (commas && c == QLatin1Char(',')))) {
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

// Flags are separated by commas and blanks, as gettext reads them.
QStringList splitFlags(const QString &line) { return splitWords(line, true, false); }

// The character set named by a header's Content-Type line.
QByteArray declaredCharset(const QByteArray &header)
{
    const int at = header.toLower().indexOf("charset=");
    if (at < 0)
        return {};
    const int from = at + 8;
    int to = from;
    while (to < header.size() && static_cast<unsigned char>(header[to]) > 0x20 && header[to] != ';' &&
           header[to] != '"')
        ++to;
    return header.mid(from, to - from);
}

// Splits a catalogue into raw entries, as the gettext tools read it: tokens
// (keywords, strings, comments) separated by blanks and line ends, so an
// entry may stand on one line and a string on the line after its keyword.
// The keywords, quotes and escapes are ASCII; inside a string the bytes are
// taken one character of the catalogue's character set at a time, which the
// header gives, so that the last byte of a multibyte character is never
// taken for a backslash or a quote.
class Parser {
public:
    explicit Parser(const QByteArray &data) : data_(data) {}

    bool run();

    QList<RawEntry> entries;
    QString error;
    QByteArray charsetName;  // as the header declares it
    Charset charset;

private:
    enum class Field { None, Context, Id, IdPlural, Str, StrN };

    void skipBlanks();
    bool comment();
    bool keyword();
    bool string(QByteArray &out);
    QByteArray &target();
    bool push();
    bool fail(const QString &what, int lineNo = 0);

    const QByteArray &data_;
    const char *p_ = nullptr;
    const char *end_ = nullptr;
    RawEntry cur_;
    Field field_ = Field::None;
    int strIndex_ = 0;
    int lineNo_ = 1;
    int stringLine_ = 0;  // the line on which the last string ended
    bool headerSeen_ = false;
};

bool Parser::run()
{
    p_ = data_.constData();
    end_ = p_ + data_.size();
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xef\xbb\xbf", 3) == 0)
        p_ += 3;
    for (;;) {
        skipBlanks();
        if (p_ == end_)
            break;
        bool ok;
        if (*p_ == '#') {
            ok = comment();
        } else if (*p_ == '"') {
            ok = field_ == Field::None ? fail(QStringLiteral("a string outside any msgid or msgstr")) : string(target());
        } else {
            ok = keyword();
        }
        if (!ok)
            return false;
    }
    if (cur_.started() && !cur_.complete())
        return fail(QStringLiteral("the entry has no msgstr (is the file cut short?)"), cur_.line);
    if (cur_.complete())
        return push();
    return true;
}

void Parser::skipBlanks()
{
    while (p_ < end_ && (isBlank(*p_) || *p_ == '\n')) {
        if (*p_ == '\n')
            ++lineNo_;
        ++p_;
    }
}

bool Parser::fail(const QString &what, int lineNo)
{
    error = QStringLiteral("line %1: %2").arg(lineNo ? lineNo : lineNo_).arg(what);
    return false;
}

bool Parser::push()
{
    entries.append(cur_);
    field_ = Field::None;
    const bool header = !headerSeen_ && cur_.isHeader();
    if (header) {
        // The strings that follow are read in the character set the header
        // names; those before it were read byte by byte, as gettext does.
        headerSeen_ = true;
        charsetName = declaredCharset(cur_.str);
    }
    cur_ = RawEntry();
    if (header) {
        error = charset.choose(charsetName);
        if (!error.isEmpty())
            return false;
    }
    return true;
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

bool Parser::comment()
{
    // A comment runs to the end of its line and opens the next entry; it
    // ends the one before if that one is whole.
    const char *from = p_ + 1;
    const auto *nl = static_cast<const char *>(std::memchr(from, '\n', static_cast<std::size_t>(end_ - from)));
    const char *lineEnd = nl ? nl : end_;
    p_ = lineEnd;
    if (lineEnd > from && lineEnd[-1] == '\r')
        --lineEnd;
    if (cur_.complete() && !push())
        return false;
    field_ = Field::None;
    const char kind = from < lineEnd ? *from : ' ';
    // An obsolete entry (#~) owns the comments written above it, its fuzzy
    // flag included, as the gettext tools read it: none of them passes on
    // to the live entry that follows.
    if (kind == '~' && !cur_.started()) {
        cur_.flagLines.clear();
        cur_.referenceLines.clear();
    }
    if (kind == ':')
        cur_.referenceLines.append(QByteArray(from + 1, static_cast<int>(lineEnd - from - 1)));
    else if (kind == ',')
        cur_.flagLines.append(QByteArray(from + 1, static_cast<int>(lineEnd - from - 1)));
    // Translator (# ), extracted (#.), previous (#|) and any other comment
    // carry nothing a translation needs.
    return true;
}

bool Parser::keyword()
{
    const char *k = p_;
    while (p_ < end_ && isKeywordChar(*p_))
        ++p_;
    const QByteArray word(k, static_cast<int>(p_ - k));
    const int keywordLine = lineNo_;

    if (word == "msgctxt") {
        if (cur_.complete() && !push())
            return false;
        if (cur_.started())
            return fail(QStringLiteral("msgctxt inside an entry"));
        cur_.hasContext = true;
        cur_.line = lineNo_;
        field_ = Field::Context;
    } else if (word == "msgid") {
        if (cur_.complete() && !push())
            return false;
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
        while (p_ < end_ && isBlank(*p_))
            ++p_;
        if (p_ < end_ && *p_ == '[') {
            ++p_;
            while (p_ < end_ && isBlank(*p_))
                ++p_;
            const char *digits = p_;
            int index = 0;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9' && p_ - digits < 6)
                index = index * 10 + (*p_++ - '0');
            const bool number = p_ > digits;
            while (p_ < end_ && isBlank(*p_))
                ++p_;
            if (!number || p_ == end_ || *p_ != ']')
                return fail(QStringLiteral("malformed msgstr index"));
            ++p_;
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
    } else if (word == "domain") {
        // Entries after a domain line count as any others.
        if (cur_.complete() && !push())
            return false;
        if (cur_.started())
            return fail(QStringLiteral("domain inside an entry"));
    } else {
        return fail(stringLine_ == lineNo_ ? QStringLiteral("unexpected text after a string")
                                           : QStringLiteral("unexpected text"));
    }

    // The string may follow on a later line.
    const char *afterWord = p_;
    skipBlanks();
    if (p_ == end_ || *p_ != '"') {
        p_ = afterWord;
        lineNo_ = keywordLine;
        return fail(QStringLiteral("%1 without a string").arg(QString::fromLatin1(word)));
    }
    if (word == "domain") {
        QByteArray name;
        field_ = Field::None;
        return string(name);
    }
    return string(target());
}

// Reads one quoted string onto out. As in gettext, a NUL character, written
// as such or as an escape, ends the text of its string.
bool Parser::string(QByteArray &out)
{
    ++p_;  // the opening quote
    QByteArray text;
    for (;;) {
        if (p_ == end_ || *p_ == '\n')
            return fail(QStringLiteral("unterminated string"));
        const int length = charset.characterLength(p_, end_);
        if (length > 1) {
            text.append(p_, length);
            p_ += length;
            continue;
        }
        const char c = *p_++;
        if (c == '"')
            break;
        if (c != '\\') {
            text.append(c);
            continue;
        }
        if (p_ == end_ || *p_ == '\n')
            return fail(QStringLiteral("unterminated string"));
        const char x = *p_++;
        switch (x) {
        case 'n': text.append('\n'); break;
        case 't': text.append('\t'); break;
        case 'r': text.append('\r'); break;
        case 'a': text.append('\a'); break;
        case 'b': text.append('\b'); break;
        case 'f': text.append('\f'); break;
        case 'v': text.append('\v'); break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            text.append(x);
            break;
        case 'x': {
            if (p_ == end_ || hexValue(*p_) < 0)
                return fail(QStringLiteral("\\x without a hexadecimal digit"));
            unsigned value = 0;
            while (p_ < end_ && hexValue(*p_) >= 0)
                value = ((value << 4) | static_cast<unsigned>(hexValue(*p_++))) & 0xffu;
            text.append(static_cast<char>(value));
            break;
        }
        default:
            if (x >= '0' && x <= '7') {
                unsigned value = static_cast<unsigned>(x - '0');
                for (int n = 0; n < 2 && p_ < end_ && *p_ >= '0' && *p_ <= '7'; ++n)
                    value = value * 8 + static_cast<unsigned>(*p_++ - '0');
                text.append(static_cast<char>(value & 0xffu));
                break;
            }
            return fail(QStringLiteral("unknown escape sequence \\%1").arg(printable(x)));
        }
    }
    const qsizetype nul = text.indexOf('\0');
    out.append(nul < 0 ? text : text.left(nul));
    stringLine_ = lineNo_;
    return true;
}

// References are separated by blanks; a file name holding blanks comes
// between the isolate marks U+2068 and U+2069.
QStringList splitReferences(const QString &line) { return splitWords(line, false, true); }

}  // namespace

PoReadResult readPo(const QByteArray &data)
{
    PoReadResult result;
    Parser parser(data);
    const bool parsed = parser.run();
    result.catalogue.charset = QString::fromLatin1(parser.charsetName);
    if (!parsed) {
        result.error = parser.error;
        return result;
    }
    auto text = [&parser](const QByteArray &bytes) { return parser.charset.decode(bytes); };

    QHash<QString, QString> firstTranslation;
    for (const RawEntry &r : std::as_const(parser.entries)) {
        PoEntry e;
        for (const QByteArray &flagLine : r.flagLines)
            e.flags += splitFlags(text(flagLine));
        // A fuzzy entry is a translation not yet right: gettext leaves it
        // out, all but the header, which still names the character set.
        if (!r.isHeader() && e.flags.contains(QStringLiteral("fuzzy")))
            continue;
        for (const QByteArray &refs : r.referenceLines)
            e.references += splitReferences(text(refs));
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
