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
    QList<PoEntry> entries; // in file order; obsolete "#~" entries are left out
};

struct PoReadResult {
    bool ok = false;
    QString error;          // when not ok: what is wrong, with its line if any
    PoCatalogue catalogue;
};

// Reads a whole catalogue from its bytes. Texts come out converted from the
// character set the header declares. When two entries share a msgid, the
// later one with an empty translation takes the earlier one's.
PoReadResult readPo(const QByteArray &data);

// Reads the catalogue file at path; a file that cannot be opened or read is
// reported like a syntax error.
PoReadResult readPoFile(const QString &path);

}  // namespace velmora::i18n
