#pragma once

#include <QByteArray>

#include <cstdint>

// The fields of one comma-separated line, as every export of the program
// writes them.
namespace velmora::csv {

// A field after those already on the line.
inline void addBare(QByteArray &line, const QByteArray &text)
{
    if (!line.isEmpty())
        line += ',';
    line += text;
}

// A text field between double quotes; a double quote inside is doubled so
// that spreadsheets read the value back as it was.
inline void addText(QByteArray &line, const QByteArray &text)
{
    addBare(line, '"' + QByteArray(text).replace('"', "\"\"") + '"');
}

inline void addNumber(QByteArray &line, std::int64_t number)
{
    addBare(line, QByteArray::number(static_cast<qlonglong>(number)));
}

}  // namespace velmora::csv
