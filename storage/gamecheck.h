#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace velmora {

// Every game the program writes ends with a check: a last section
//
//   [controle]
//   donnes=12
//   crc32=5e0c1f3a
//
// holding the number of deals and the CRC-32 of every byte before its
// header, and its general section begins with "controle=crc32", which says
// that such a section ends the file. A file cut anywhere, or with a byte
// changed, then fails its check instead of passing as whole; a file without
// the key (older versions, games written by hand) is read as it stands.
// Readers that know nothing of it pass over both.
namespace gamecheck {

inline constexpr char kSection[] = "controle";
inline constexpr char kMarkerKey[] = "controle";
inline constexpr char kMarkerValue[] = "crc32";

// The CRC-32 of `bytes` (zlib's), continued from `crc` when given.
std::uint32_t crc32Of(QByteArrayView bytes);
std::uint32_t crc32Of(std::uint32_t crc, QByteArrayView bytes);

// Ends `text`, a whole saved game whose last line is ended, with its check.
void append(QByteArray &text, std::int64_t deals);

// The text of a game about to be saved over: without the check that ends
// it, and with the key that announces one first in its general section.
QByteArray preparedForSaving(QByteArray text);

// Goes over a text as it arrives, holding back only its last bytes, where
// a check must stand.
class Verifier {
public:
    void feed(QByteArrayView bytes);

    struct Result {
        bool present = false; // the text ends with a check section
        bool whole = false;   // ... and its CRC-32 is that of the text before it
        std::int64_t deals = -1;
    };
    Result finish();

private:
    std::uint32_t crc_ = 0;
    bool started_ = false;
    qint64 counted_ = 0;   // bytes taken into crc_
    char lastCounted_ = 0; // the last of them
    QByteArray tail_;
};

} // namespace gamecheck
} // namespace velmora
