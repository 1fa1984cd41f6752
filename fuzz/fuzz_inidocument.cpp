// Feeds arbitrary bytes to the sections-and-keys reader, then rewrites the
// document with a few values changed, as saving does, and reads it back: the
// values written must be the ones read.
#include "storage/inidocument.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    velmora::IniDocument doc;
    if (doc.read(in))
        return 0;  // refused (too large): nothing else to check

    for (int i = 0; i < doc.sectionCount(); ++i)
        (void)doc.sectionName(i);
    (void)doc.readInteger("general", "parties", 0);
    (void)doc.readFlag("1", "visible", true);
    (void)doc.readText("general", "1");

    doc.writeInteger("general", "parties", 7);
    doc.writeText("general", "1", QStringLiteral("Anne"));
    doc.writeFlag("3", "visible", false);

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (doc.write(buffer))
        __builtin_trap();  // writing to memory cannot fail
    velmora::IniDocument again;
    again.parse(out);
    if (again.readInteger("general", "parties", -1) != 7 || again.readText("general", "1") != QStringLiteral("Anne") ||
        again.readFlag("3", "visible", true))
        __builtin_trap();  // a value written was not read back
    return 0;
}
