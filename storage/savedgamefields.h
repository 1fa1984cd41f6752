#pragma once

// How the values of a saved game become the game's fields, shared by the
// readers of a saved game: the document kept to be rewritten and the reader
// that goes over a file once.

#include "core/game.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace velmora::fields {

// A seat number as a record may hold it: 0 for nobody, else 1 to 7.
inline std::int32_t seatOrNobody(std::int32_t seat) { return seat >= 0 && seat <= kMaxSeats ? seat : 0; }

// "nombre" and "morts" are kept within 0 to 7.
std::uint8_t countWithinSeats(std::int32_t count);

// The number a section is named by when it is a deal's: decimal digits
// without a leading zero. 0 for any other name.
std::int64_t dealNumberOf(QByteArrayView name);

// A name as UTF-8: bytes that are not valid UTF-8 were typed in an editor
// using Windows-1252 (the usual case of a file edited by hand).
QByteArray utf8OrWindows1252(QByteArrayView bytes);

}  // namespace velmora::fields
