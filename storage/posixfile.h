#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

struct stat;

namespace velmora {

// The low steps of writing a file so that it survives a crash, shared by
// the saves and their journal.

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1);
    void release() { fd_ = -1; }
    // Closes now and tells whether the last bytes reached the file.
    bool close();

private:
    int fd_;
};

// Writes all of `size` bytes at `offset`; false with errno set on failure.
bool writeAll(int fd, const char *data, qint64 size, qint64 offset);
// The first `size` bytes of the file; nothing with errno set on failure (EIO
// for a file shorter than that).
std::optional<QByteArray> readAll(int fd, qint64 size);
// A rename only lasts once the folder that holds the name reaches the disk.
void flushFolder(const QByteArray &folder);

// Writes `bytes` into a new file beside `target` that then takes its name.
// Gives the errno of a failure, and whether the folder refused the new file
// (`noNewFile`): it could not be made, or could not take the name, as in a
// shared folder where only a file's owner may replace it. The new file gets
// `old`'s owner and mode, else `newMode` less the umask. Temporary files
// that an earlier save of the same file left behind (a killed program) go
// first. `halfWritten`, when set, is called once half of the bytes are
// written (tests stop the program there).
int writeBeside(const QByteArray &target, const struct stat *old, const QByteArray &bytes, bool &noNewFile,
                mode_t newMode = 0666, const std::function<void()> &halfWritten = {});

// The name of a temporary file beside the file named `fileName` (bytes,
// without the folder): "." + the name + "." + six random characters, the
// name shortened (at a character's boundary) so that the whole holds in
// `maxName` bytes. With `random` "XXXXXX", the template mkstemp fills.
QByteArray temporaryName(const QByteArray &fileName, const QByteArray &random, long maxName);

// The system's message for `error` (an errno value), in the user's language.
QString systemMessage(int error);

} // namespace velmora
