/*
 * Writes a game into a recovery copy together with the path and stamp of the file it belongs to,
 * and reads those details back. writeRecoveryFile hands them to savedGameText as extra keys;
 * readRecoveryFile looks them up in the general section under the same names. The path is escaped
 * on the way out and decoded on the way in, so the two sides must change together. A stamp is
 * taken whole or not at all.
 */
#include "recoveryfile.h"

#include "core/messages.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace velmora {
namespace {

const QByteArray kPathKey = QByteArrayLiteral("chemin");
// Where earlier versions named the file, as it was typed.
const QByteArray kOldGameFileKey = QByteArrayLiteral("fichier");
const QByteArray kSizeKey = QByteArrayLiteral("taille");
const QByteArray kChangedKey = QByteArrayLiteral("modifie");
const QByteArray kStatusChangedKey = QByteArrayLiteral("inodemodifie");
const QByteArray kDeviceKey = QByteArrayLiteral("peripherique");
const QByteArray kInodeKey = QByteArrayLiteral("inode");

// A path may hold any byte but NUL, line ends included, which the one line
// of its key cannot: those, the other control characters and "%" itself are
// written as "%" and two hexadecimal digits.
QByteArray pathValue(const QString &path)
{
    // A line feed (0x0A) becomes "%0A" and "%" (0x25) becomes "%25"; were "%" left alone, a file
    // named "a%20b" would come back as "a b". The cast to unsigned matters: with a signed char,
    // the bytes of accented letters would be negative, pass the "< 0x20" test and index outside
    // the table. As it is, they are written unchanged.
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : QFile::encodeName(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%')
            out.append('%').append(hex[byte >> 4]).append(hex[byte & 15]);
        else
            out.append(c);
    }
    return out;
}

std::optional<std::int64_t> signedNumber(const IniDocument &doc, const QByteArray &key)
{
    // A missing key becomes an empty value, which toLongLong refuses just as it refuses text that
    // is no number, so both give nothing.
    bool ok = false;
    const qlonglong n = doc.value(kGeneralSection, key).value_or(QByteArray()).toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

// Device and inode numbers are unsigned 64-bit values, and those above the signed maximum would
// fail in signedNumber.
std::optional<std::uint64_t> unsignedNumber(const IniDocument &doc, const QByteArray &key)
{
    bool ok = false;
    const qulonglong n = doc.value(kGeneralSection, key).value_or(QByteArray()).toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(n) : std::nullopt;
}

// The stamp the copy keeps; nothing unless every part of it is there.
std::optional<FileStamp> readStamp(const IniDocument &doc)
{
    const auto size = signedNumber(doc, kSizeKey);
    const auto changed = signedNumber(doc, kChangedKey);
    const auto statusChanged = signedNumber(doc, kStatusChangedKey);
    const auto device = unsignedNumber(doc, kDeviceKey);
    const auto inode = unsignedNumber(doc, kInodeKey);
    // These tests ask whether each number was read, not whether it is zero: a size of 0 is a valid
    // part of a stamp.
    if (!size || !changed || !statusChanged || !device || !inode)
        return std::nullopt;
    return FileStamp{*size, *changed, *statusChanged, *device, *inode};
}

}  // namespace

std::optional<StorageError> writeRecoveryFile(const Game &game, const KnownGameFile &gameFile, const QString &path)
{
    std::vector<std::pair<QByteArray, QByteArray>> keys;
    // The path is made absolute now, while the working directory it may be relative to is still
    // the current one.
    const QString absolute = gameFile.path.isEmpty() ? QString() : QFileInfo(gameFile.path).absoluteFilePath();
    keys.emplace_back(kPathKey, pathValue(absolute));
    // The path key is passed even when empty, but the stamp only beside a path, since it describes
    // the file at that path.
    if (gameFile.stamp && !gameFile.path.isEmpty()) {
        const FileStamp &s = *gameFile.stamp;
        keys.emplace_back(kSizeKey, QByteArray::number(qlonglong{s.size}));
        keys.emplace_back(kChangedKey, QByteArray::number(qlonglong{s.changedNs}));
        keys.emplace_back(kStatusChangedKey, QByteArray::number(qlonglong{s.statusChangedNs}));
        keys.emplace_back(kDeviceKey, QByteArray::number(qulonglong{s.device}));
        keys.emplace_back(kInodeKey, QByteArray::number(qulonglong{s.inode}));
    }
    const QByteArray text = savedGameText(game, DateTimeText(), keys);
    // replacePrivateFile gives an error only on failure, which is wrapped with the path for the
    // message.
    if (const auto error = replacePrivateFile(path, text))
        return fileError(Msg::rscopienonecrite, path, *error);
    return std::nullopt;
}

std::optional<RecoveryInfo> readRecoveryFile(const QString &path)
{
    struct stat st;
    // lstat does not follow a link, so one standing at the path is refused even if it leads to a
    // regular file.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    IniDocument doc;
    if (doc.readFile(path) || !doc.sectionHasKeys(kGeneralSection))
        return std::nullopt;
    RecoveryInfo info;
    info.deals = readDealCount(doc);
    // The current key wins over the old one. Decoding undoes pathValue in reverse: the percent
    // signs first, giving back the raw bytes, then the file name encoding.
    if (const auto written = doc.textBytes(kGeneralSection, kPathKey)) {
        info.gameFile = QFile::decodeName(QByteArray::fromPercentEncoding(*written));
        if (!info.gameFile.isEmpty())
            info.gameFileStamp = readStamp(doc);
    } else {
        // The old key was not escaped, so its text is taken without percent decoding, and the
        // stamp stays unset.
        info.gameFile = doc.readText(kGeneralSection, kOldGameFileKey);
    }
    return info;
}

}  // namespace velmora
