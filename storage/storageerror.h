#pragma once

#include "core/messages.h"

#include <QDir>
#include <QString>

#include <string>
#include <vector>

namespace velmora {

// A file that exists but could not be read or written: what to show the
// user (naming the file), and the system's part of it alone.
struct StorageError {
    QString message;
    QString reason;
};

// `sentence` (a message with the file's "%s", then the reason's) about the
// file at `path`.
inline StorageError fileError(Msg sentence, const QString &path, const QString &reason)
{
    const std::vector<std::string> args{QDir::toNativeSeparators(path).toStdString(), reason.toStdString()};
    return StorageError{QString::fromStdString(fill(tr(sentence), args)), reason};
}

}  // namespace velmora
