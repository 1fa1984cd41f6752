#pragma once

#include "storage/storageerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class QIODevice;

namespace velmora {

// A sections-and-keys text document ("INI" style), kept line by line so that
// writing it back changes only the values that were set: every other section,
// key and comment stays where it stood.
//
// Reading accepts CR LF, LF and CR line ends, strips blanks and control
// characters at both ends of every line, skips empty lines, keeps comments
// (";") where they stand and drops anything else before the first section.
// A section header may be followed by a comment (";" or "#") on its line. A
// file that begins with a UTF-16 byte-order mark is turned into UTF-8 first.
// Section and key names are compared without regard to ASCII case; when a
// section or a key occurs twice, the first occurrence is the one read and
// updated. Writing uses CR LF line ends and puts an empty line after every
// section but the last.
//
// Texts are kept as the bytes of the file (UTF-8 expected), so lines the
// program never sets come out byte for byte as they went in. The document
// holds the text once with a few bytes per section: sections are found
// through a hash index, and the keys of the section asked for are indexed
// when it is first asked for, so reading and writing cost time in
// proportion to the size of the document.
class IniDocument {
public:
    // The largest document read: well above any saved game (a game of
    // 100,000 deals, each date-time kept twice, takes about 32 MB), it keeps
    // an endless or huge file from filling the memory.
    static constexpr qsizetype kMaxBytes = 48 * 1024 * 1024;

    // Each returns nothing on success, else the system's message ("File too
    // large" for a document above kMaxBytes).
    std::optional<QString> read(QIODevice &device);
    std::optional<QString> write(QIODevice &device) const;
    std::optional<QString> readFile(const QString &path);
    // The same where a missing file is an empty document; the error, about
    // a file that exists, names it.
    std::optional<StorageError> readFileIfPresent(const QString &path);
    // The bytes of that file as they stand, up to kMaxBytes: empty for a
    // missing file.
    static std::optional<StorageError> readTextIfPresent(const QString &path, QByteArray &text);
    // Writes through a temporary file that replaces the old one only once
    // everything is written, so a failure leaves the old file as it was.
    std::optional<QString> writeFile(const QString &path) const;

    // Reads the document from its text; a text above kMaxBytes is cut there.
    void parse(QByteArray text);
    QByteArray toBytes() const;

    bool hasSection(QByteArrayView section) const;
    // True when the section exists and holds at least one key, not only comments.
    bool sectionHasKeys(QByteArrayView section) const;
    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    // The name of the section at `index`, as written between its brackets.
    QByteArrayView sectionName(int index) const { return nameOf(m_sections[static_cast<std::size_t>(index)]); }

    // The value as it stands, stripped of blanks at both ends; nothing when
    // the section or the key is missing.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    // The same without a copy: the view lasts until the document changes.
    std::optional<QByteArrayView> valueView(QByteArrayView section, QByteArrayView key) const;

    // Text form: blanks at both ends dropped, then a value of two characters
    // or more framed by the same quote character (" or ') loses that pair.
    std::optional<QByteArray> textBytes(QByteArrayView section, QByteArrayView key) const;
    QString readText(QByteArrayView section, QByteArrayView key, const QString &defaultValue = QString()) const;
    // Integer form: optional sign and decimal digits within 32 bits; any
    // other text gives the default.
    std::int32_t readInteger(QByteArrayView section, QByteArrayView key, std::int32_t defaultValue) const;
    // Flag form: an empty or missing value gives the default; any other
    // value is true exactly when it begins with "1".
    bool readFlag(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    // Replaces the value of an existing key in place, or adds the key at the
    // end of its section, or the section at the end of the document.
    void setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value);
    // Text form, quoted where needed so that readText gives it back as it
    // stands.
    void writeText(QByteArrayView section, QByteArrayView key, const QString &text);
    void writeInteger(QByteArrayView section, QByteArrayView key, std::int64_t number);
    void writeFlag(QByteArrayView section, QByteArrayView key, bool flag);

    // A whole number in the integer form, or nothing.
    static std::optional<std::int32_t> parseInteger(QByteArrayView text);

private:
    // One kept line outside the sections' text as read: a comment before the
    // first section, a section header, or a line set or added since (its
    // text in m_owned).
    struct Line {
        qint32 start = 0;
        qint32 length = 0;
        // Position of the first "=" within a key line, -1 for none; of the
        // closing bracket within a section header.
        qint32 equals = -1;
        qint32 owned = -1;  // index in m_owned, -1 for a line of the source
    };
    // A line added to a section after reading, linked to the next one added
    // to the same section.
    struct AddedLine {
        Line line;
        qint32 next = -1;
    };
    // A section keeps the span of source text its lines were read from
    // (between its header and the next one), never a table of them: a long
    // game has hundreds of thousands of lines. Its lines are found again by
    // going over that span.
    struct Section {
        Line header;
        qint32 bodyBegin = 0;
        qint32 bodyEnd = 0;
        qint32 firstAdded = -1;  // in m_added
        qint32 lastAdded = -1;
        bool hasKeys = false;      // among the lines read
        bool firstOfName = false;  // no section before it has its name
    };
    // A slot of the section index: the hash of the lower-cased name and the
    // section it names (its number + 1; 0 marks a free slot). Names are
    // compared on the headers themselves, so the index holds no copy of them.
    struct Slot {
        quint32 hash = 0;
        qint32 item = 0;
    };
    // A key of the section looked at last: a line of the source (its start)
    // or an added line (-1 - its index in m_added), with its name and value
    // stripped.
    struct KeyRef {
        quint32 hash = 0;
        qint32 where = 0;
        QByteArrayView key;
        QByteArrayView value;
        bool equals = false;  // the line has a "="
    };
    // A source line set since reading: its text in m_owned.
    struct Edit {
        qint32 owned = -1;
        qint32 equals = -1;
    };
    struct Text {
        QByteArrayView text;
        qint32 equals = -1;
    };

    template <typename Visit>
    void forEachSourceLine(qint32 begin, qint32 end, Visit visit) const;
    QByteArrayView lineText(const Line &line) const;
    Text keyText(qint32 where) const;
    static QByteArrayView keyOf(Text line);
    static QByteArrayView valueOf(Text line);
    QByteArrayView nameOf(const Section &section) const;
    int findSection(QByteArrayView name) const;
    void insertSection(quint32 hash, qint32 item);
    void indexKeys(int section) const;
    KeyRef keyRef(quint32 hash, qint32 where, Text line) const;
    void indexKey(const KeyRef &key) const;
    // The index in m_keys of the key, -1 for none.
    int findKey(int section, QByteArrayView key) const;
    const KeyRef *findLine(QByteArrayView section, QByteArrayView key) const;
    int sectionIndex(QByteArrayView section) const;
    void addSection(Line header, qint32 bodyBegin, qint32 bodyEnd, bool hasKeys);
    void addLine(int section, Line line);
    Line ownedLine(const QByteArray &text);
    void clear();

    QByteArray m_source;
    std::vector<QByteArray> m_owned;
    std::vector<Line> m_preamble;  // comments before the first section
    std::vector<Section> m_sections;
    std::vector<AddedLine> m_added;
    std::unordered_map<qint32, Edit> m_edits;  // source line start -> its new text
    std::vector<Slot> m_sectionSlots;  // name -> first section of that name; size a power of two
    qint32 m_sectionCount = 0;         // sections in m_sectionSlots
    // The section found last: a deal's keys are read one after the other, so
    // most lookups ask for the same section again.
    mutable int m_lastSection = -1;
    // The keys of one section (the first of each name), indexed when a key
    // of it is first looked for: only one section's worth at a time.
    mutable int m_keysOf = -1;
    mutable std::vector<KeyRef> m_keys;
    mutable std::vector<qint32> m_keySlots;  // index + 1 in m_keys, 0 for free; size a power of two
    // The key found last: a deal's keys are read in the order they are
    // written, so the one asked for next is most often the one after it.
    mutable int m_lastKey = -1;
};

}  // namespace velmora
