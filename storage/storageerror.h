#pragma once

#include <QString>

namespace velmora {

// A file that exists but could not be read or written: the system's message,
// for the caller to show.
struct StorageError {
    QString message;
};

}  // namespace velmora
