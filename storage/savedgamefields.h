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

// The general section's key of the seat that deals next.
inline constexpr char kNextDealerKey[] = "donneur";

// "nombre" and "morts" are kept within 0 to 7.
std::uint8_t countWithinSeats(std::int32_t count);

// The number a section is named by when it is a deal's: decimal digits
// without a leading zero. 0 for any other name.
std::int64_t dealNumberOf(QByteArrayView name);

// A name as UTF-8: bytes that are not valid UTF-8 were typed in an editor
// using Windows-1252 (the usual case of a file edited by hand).
QByteArray utf8OrWindows1252(QByteArrayView bytes);

// The forms of a deal's values: a flag, a number, a seat (a number, 0 for
// nobody when it is no seat), a date-time in the regional form and the same
// in ISO 8601 (storage/dealmoment.h reads the two together).
struct FlagForm {};
struct NumberForm {};
struct SeatForm {};
struct WhenForm {};
struct IsoWhenForm {};

// The keys of a deal section in the order they are written, each with the
// form of its value and the field of the record it holds:
// X(name, key, form, field). The dealer and the date-time in ISO 8601 come
// last: games saved before they were kept lack only those lines, and read
// as dealt by nobody known, on the date of their regional text.
#define VELMORA_DEAL_KEYS(X)                                                  \
    X(Visible, "visible", FlagForm, VISIBLE)                                  \
    X(Preneur, "preneur", SeatForm, PRENEUR)                                  \
    X(Appele, "appele", SeatForm, APPELE)                                     \
    X(Mort1, "mort1", SeatForm, MORT1)                                        \
    X(Mort2, "mort2", SeatForm, MORT2)                                        \
    X(Attaque, "attaque", NumberForm, ATTAQUE)                                \
    X(Defense, "defense", NumberForm, DEFENSE)                                \
    X(Quand, "quand", WhenForm, QUAND)                                        \
    X(Points, "points", NumberForm, POINTS)                                   \
    X(PointsPreneur, "pointspreneur", FlagForm, POINTSPRENEUR)                \
    X(NbBouts, "nbbouts", NumberForm, NBBOUTS)                                \
    X(BoutsPreneur, "boutspreneur", FlagForm, BOUTSPRENEUR)                   \
    X(Contrat, "contrat", NumberForm, CONTRAT)                                \
    X(PetitAuBout, "petitaubout", FlagForm, PETITAUBOUT)                      \
    X(PetitAuBoutPreneur, "petitauboutpreneur", FlagForm, PETITAUBOUTPRENEUR) \
    X(Simple, "simple", FlagForm, SIMPLE)                                     \
    X(Double, "double", FlagForm, DOUBLE)                                     \
    X(Triple, "triple", FlagForm, TRIPLE)                                     \
    X(ChelemOk, "chelemok", FlagForm, CHELEMOK)                               \
    X(AnnonceChelem, "annoncechelem", FlagForm, ANNONCECHELEM)               \
    X(Donneur, "donneur", SeatForm, DONNEUR)                                  \
    X(QuandIso, "quandiso", IsoWhenForm, QUAND)

// A deal as read from a section without keys: every value its default.
inline TCALCUL defaultDeal()
{
    TCALCUL d;
    d.VISIBLE = true;
    d.MORT2 = 2;
    d.POINTSPRENEUR = true;
    d.BOUTSPRENEUR = true;
    d.PETITAUBOUTPRENEUR = true;
    return d;
}

}  // namespace velmora::fields
