#pragma once

#include "storage/gamecheck.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A saved game of four players and two deals, as the program wrote it under
// French regional settings before it ended its games with a check (withCheck) (Anne deals and Bruno takes a garde, then Bruno
// deals and Claire takes a prise; Claire deals next).
inline QByteArray exampleGame(const QByteArray &lineEnd = "\r\n")
{
    QByteArray text =
        "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=\n6=\n7=\nmorts=0\nnombre=4\nparties=2\ndonneur=3\n\n"
        "[1]\nvisible=1\npreneur=2\nappele=0\nmort1=0\nmort2=0\nattaque=174\ndefense=-58\n"
        "quand=05/03/2011 20:41:07\npoints=45\npointspreneur=1\nnbbouts=2\nboutspreneur=1\ncontrat=2\n"
        "petitaubout=0\npetitauboutpreneur=1\nsimple=0\ndouble=0\ntriple=0\nchelemok=0\nannoncechelem=0\n"
        "donneur=1\nquandiso=2011-03-05T20:41:07\n\n"
        "[2]\nvisible=1\npreneur=3\nappele=0\nmort1=0\nmort2=0\nattaque=-84\ndefense=28\n"
        "quand=05/03/2011 20:49:52\npoints=48\npointspreneur=1\nnbbouts=1\nboutspreneur=1\ncontrat=1\n"
        "petitaubout=0\npetitauboutpreneur=1\nsimple=0\ndouble=0\ntriple=0\nchelemok=0\nannoncechelem=0\n"
        "donneur=2\nquandiso=2011-03-05T20:49:52\n";
    return text.replace("\n", lineEnd);
}

// The same game as written before the program kept each deal's date-time in
// ISO 8601 beside the regional one.
inline QByteArray exampleGameWithoutIsoDates(const QByteArray &lineEnd = "\r\n")
{
    QByteArray text = exampleGame("\n");
    for (const char *line : {"quandiso=2011-03-05T20:41:07\n", "quandiso=2011-03-05T20:49:52\n"})
        text.replace(line, "");
    return text.replace("\n", lineEnd);
}

// A game's text as the program writes it now: the key that announces the
// check first in its general section, the check at its end.
inline QByteArray withCheck(QByteArray text, int deals)
{
    text.replace("[general]\r\n", "[general]\r\ncontrole=crc32\r\n");
    velmora::gamecheck::append(text, deals);
    return text;
}

// The same game as written before the program kept the dealer.
inline QByteArray exampleGameWithoutDealers(const QByteArray &lineEnd = "\r\n")
{
    QByteArray text = exampleGameWithoutIsoDates("\n");
    for (const char *line : {"donneur=3\n", "donneur=1\n", "donneur=2\n"})
        text.replace(line, "");
    return text.replace("\n", lineEnd);
}

// Four players, two deals of a Thursday evening as a person might write
// them: a garde taken by Bruno, a prise taken by Claire.
inline const QByteArray kJeudi =
    "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=\n6=\n7=\nmorts=0\nnombre=4\nparties=2\n\n"
    "[1]\npreneur=2\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\nquand=05/03/2011 20:41:07\n\n"
    "[2]\npreneur=3\nmort2=0\npoints=48\nnbbouts=1\ncontrat=1\nquand=05/03/2011 20:49:52\n";

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
