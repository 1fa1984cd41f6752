#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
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
// program never sets come out byte for byte as they went in. Lookups go
// through hash indexes, so reading and writing cost time in proportion to
// the size of the document.
class IniDocument {
public:
    // The largest document read: far above any saved game (a game of 100,000
    // deals takes about 27 MB), it keeps an endless or huge file from filling
    // the memory.
    static constexpr qsizetype kMaxBytes = 32 * 1024 * 1024;

    // Each returns nothing on success, else the system's message ("File too
    // large" for a document above kMaxBytes).
    std::optional<QString> read(QIODevice &device);
    std::optional<QString> write(QIODevice &device) const;
    std::optional<QString> readFile(const QString &path);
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
    void writeText(QByteArrayView section, QByteArrayView key, const QString &text);
    void writeInteger(QByteArrayView section, QByteArrayView key, std::int64_t number);
    void writeFlag(QByteArrayView section, QByteArrayView key, bool flag);

    // A whole number in the integer form, or nothing.
    static std::optional<std::int32_t> parseInteger(QByteArrayView text);

private:
    // One kept line. Lines read from the file point into the source text;
    // lines set or added since have their text in m_owned.
    // Kept small (a document holds at most kMaxBytes, so 32 bits reach
    // every position): a long game has hundreds of thousands of lines.
    struct Line {
        qint32 start = 0;
        qint32 length = 0;
        // Position of the first "=" within a key line, -1 for none; of the
        // closing bracket within a section header.
        qint32 equals = -1;
        qint32 owned = -1;   // index in m_owned, -1 for a line of the source
        bool comment = false;
    };
    // A slot of a hash index: the hash of the lower-cased name and the item
    // it names (its number + 1; 0 marks a free slot). Names are compared on
    // the lines themselves, so the indexes hold no copy of them.
    struct Slot {
        quint32 hash = 0;
        qint32 item = 0;
    };
    // An open-addressing table in a block of a slot array; its size is a
    // power of two.
    struct Index {
        qint32 begin = 0;
        qint32 size = 0;
        qint32 count = 0;
    };
    // The lines read with a section follow one another in m_lines; lines
    // added later are listed apart. Every line id indexes m_lines.
    struct Section {
        Line header;
        qint32 firstLine = 0;
        qint32 lineCount = 0;
        std::vector<qint32> addedLines;
        Index keys;  // in m_keySlots: key -> line id
    };

    QByteArrayView lineText(const Line &line) const;
    QByteArrayView keyOf(qint32 line) const;
    QByteArrayView valueOf(const Line &line) const;
    QByteArrayView nameOf(const Section &section) const;
    template <typename NameOf>
    qint32 find(const std::vector<Slot> &table, const Index &index, QByteArrayView name, NameOf nameOf) const;
    void insert(std::vector<Slot> &table, Index &index, quint32 hash, qint32 item);
    qint32 findKey(const Section &section, QByteArrayView key) const;
    const Line *findLine(QByteArrayView section, QByteArrayView key) const;
    int sectionIndex(QByteArrayView section) const;
    void addSection(Line header);
    void addLine(int section, Line line);
    Line ownedLine(const QByteArray &text);
    void clear();

    QByteArray m_source;
    std::vector<QByteArray> m_owned;
    std::vector<Line> m_preamble;  // comments before the first section
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    std::vector<Slot> m_keySlots;
    std::vector<Slot> m_sectionSlots;
    Index m_sectionIndex;  // in m_sectionSlots: name -> first section of that name
    // The section found last: a deal's keys are read one after the other, so
    // most lookups ask for the same section again.
    mutable int m_lastSection = -1;
};

}  // namespace velmora
