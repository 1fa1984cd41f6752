#pragma once

#include "storage/messagetext.h"

#include <QDir>
#include <QString>

#include <utility>

namespace velmora {

// A file that exists but could not be read or written: what to show the
// user (naming the file), and the system's part of it alone.
struct StorageError {
    StorageError(QString what = QString(), QString about = QString(), QString why = QString())
        : message(std::move(what)), file(std::move(about)), reason(std::move(why))
    {
    }

    QString message;
    // The file the error is about, where an operation touches more than one.
    QString file;
    // The system's part of the message alone (empty where the message is
    // nothing but that).
    QString reason;
    // A save that failed after its first bytes were written, and whose file
    // holds its old contents again.
    bool rolledBack = false;

    // What went wrong, without the sentence that names the file.
    QString why() const { return reason.isEmpty() ? message : reason; }
};

// `sentence` (a message with the file's "%s", then the reason's) about the
// file at `path`.
inline StorageError fileError(Msg sentence, const QString &path, const QString &reason)
{
    return StorageError{msg(sentence, {QDir::toNativeSeparators(path), reason}), path, reason};
}

}  // namespace velmora
