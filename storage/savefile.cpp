#include "savefile.h"

#include <QSaveFile>

namespace velmora {

std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered: a write that fails while a buffer is flushed at commit time
    // can go unreported, and the half-written file would replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString message = file.errorString();
            file.cancelWriting();
            return message;
        }
        done += static_cast<qsizetype>(n);
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace velmora
