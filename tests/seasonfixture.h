#pragma once

// Small saved games for the season, written as the program writes them
// under French regional settings. Two deals keep the sums easy to work out
// by hand: a prise with three oudlers and 36 card points is made by
// nothing (each defender pays 25), one with 35 points fails by one (the
// taker's side pays 26 a defender).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

struct SeasonDeal {
    int taker = 1;
    int called = 0;
    int dead1 = 0;
    int dead2 = 0;
    bool made = true;  // 36 points, else 35
    bool cancelled = false;
    QByteArray when;  // "dd/MM/yyyy HH:mm:ss"
    bool chelemAnnounced = false;  // announced, never made
};

inline QByteArray seasonGameText(const QStringList &names, int nombre, int morts, const QList<SeasonDeal> &deals)
{
    QByteArray t = "[general]\r\n";
    for (int seat = 1; seat <= 7; ++seat)
        t += QByteArray::number(seat) + '=' + (seat <= names.size() ? names[seat - 1].toUtf8() : QByteArray()) + "\r\n";
    t += "morts=" + QByteArray::number(morts) + "\r\nnombre=" + QByteArray::number(nombre) +
         "\r\nparties=" + QByteArray::number(deals.size()) + "\r\n";
    int k = 0;
    for (const SeasonDeal &d : deals) {
        t += "\r\n[" + QByteArray::number(++k) + "]\r\n";
        t += "visible=" + QByteArray(d.cancelled ? "0" : "1") + "\r\n";
        t += "preneur=" + QByteArray::number(d.taker) + "\r\nappele=" + QByteArray::number(d.called) +
             "\r\nmort1=" + QByteArray::number(d.dead1) + "\r\nmort2=" + QByteArray::number(d.dead2) + "\r\n";
        t += "attaque=0\r\ndefense=0\r\nquand=" + d.when + "\r\npoints=" + QByteArray(d.made ? "36" : "35") +
             "\r\npointspreneur=1\r\nnbbouts=3\r\nboutspreneur=1\r\ncontrat=1\r\npetitaubout=0\r\n"
             "petitauboutpreneur=1\r\nsimple=0\r\ndouble=0\r\ntriple=0\r\nchelemok=0\r\nannoncechelem=" +
             QByteArray(d.chelemAnnounced ? "1" : "0") + "\r\n";
    }
    return t;
}

// Writes `bytes` at `path` inside `root`, making the folders on the way.
inline bool writeSeasonFile(const QString &root, const QString &path, const QByteArray &bytes)
{
    const QString full = QDir(root).filePath(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The games of the season tests (totals worked out by hand beside each).
namespace seasongames {

// 10 January 2026, four players. Anne makes a prise (+75, the others -25),
// Bruno fails one (-78, the others +26), Claire's deal is cancelled.
// Totals: Anne 101, Bruno -103, Claire 1, Denis 1; two deals each.
inline QByteArray g1(const QByteArray &day = "10/01/2026")
{
    return seasonGameText({"Anne", "Bruno", "Claire", "Denis"}, 4, 0,
                          {{1, 0, 0, 0, true, false, day + " 20:00:00"},
                           {2, 0, 0, 0, false, false, day + " 20:10:00"},
                           {3, 0, 0, 0, true, true, day + " 20:20:00"}});
}

// 12 January 2026, five named, one sitting out each deal; names typed in
// other cases and with blanks. Eve sits out while Claire makes a prise
// (+75, the other three -25), then Anne sits out while Eve makes one.
// Totals: anne -25, BRUNO -50, Claire 50, Denis -50, Eve 75.
// Deals: anne 1, BRUNO 2, Claire 2, Denis 2, Eve 1.
inline QByteArray g2(const QByteArray &day = "12/01/2026")
{
    return seasonGameText({" anne ", "BRUNO", "Claire", "Denis", "Eve"}, 4, 1,
                          {{3, 0, 5, 0, true, false, day + " 21:00:00"},
                           {5, 0, 1, 0, true, false, day + " 21:10:00"}});
}

// 1 February 2026, five players with a called partner. Anne calls Bruno
// and makes it (Anne +50, Bruno +25, the others -25), then Denis calls
// himself and makes it (+100, the others -25).
// Totals: Anne 25, Bruno 0, Claire -50, Denis 75, Eve -50; Bruno called once.
inline QByteArray g3(const QByteArray &day = "01/02/2026")
{
    return seasonGameText({"Anne", "Bruno", "Claire", "Denis", "Eve"}, 5, 0,
                          {{1, 2, 0, 0, true, false, day + " 20:00:00"},
                           {4, 4, 0, 0, true, false, day + " 20:30:00"}});
}

// 5 February 2026, three players. Anne makes a prise (+50, -25, -25), then
// Bruno (Anne +25, Bruno +25, Claire -50): Anne and Bruno tie at the top.
inline QByteArray g4(const QByteArray &day = "05/02/2026")
{
    return seasonGameText({"Anne", "Bruno", "Claire"}, 3, 0,
                          {{1, 0, 0, 0, true, false, day + " 20:00:00"},
                           {2, 0, 0, 0, true, false, day + " 20:05:00"}});
}

}  // namespace seasongames
