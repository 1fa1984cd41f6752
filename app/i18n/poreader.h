#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading of translation catalogues in the GNU gettext PO format.
namespace velmora::i18n {

struct PoEntry {
    QStringList references;    // every reference of its "#:" lines, in order
    QStringList flags;         // from its "#," lines: "fuzzy", "c-format", ...
    bool hasContext = false;
    QString context;           // msgctxt
    QString msgid;
    bool hasPlural = false;
    QString msgidPlural;
    QString msgstr;            // the translation of a singular entry
    QStringList msgstrPlural;  // msgstr[0], msgstr[1], ... of a plural entry
    int line = 0;              // line of its msgctxt or msgid, counting from 1
};

struct PoCatalogue {
    QString charset;        // as the header declares it; empty when it does not
    // In file order. Obsolete "#~" entries are left out, and so are entries
    // marked fuzzy, but for the header.
    QList<PoEntry> entries;
};

struct PoReadResult {
    bool ok = false;
    QString error;          // when not ok: what is wrong, with its line if any
    PoCatalogue catalogue;
};

// Reads a whole catalogue from its bytes, as the GNU gettext tools do: an
// entry may stand on one line or put its strings on the lines after their
// keywords, and "domain" lines are passed over. The strings after the header
// are read in the character set it declares (any the system's iconv knows
// but those, such as UTF-16, whose ASCII characters are not single bytes;
// none, "CHARSET" or UTF-8 read as UTF-8), so the last byte of a character
// may be a backslash; escapes stand for bytes of that character set, and a
// NUL ends the text of its string. Texts come out converted; a byte that
// begins no character shows as U+FFFD. When two entries share a msgid, the
// later one with an empty translation takes the earlier one's.
PoReadResult readPo(const QByteArray &data);

// Reads the catalogue file at path; a file that cannot be opened or read is
// reported like a syntax error.
PoReadResult readPoFile(const QString &path);

}  // namespace velmora::i18n
