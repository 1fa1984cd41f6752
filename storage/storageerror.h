#pragma once

#include <QString>

#include <utility>

namespace velmora {

// A file that exists but could not be read or written: the system's message,
// for the caller to show.
struct StorageError {
    StorageError(QString what = QString(), QString about = QString())
        : message(std::move(what)), file(std::move(about))
    {
    }

    QString message;
    // The file the error is about, where an operation touches more than one.
    QString file;
};

}  // namespace velmora
