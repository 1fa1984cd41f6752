#include "scoresheetlayout.h"

#include "graphdrawing.h"

#include "core/arith.h"
#include "core/game.h"
#include "core/messages.h"
#include "storage/messagetext.h"
#include "storage/datetimetext.h"
#include "storage/savefile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <tuple>

namespace velmora {
namespace {

QString signedNumber(std::int64_t v) { return v > 0 ? QLatin1Char('+') + QString::number(v) : QString::number(v); }

QString contractText(std::int32_t code)
{
    switch (code) {
    case 1: return msg(Msg::rsfeuilleprise);
    case 2: return msg(Msg::rsfeuillegarde);
    case 4: return msg(Msg::rsfeuillegardesans);
    case 6: return msg(Msg::rsfeuillegardecontre);
    default: return QString();
    }
}

const QColor kBlack(0, 0, 0);
const QColor kGrey(110, 110, 110);
const QColor kRule(170, 170, 170);
const QColor kRed(204, 0, 0);
const QColor kShade(236, 236, 236);

// The sizes the deals' table may take, largest first: the first at which the
// names keep a readable width is used.
constexpr double kBodySizes[] = {8.5, 8.0, 7.5, 7.0, 6.5, 6.0, 5.5};
constexpr double kTitleSize = 15.0;
// A name column is wide enough at this many average characters: a smaller
// size is tried before names are cut shorter.
constexpr int kNameChars = 11;
// The size of a name written on two lines in its cell, against the body's:
// two such lines fit the height of one row.
constexpr double kTwoLineScale = 0.68;

// A name set apart from the text around it for the direction of writing:
// an Arabic or Hebrew name moves neither the numbers nor the commas beside
// it (Unicode's first strong isolate and pop directional isolate).
QString isolated(const QString &name) { return QChar(0x2068) + name + QChar(0x2069); }

// Where a name may be cut into two lines: after a space or a hyphen at most
// `room` wide, else after the last character that fits.
int breakAt(const QString &name, qreal room, const std::function<qreal(const QString &)> &width)
{
    int best = -1;
    for (int i = 1; i < name.size(); ++i) {
        const QChar before = name.at(i - 1);
        if ((before == QLatin1Char(' ') || before == QLatin1Char('-')) && width(name.left(i).trimmed()) <= room)
            best = i;
    }
    if (best > 0)
        return best;
    int i = 1;
    while (i < name.size() && width(name.left(i + 1)) <= room)
        ++i;
    return i;
}

// Text drawn in one font, its widths remembered: a sheet writes the same
// few numbers and names on every line.
class Face {
public:
    Face() = default;
    Face(const QFont &font, QPaintDevice *device) : font_(font), metrics_(font, device), device_(device) {}

    const QFont &font() const { return font_; }
    qreal height() const { return metrics_.height(); }
    qreal ascent() const { return metrics_.ascent(); }
    qreal averageChar() const { return metrics_.averageCharWidth(); }
    qreal width(const QString &text) const
    {
        const auto it = widths_.constFind(text);
        if (it != widths_.constEnd())
            return *it;
        const qreal w = metrics_.horizontalAdvance(text);
        widths_.insert(text, w);
        return w;
    }
    // The text shaped once into glyphs standing on a baseline at the font's
    // ascent: a sheet writes the same numbers and names line after line.
    const QList<QGlyphRun> &glyphs(const QString &text) const
    {
        auto it = glyphs_.find(text);
        if (it == glyphs_.end()) {
            QTextLayout layout(text, font_, device_);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            it = glyphs_.insert(text, layout.glyphRuns());
        }
        return *it;
    }
    QString elided(const QString &text, qreal width) const
    {
        return this->width(text) <= width ? text : metrics_.elidedText(text, Qt::ElideRight, width);
    }

private:
    QFont font_;
    QFontMetricsF metrics_{QFont()};
    QPaintDevice *device_ = nullptr;
    mutable QHash<QString, qreal> widths_;
    mutable QHash<QString, QList<QGlyphRun>> glyphs_;
};

struct Column {
    qreal x = 0;
    qreal w = 0;
    qreal right() const { return x + w; }
};

class SheetPainter {
public:
    SheetPainter(QPagedPaintDevice &device, const SheetSource &source) : device_(device), src_(source), s_(source.sheet)
    {
    }

    int run()
    {
        if (!painter_.begin(&device_))
            return 0;
        setUp();
        // A first pass counts the pages for the footers; the second draws.
        drawing_ = false;
        flow();
        pageCount_ = page_;
        drawing_ = true;
        flow();
        painter_.end();
        return pageCount_;
    }

private:
    // A line's primes as laid out in their column.
    struct PrimesCell {
        QStringList lines;
        bool small = false;
        qreal height = 0;  // of the line's row
    };

    void setUp()
    {
        W_ = device_.width();
        H_ = device_.height();
        unit_ = device_.logicalDpiY() / 72.0;
        pad_ = 2.0 * unit_;
        const QString family = sheetFontFamily();
        QFont title(family);
        // Paper needs no hinting: the glyphs keep their drawn shapes and
        // metrics at any resolution.
        title.setHintingPreference(QFont::PreferNoHinting);
        // No ligatures: "fi" in a file's name stays two letters for a
        // reader's search.
        title.setStyleStrategy(QFont::PreferNoShaping);
        title.setPointSizeF(kTitleSize);
        title.setBold(true);
        title_ = Face(title, &device_);
        gatherPrimes();
        for (const double size : kBodySizes) {
            setFaces(family, size);
            if (layColumns())
                break;
        }
        rowH_ = std::ceil(body_.height() * 1.4);
        arrangePrimes();
        footerH_ = rowH_ * 1.5;
        bottom_ = H_ - footerH_;
    }

    void setFaces(const QString &family, double size)
    {
        QFont body(family);
        body.setHintingPreference(QFont::PreferNoHinting);
        body.setStyleStrategy(QFont::PreferNoShaping);
        body.setPointSizeF(size);
        body_ = Face(body, &device_);
        QFont bold = body;
        bold.setBold(true);
        bold_ = Face(bold, &device_);
        QFont italic = body;
        italic.setItalic(true);
        italic_ = Face(italic, &device_);
        // Names too long for their column take two lines of this size.
        QFont small = body;
        small.setPointSizeF(size * kTwoLineScale);
        small_ = Face(small, &device_);
        QFont smallBold = small;
        smallBold.setBold(true);
        smallBold_ = Face(smallBold, &device_);
    }

    // Lays the table's columns across the page; false when the names get
    // less than their least width at this size (the table may then run past
    // the page's right edge, and a smaller size is tried).
    bool layColumns()
    {
        const auto fit = [this](const QStringList &texts, const Face &f) {
            qreal w = 0;
            for (const QString &t : texts)
                w = std::max(w, f.width(t));
            return std::ceil(w + 2 * pad_);
        };
        std::int64_t largest = 0;
        for (int n = 1; n <= s_.seats; ++n) {
            const auto i = static_cast<std::size_t>(n);
            largest = std::max({largest, s_.total.plus[i], s_.total.minus[i], std::abs(s_.bilan[i])});
        }
        // The widest date the region writes (two-digit day and month, an
        // evening hour) as well as the first one, where short dates drop
        // their leading zeros.
        const double widest = dayCountOf(QDate(2000, 12, 28), 23 * 3600000 + 59 * 60000);
        const qreal wNum = fit({QStringLiteral("0000"), msg(Msg::rscolnumero)}, bold_);
        const qreal wDate = fit({dateText(s_.firstLive), dateText(widest), msg(Msg::rscoldate)}, bold_);
        const qreal wContract = fit({contractText(1), contractText(2), contractText(4), contractText(6),
                                     msg(Msg::rscolcontrat)},
                                    bold_);
        const qreal wPoints = fit({QStringLiteral("91"), msg(Msg::rspoint)}, bold_);
        const qreal wOudlers = fit({QStringLiteral("3"), msg(Msg::rscolbouts)}, bold_);
        const qreal wFigure = std::max(fit({QStringLiteral("-") + QString::number(std::max<std::int64_t>(largest, 999))},
                                           bold_),
                                       fit({msg(Msg::rsfeuillemort)}, italic_) / 2);
        const bool dealer = s_.anyDealer();
        const bool partner = s_.anyPartner();
        const int nameColumns = 1 + (dealer ? 1 : 0) + (partner ? 1 : 0);
        qreal longestName = 0;
        for (const std::string &name : s_.names)
            longestName = std::max(longestName, body_.width(QString::fromStdString(name)));
        const qreal fixed = wNum + wDate + wContract + wPoints + wOudlers + 2 * wFigure * s_.seats;
        const qreal room = W_ - fixed;
        for (const Msg head : {Msg::rscoldonneur, Msg::rscolpreneur, Msg::rscolpartenaire})
            longestName = std::max(longestName, bold_.width(msg(head)));
        const qreal wanted = std::ceil(longestName + 2 * pad_);
        const qreal least = std::min(wanted, std::ceil(body_.averageChar() * kNameChars + 2 * pad_));
        const PrimesWidths primes = primesWidths();
        const bool fits = room >= least * nameColumns + primes.least;
        // The heads of the names' columns whole first; then what the names
        // and the primes want beyond that is shared out in proportion, and
        // what is left widens the players' pairs.
        qreal heads = 0;
        for (const Msg head : {Msg::rscoldonneur, Msg::rscolpreneur, Msg::rscolpartenaire}) {
            if (head == Msg::rscolpreneur || (head == Msg::rscoldonneur ? dealer : partner))
                heads = std::max(heads, bold_.width(msg(head)));
        }
        const qreal headed = std::max(least, std::min(wanted, std::ceil(heads + 2 * pad_)));
        qreal extra = room - least * nameColumns - primes.least;
        qreal wName = least;
        qreal wPrimes = primes.least;
        if (extra > 0) {
            const qreal toHeads = std::min(extra, (headed - least) * nameColumns);
            wName += toHeads / nameColumns;
            extra -= toHeads;
            const qreal namesNeed = (wanted - wName) * nameColumns;
            const qreal primesNeed = primes.wanted - primes.least;
            if (extra >= namesNeed + primesNeed) {
                wName = wanted;
                wPrimes = primes.wanted;
            } else {
                wName += extra * namesNeed / (namesNeed + primesNeed) / nameColumns;
                wPrimes += extra * primesNeed / (namesNeed + primesNeed);
            }
        } else if (primes.least > 0) {
            // Even the least widths do not fit: the primes give way first,
            // down to their head, so that the players' pairs stay on the page.
            wPrimes = std::max(primes.head, room - least * nameColumns);
        }
        const qreal spare = std::max<qreal>(0, room - wName * nameColumns - wPrimes);
        const qreal wPair = 2 * wFigure + (s_.seats > 0 ? spare / s_.seats : 0);

        qreal x = 0;
        const auto place = [&x](qreal w) {
            Column c{x, w};
            x += w;
            return c;
        };
        number_ = place(wNum);
        date_ = place(wDate);
        dealer_ = dealer ? place(wName) : Column{x, 0};
        taker_ = place(wName);
        contract_ = place(wContract);
        partner_ = partner ? place(wName) : Column{x, 0};
        points_ = place(wPoints);
        oudlers_ = place(wOudlers);
        primes_ = primes.wanted > 0 ? place(wPrimes) : Column{x, 0};
        tableRight_ = x + wPair * s_.seats;
        pairs_.clear();
        for (int n = 1; n <= s_.seats; ++n) {
            const Column pair = place(wPair);
            pairs_.push_back(pair);
        }
        return fits;
    }

    // The primes' texts of every line, worked out once for every size the
    // table tries.
    void gatherPrimes()
    {
        primeItems_.clear();
        if (!s_.anyPrimes())
            return;
        primeItems_.reserve(s_.lines.size());
        for (const SheetLine &l : s_.lines)
            primeItems_.push_back(primeItems(l.primes));
    }

    // A deal's primes as a club's sheet abbreviates them, in the order the
    // line holds them.
    QStringList primeItems(const SheetPrimes &p) const
    {
        const auto side = [](bool attack) {
            return QLatin1Char(' ') + msg(attack ? Msg::rsfeuilleattaque : Msg::rsfeuilledefense);
        };
        QStringList items;
        if (p.petitAuBout)
            items << msg(Msg::rsfeuillepetitaubout) + side(p.petitAuBoutAttack);
        for (const SheetPoignee &poignee : p.poignees)
            items << msg(Msg::rsfeuillepoignee, {QString::number(poignee.value)}) +
                         (poignee.defence ? side(false) : QString());
        switch (p.chelem) {
        case SheetChelem::None: break;
        case SheetChelem::Made: items << msg(Msg::rsfeuillechelem); break;
        case SheetChelem::AnnouncedMade: items << msg(Msg::rsfeuillechelemannonce); break;
        case SheetChelem::AnnouncedFailed: items << msg(Msg::rsfeuillechelemchute); break;
        }
        if (p.defenceChelem)
            items << msg(Msg::rsfeuillechelem) + side(false);
        for (const SheetMisere &m : p.miseres) {
            const QString who = seatName(m.seat);
            items << msg(Msg::rsfeuillemisere,
                         {isolated(isBlankName(who.toStdString()) ? msg(Msg::rsjoueurnumero, {QString::number(m.seat)})
                                                                  : who)});
        }
        if (p.half)
            items << msg(Msg::rsfeuilledemipoint) + side(p.halfToAttack);
        return items;
    }

    static QString joined(const QStringList &items, qsizetype from, qsizetype to)
    {
        return items.mid(from, to - from).join(QStringLiteral(", "));
    }

    struct PrimesWidths {
        qreal head = 0;    // the column's head alone
        qreal least = 0;   // the widest prime alone, at the small size
        qreal wanted = 0;  // every cell on one line; 0 when no deal has a prime
    };

    PrimesWidths primesWidths() const
    {
        PrimesWidths w;
        if (primeItems_.empty())
            return w;
        w.head = std::ceil(bold_.width(msg(Msg::rscolprimes)) + 2 * pad_);
        qreal oneLine = 0, widest = 0;
        for (const QStringList &items : primeItems_) {
            oneLine = std::max(oneLine, body_.width(joined(items, 0, items.size())));
            for (const QString &item : items)
                widest = std::max(widest, small_.width(item + QLatin1Char(',')));
        }
        w.wanted = std::max(w.head, std::ceil(oneLine + 2 * pad_));
        // A misère of a long name is shortened rather than take the width
        // the names need.
        const qreal most = std::ceil(body_.averageChar() * kNameChars + 2 * pad_);
        w.least = std::min(w.wanted, std::max(w.head, std::min(most, std::ceil(widest + 2 * pad_))));
        return w;
    }

    // How each line's primes go into their cell: on one line when they
    // fit, else at the small size on one line or on two in the row, cut
    // between two primes; a cell that needs more lines makes its row taller
    // rather than be cut.
    void arrangePrimes()
    {
        primesLaidOut_.clear();
        if (primes_.w <= 0)
            return;
        const qreal room = primes_.w - 2 * pad_;
        primesLaidOut_.reserve(primeItems_.size());
        for (const QStringList &items : primeItems_) {
            const QString all = joined(items, 0, items.size());
            PrimesCell c;
            if (items.isEmpty() || body_.width(all) <= room) {
                c.lines << all;
            } else if (small_.width(all) <= room) {
                c.lines << all;
                c.small = true;
            } else {
                c.small = true;
                const auto width = [this](const QString &t) { return small_.width(t); };
                qsizetype from = 0;
                while (from < items.size()) {
                    qsizetype to = from + 1;
                    while (to < items.size() && small_.width(joined(items, from, to + 1) + QLatin1Char(',')) <= room)
                        ++to;
                    QString line = joined(items, from, to) + (to < items.size() ? QStringLiteral(",") : QString());
                    // A prime wider than the column alone (a misère of a
                    // long name) goes on over lines, cut as a name is.
                    while (line.size() > 1 && small_.width(line) > room) {
                        const int cut = breakAt(line, room, width);
                        c.lines << line.left(cut).trimmed();
                        line = line.mid(cut).trimmed();
                    }
                    c.lines << line;
                    from = to;
                }
            }
            const qreal lineH = std::min(small_.height(), rowH_ / 2);
            c.height = std::max(rowH_, std::ceil(rowH_ + (c.lines.size() - 2) * lineH));
            primesLaidOut_.push_back(c);
        }
    }

    // The height of line `index`: one row, or more for primes on more than
    // two lines.
    qreal lineHeight(std::size_t index) const
    {
        return index < primesLaidOut_.size() && !s_.lines[index].cancelled ? primesLaidOut_[index].height : rowH_;
    }

    static QString dateText(double quand)
    {
        if (quand == 0.0)
            return QString();
        const QDateTime when = dateTimeOfDayCount(quand);
        return QLocale().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               when.time().toString(QStringLiteral("HH:mm"));
    }

    // A deal's date and time, or its time alone when the line above on the
    // same page is of the same day, as a score keeper writes them.
    QString lineDate(double quand)
    {
        if (quand == 0.0)
            return QString();
        const QDateTime when = dateTimeOfDayCount(quand);
        const bool sameDay = when.date() == dayAbove_;
        dayAbove_ = when.date();
        return sameDay ? when.time().toString(QStringLiteral("HH:mm")) : dateText(quand);
    }

    // ---------------------------------------------------------- drawing

    void text(const Face &f, const QRectF &r, const QString &t, Qt::Alignment align, const QColor &colour = kBlack)
    {
        if (!drawing_ || t.isEmpty())
            return;
        const qreal room = r.width() - 2 * pad_;
        const QString shown = f.elided(t, room);
        if (shown.isEmpty())
            return;
        const qreal w = f.width(shown);
        qreal x = r.left() + pad_;
        if (align & Qt::AlignRight)
            x = r.right() - pad_ - w;
        else if (align & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
        const QPointF at(x, r.top() + (r.height() - f.height()) / 2);
        for (const QGlyphRun &run : f.glyphs(shown)) {
            GlyphBatch &batch = batchFor(run.rawFont(), colour);
            const QList<QPointF> positions = run.positions();
            // Whole device units, far below what the eye sees, keep the
            // file's numbers short.
            for (const QPointF &p : positions)
                batch.positions.append(QPointF(std::round(p.x() + at.x()), std::round(p.y() + at.y())));
            batch.indexes.append(run.glyphIndexes());
        }
    }

    // A name in its cell: whole on one line when it fits, else at a smaller
    // size on one line or cut into two, and only then shortened.
    void nameText(const Face &f, const Face &small, const QRectF &r, const QString &name, Qt::Alignment align)
    {
        const qreal room = r.width() - 2 * pad_;
        if (f.width(name) <= room) {
            text(f, r, name, align);
            return;
        }
        if (small.width(name) <= room) {
            text(small, r, name, align);
            return;
        }
        const int cut = breakAt(name, room, [&small](const QString &t) { return small.width(t); });
        const qreal half = r.height() / 2;
        text(small, QRectF(r.left(), r.top(), r.width(), half), name.left(cut).trimmed(), align);
        text(small, QRectF(r.left(), r.top() + half, r.width(), half), name.mid(cut).trimmed(), align);
    }

    // A deal's primes in their cell, as arranged: the lines of a row that
    // grew go down from its top at the small size's line height.
    void primesText(const QRectF &r, const PrimesCell &c)
    {
        if (c.lines.size() == 1) {
            text(c.small ? small_ : body_, QRectF(r.left(), r.top(), r.width(), rowH_), c.lines.front(),
                 Qt::AlignLeft);
            return;
        }
        const qreal lineH = std::min(small_.height(), rowH_ / 2);
        qreal y = r.top() + (rowH_ - 2 * lineH) / 2;
        for (const QString &line : c.lines) {
            text(small_, QRectF(r.left(), y, r.width(), lineH), line, Qt::AlignLeft);
            y += lineH;
        }
    }

    // Rules are gathered by pen and drawn together when the page is done,
    // over the shading and beside the texts.
    // A vertical rule that goes on from the end of the last one drawn with
    // the same pen at the same place lengthens it.
    void rule(qreal x1, qreal y1, qreal x2, qreal y2, qreal widthPt, const QColor &colour = kBlack)
    {
        if (!drawing_)
            return;
        QVector<QLineF> &lines = rules_[{widthPt, colour.rgb()}];
        if (x1 == x2) {
            const VerticalKey key{widthPt, colour.rgb(), x1};
            const auto last = lastVertical_.constFind(key);
            if (last != lastVertical_.constEnd() && std::abs(lines[*last].y2() - y1) < 0.01) {
                lines[*last].setP2(QPointF(x1, y2));
                return;
            }
            lastVertical_.insert(key, lines.size());
        }
        lines.append(QLineF(x1, y1, x2, y2));
    }

    // The texts of a page are gathered by face and colour and drawn as one
    // run of glyphs each when the page is done: the file then holds each
    // glyph's place, not a text object for every cell.
    struct GlyphBatch {
        QRawFont font;
        QColor colour;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };

    GlyphBatch &batchFor(const QRawFont &font, const QColor &colour)
    {
        for (GlyphBatch &b : batches_) {
            if (b.colour == colour && b.font == font)
                return b;
        }
        batches_.push_back({font, colour, {}, {}});
        return batches_.back();
    }

    void drawTexts()
    {
        for (const GlyphBatch &b : batches_) {
            QGlyphRun run;
            run.setRawFont(b.font);
            run.setGlyphIndexes(b.indexes);
            run.setPositions(b.positions);
            painter_.setPen(b.colour);
            painter_.drawGlyphRun(QPointF(0, 0), run);
        }
        batches_.clear();
    }

    void drawRules()
    {
        for (auto it = rules_.begin(); it != rules_.end(); ++it) {
            painter_.setPen(QPen(QColor::fromRgb(it.key().second), it.key().first * unit_));
            painter_.drawLines(it.value());
        }
        rules_.clear();
        lastVertical_.clear();
    }

    // A shaded row, inside the rules around it.
    void shade(const QRectF &r)
    {
        if (drawing_)
            painter_.fillRect(r.adjusted(0, 0.5 * unit_, 0, -0.5 * unit_), kShade);
    }

    QRectF cell(const Column &c, qreal y, qreal h) const { return QRectF(c.x, y, c.w, h); }
    Column plusOf(int n) const
    {
        const Column &p = pairs_[static_cast<std::size_t>(n - 1)];
        return Column{p.x, p.w / 2};
    }
    Column minusOf(int n) const
    {
        const Column &p = pairs_[static_cast<std::size_t>(n - 1)];
        return Column{p.x + p.w / 2, p.w / 2};
    }
    QString name(int n) const { return QString::fromStdString(s_.names[static_cast<std::size_t>(n - 1)]); }
    QString seatName(std::int32_t seat) const
    {
        return seat >= 1 && seat <= s_.seats ? name(seat) : QString();
    }

    void newPage()
    {
        if (page_ > 0) {
            footer();
            if (drawing_) {
                drawRules();
                drawTexts();
                device_.newPage();
            }
        }
        ++page_;
        y_ = 0;
        dayAbove_ = QDate();
    }

    void footer()
    {
        const QRectF r(0, H_ - rowH_, W_, rowH_);
        text(body_, r, src_.gameName, Qt::AlignLeft, kGrey);
        text(body_, r, msg(Msg::rsfeuillepage, {QString::number(page_), QString::number(pageCount_)}),
             Qt::AlignRight, kGrey);
    }

    void titleBlock()
    {
        const qreal th = std::ceil(title_.height() * 1.3);
        text(title_, QRectF(0, y_, W_, th), msg(Msg::rsfeuilledemarque), Qt::AlignLeft);
        y_ += th;
        const auto line = [this](const QString &t) {
            text(body_, QRectF(0, y_, W_, rowH_), t, Qt::AlignLeft);
            y_ += rowH_;
        };
        if (!src_.gameName.isEmpty())
            line(msg(Msg::rsfichierpartie, {src_.gameName}));
        if (s_.liveDeals > 0) {
            const DateTimeText dates{QLocale()};
            line(msg(Msg::rsdonnesdu, {dates.format(s_.firstLive), dates.format(s_.lastLive)}));
        }
        // The players in seat order, each whole: the list goes on over as
        // many lines as it needs, never cut inside a name.
        QStringList entries;
        for (int n = 1; n <= s_.seats; ++n)
            entries << QString::number(n) + QStringLiteral(". ") + isolated(name(n));
        const qreal room = W_ - 2 * pad_;
        QString current;
        for (int n = 0; n < entries.size(); ++n) {
            const QString entry = entries.at(n) + (n + 1 < entries.size() ? QStringLiteral(",") : QString());
            const QString longer = current.isEmpty() ? msg(Msg::rsjoueurssiege, {entry})
                                                     : current + QLatin1Char(' ') + entry;
            if (!current.isEmpty() && body_.width(longer) > room) {
                line(current);
                current = QStringLiteral("    ") + entry;
            } else {
                current = longer;
            }
        }
        if (!current.isEmpty())
            line(current);
        line(msg(Msg::rsnombredonnes, {QString::number(s_.lines.size())}));
        y_ += rowH_ / 2;
    }

    void tableHead()
    {
        const qreal top = y_;
        const qreal h = 2 * rowH_;
        shade(QRectF(0, top, tableRight_, h));
        const auto head = [&](const Column &c, Msg m, Qt::Alignment a) {
            if (c.w > 0)
                text(bold_, cell(c, top, h), msg(m), a);
        };
        head(number_, Msg::rscolnumero, Qt::AlignRight);
        head(date_, Msg::rscoldate, Qt::AlignLeft);
        head(dealer_, Msg::rscoldonneur, Qt::AlignLeft);
        head(taker_, Msg::rscolpreneur, Qt::AlignLeft);
        head(contract_, Msg::rscolcontrat, Qt::AlignLeft);
        head(partner_, Msg::rscolpartenaire, Qt::AlignLeft);
        head(points_, Msg::rspoint, Qt::AlignRight);
        head(oudlers_, Msg::rscolbouts, Qt::AlignRight);
        head(primes_, Msg::rscolprimes, Qt::AlignLeft);
        for (int n = 1; n <= s_.seats; ++n) {
            const Column &pair = pairs_[static_cast<std::size_t>(n - 1)];
            nameText(bold_, smallBold_, cell(pair, top, rowH_), name(n), Qt::AlignHCenter);
            text(bold_, cell(plusOf(n), top + rowH_, rowH_), QStringLiteral("+"), Qt::AlignHCenter);
            text(bold_, cell(minusOf(n), top + rowH_, rowH_), QStringLiteral("\u2212"), Qt::AlignHCenter);
        }
        fixedRules(top, h);
        for (int n = 1; n <= s_.seats; ++n)
            pairRule(n, top + rowH_, rowH_);
        rule(0, top, tableRight_, top, 0.8);
        if (!pairs_.empty())
            rule(pairs_.front().x, top + rowH_, tableRight_, top + rowH_, 0.3, kRule);
        y_ += h;
        rule(0, y_, tableRight_, y_, 0.8);
        tableTop_ = top;
    }

    // The frame of the table part drawn on this page and the rules between
    // the players' column pairs, from the head down.
    void tableRules()
    {
        const qreal top = tableTop_;
        const qreal bottom = y_;
        for (const Column &pair : pairs_)
            rule(pair.x, top, pair.x, bottom, 0.8);
        rule(0, top, 0, bottom, 0.8);
        rule(tableRight_, top, tableRight_, bottom, 0.8);
    }

    // The rules between the deal's own columns, along one row.
    void fixedRules(qreal y, qreal h)
    {
        for (const Column *c : {&date_, &dealer_, &taker_, &contract_, &partner_, &points_, &oudlers_, &primes_}) {
            if (c->w > 0)
                rule(c->x, y, c->x, y + h, 0.3, kRule);
        }
    }

    // The rule between a player's "+" and "-" along one row.
    void pairRule(int n, qreal y, qreal h) { rule(minusOf(n).x, y, minusOf(n).x, y + h, 0.3, kRule); }

    void sumsLine(Msg label, const ColumnSums &sums, bool boldFigures)
    {
        shade(QRectF(0, y_, tableRight_, rowH_));
        const Column caption{0, primes_.right()};
        text(bold_, cell(caption, y_, rowH_), msg(label), Qt::AlignLeft);
        const Face &f = boldFigures ? bold_ : body_;
        for (int n = 1; n <= s_.seats; ++n) {
            const auto i = static_cast<std::size_t>(n);
            text(f, cell(plusOf(n), y_, rowH_), QString::number(sums.plus[i]), Qt::AlignRight);
            text(f, cell(minusOf(n), y_, rowH_), QString::number(sums.minus[i]), Qt::AlignRight);
            pairRule(n, y_, rowH_);
        }
        y_ += rowH_;
        rule(0, y_, tableRight_, y_, 0.3, kRule);
    }

    // Line `index` of the sheet.
    void dealLine(std::size_t index)
    {
        const SheetLine &l = s_.lines[index];
        const qreal y = y_;
        const qreal h = lineHeight(index);
        text(body_, cell(number_, y, rowH_), QString::number(l.number), Qt::AlignRight);
        text(body_, cell(date_, y, rowH_), lineDate(l.when), Qt::AlignLeft);
        rule(date_.x, y, date_.x, y + h, 0.3, kRule);
        if (!l.cancelled)
            fixedRules(y, h);
        for (int n = 1; n <= s_.seats; ++n) {
            if (l.cancelled || !l.sitsOut[static_cast<std::size_t>(n)])
                pairRule(n, y, h);
        }
        if (l.cancelled) {
            const Column span{dealer_.x, oudlers_.right() - dealer_.x};
            text(italic_, cell(span, y, rowH_), msg(Msg::rsfeuilleannulee), Qt::AlignHCenter, kGrey);
        } else {
            if (dealer_.w > 0)
                nameText(body_, small_, cell(dealer_, y, rowH_), seatName(l.dealer), Qt::AlignLeft);
            nameText(body_, small_, cell(taker_, y, rowH_), seatName(l.taker), Qt::AlignLeft);
            text(body_, cell(contract_, y, rowH_), contractText(l.contract), Qt::AlignLeft);
            if (partner_.w > 0)
                nameText(body_, small_, cell(partner_, y, rowH_), seatName(l.partner), Qt::AlignLeft);
            text(body_, cell(points_, y, rowH_), QString::number(l.points), Qt::AlignRight);
            text(body_, cell(oudlers_, y, rowH_), QString::number(l.oudlers), Qt::AlignRight);
            if (primes_.w > 0)
                primesText(cell(primes_, y, h), primesLaidOut_[index]);
            for (int n = 1; n <= s_.seats; ++n) {
                const auto i = static_cast<std::size_t>(n);
                if (l.sitsOut[i]) {
                    text(italic_, cell(pairs_[i - 1], y, rowH_), msg(Msg::rsfeuillemort), Qt::AlignHCenter, kGrey);
                } else if (l.minus[i] > 0) {
                    text(body_, cell(minusOf(n), y, rowH_), QString::number(l.minus[i]), Qt::AlignRight);
                } else {
                    text(body_, cell(plusOf(n), y, rowH_), QString::number(l.plus[i]), Qt::AlignRight);
                }
            }
        }
        y_ += h;
        rule(0, y_, tableRight_, y_, 0.2, kRule);
    }

    void bilanLine()
    {
        shade(QRectF(0, y_, tableRight_, rowH_));
        text(bold_, cell(Column{0, primes_.right()}, y_, rowH_), msg(Msg::rsfeuillebilan), Qt::AlignLeft);
        for (int n = 1; n <= s_.seats; ++n) {
            const std::int64_t b = s_.bilan[static_cast<std::size_t>(n)];
            text(bold_, cell(pairs_[static_cast<std::size_t>(n - 1)], y_, rowH_), signedNumber(b), Qt::AlignHCenter,
                 b < 0 ? kRed : kBlack);
        }
        y_ += rowH_;
        rule(0, y_, tableRight_, y_, 0.8);
    }

    // Starts the table again on a new page, its head and the sums carried.
    void continueTable(const ColumnSums &carried)
    {
        tableRules();
        newPage();
        tableHead();
        sumsLine(Msg::rsfeuillereport, carried, false);
    }

    void rankingBlock()
    {
        const qreal w = std::min(W_, 70 * body_.averageChar());
        text(bold_, QRectF(0, y_, w, rowH_), msg(Msg::rsfeuilleclassement), Qt::AlignLeft);
        y_ += rowH_;
        const Column place{0, 4 * body_.averageChar()};
        const Column bilan{w - 12 * body_.averageChar(), 12 * body_.averageChar()};
        const Column who{place.right(), bilan.x - place.right()};
        for (const RankedSeat &r : s_.ranking) {
            text(body_, cell(place, y_, rowH_), QString::number(r.place) + QLatin1Char('.'), Qt::AlignRight);
            text(body_, cell(who, y_, rowH_), name(r.seat), Qt::AlignLeft);
            text(body_, cell(bilan, y_, rowH_), signedNumber(r.bilan), Qt::AlignRight, r.bilan < 0 ? kRed : kBlack);
            y_ += rowH_;
            rule(0, y_, w, y_, 0.2, kRule);
        }
        y_ += rowH_ / 2;
        text(bold_, QRectF(0, y_, w, rowH_), msg(Msg::rsfeuillecontrole, {QString::number(s_.control)}),
             Qt::AlignLeft, s_.control == 0 ? kBlack : kRed);
        y_ += rowH_;
    }

    void graph(const QRectF &area)
    {
        // Laid out only when drawn: counting the pages does not need it.
        if (!drawing_)
            return;
        const int deals = static_cast<int>(s_.lines.size());
        PlottedTotals totals(static_cast<std::size_t>(s_.seats));
        for (int n = 1; n <= s_.seats; ++n) {
            auto &values = totals[static_cast<std::size_t>(n - 1)];
            values.reserve(s_.lines.size());
            for (const SheetLine &l : s_.lines)
                values.push_back(clamp32(l.running[static_cast<std::size_t>(n)]));
        }
        QStringList names;
        for (int n = 1; n <= s_.seats; ++n)
            names << name(n);
        const Face &f = body_;
        const TextMeasure measure{[&f](const QString &t) { return static_cast<int>(std::ceil(f.width(t))); },
                                  static_cast<int>(std::ceil(f.height()))};
        const QSize size(static_cast<int>(area.width()), static_cast<int>(area.height()));
        const GraphDrawing drawing = graphDrawing(size, deals, totals, names, measure);
        painter_.save();
        painter_.translate(area.topLeft());
        painter_.setClipRect(QRectF(QPointF(0, 0), area.size()));
        painter_.setFont(f.font());
        // Each curve's joined stretches go out as one line of many points.
        QPolygonF run;
        QColor runColour;
        const auto flush = [this, &run, &runColour] {
            if (run.size() >= 2) {
                const bool axis = runColour == kBlack;
                painter_.setPen(QPen(axis ? runColour : runColour.darker(115), (axis ? 0.5 : 0.8) * unit_));
                painter_.drawPolyline(run);
            }
            run.clear();
        };
        for (const GraphMark &m : drawing.marks) {
            if (m.kind == GraphMark::Kind::Line) {
                if (run.isEmpty() || m.colour != runColour || run.last() != QPointF(m.from)) {
                    flush();
                    runColour = m.colour;
                    run << QPointF(m.from);
                }
                run << QPointF(m.to);
            } else {
                flush();
                painter_.setPen(m.colour == kBlack ? m.colour : m.colour.darker(140));
                painter_.drawText(QPointF(m.from.x(), m.from.y() + f.ascent()), m.text);
            }
        }
        flush();
        painter_.restore();
    }

    void statisticsTable()
    {
        const auto &st = src_.statistics;
        const int columns = static_cast<int>(st.columns.size());
        qreal labelW = 0;
        for (const std::string &l : st.labels)
            labelW = std::max(labelW, bold_.width(QString::fromStdString(l)));
        labelW = std::ceil(labelW + 2 * pad_);
        const qreal colW = columns > 0 ? std::min((W_ - labelW) / columns, 16 * body_.averageChar()) : 0;
        const qreal top = y_;
        for (int r = 0; r < kStatRows; ++r) {
            const Face &f = r == 0 ? bold_ : body_;
            if (r == 0)
                shade(QRectF(0, y_, labelW + colW * columns, rowH_));
            text(bold_, QRectF(0, y_, labelW, rowH_), QString::fromStdString(st.labels[static_cast<std::size_t>(r)]),
                 Qt::AlignLeft);
            for (int c = 0; c < columns; ++c) {
                const QString t = QString::fromStdString(st.columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
                text(f, QRectF(labelW + colW * c, y_, colW, rowH_), t, r == 0 ? Qt::AlignHCenter : Qt::AlignRight);
            }
            y_ += rowH_;
            rule(0, y_, labelW + colW * columns, y_, r == 0 ? 0.8 : 0.2, r == 0 ? kBlack : kRule);
        }
        rule(0, top, labelW + colW * columns, top, 0.8);
        for (int c = 0; c <= columns; ++c)
            rule(labelW + colW * c, top, labelW + colW * c, y_, c == 0 || c == columns ? 0.8 : 0.3,
                 c == 0 || c == columns ? kBlack : kRule);
        rule(0, top, 0, y_, 0.8);
    }

    void flow()
    {
        page_ = 0;
        newPage();
        titleBlock();
        tableHead();
        ColumnSums carried;
        for (std::size_t i = 0; i < s_.lines.size(); ++i) {
            // The last deal goes over with the total and the bilans when
            // they would not fit under it: no page of sums alone.
            const bool last = i + 1 == s_.lines.size();
            const qreal h = lineHeight(i);
            if (y_ + h > bottom_ || (last && i > 0 && y_ + h + 2 * rowH_ > bottom_))
                continueTable(carried);
            dealLine(i);
            carried.add(s_.lines[i]);
        }
        if (y_ + 2 * rowH_ > bottom_)
            continueTable(carried);
        sumsLine(Msg::rstotal, s_.total, true);
        bilanLine();
        tableRules();

        // The ranking under the bilans, or else at the head of the page of
        // the graph and the statistics, which then follow on a page of
        // their own.
        const qreal rankingH = rowH_ * (s_.ranking.size() + 3);
        const bool rankingFits = y_ + rowH_ + rankingH <= bottom_;
        if (rankingFits) {
            y_ += rowH_;
            rankingBlock();
        }
        newPage();
        if (!rankingFits) {
            rankingBlock();
            y_ += rowH_;
        }
        const qreal statsH = rowH_ * (kStatRows + 2);
        const qreal headH = std::ceil(bold_.height() * 1.6);
        qreal graphH = bottom_ - y_ - headH - statsH - rowH_ - headH;
        const bool together = graphH >= bottom_ / 4;
        if (!together)
            graphH = bottom_ - y_ - headH - rowH_;
        text(bold_, QRectF(0, y_, W_, headH), msg(Msg::rsfeuillegraphique), Qt::AlignLeft);
        y_ += headH;
        graph(QRectF(0, y_, W_, graphH));
        y_ += graphH + rowH_;
        if (!together)
            newPage();
        text(bold_, QRectF(0, y_, W_, headH), msg(Msg::rsfeuillestatistiques), Qt::AlignLeft);
        y_ += headH;
        statisticsTable();
        footer();
        if (drawing_) {
            drawRules();
            drawTexts();
        }
    }

    QPagedPaintDevice &device_;
    const SheetSource &src_;
    const ScoreSheet &s_;
    QPainter painter_;
    bool drawing_ = false;
    int page_ = 0;
    int pageCount_ = 0;
    qreal W_ = 0, H_ = 0, unit_ = 1, pad_ = 1;
    qreal rowH_ = 10, footerH_ = 10, bottom_ = 0, y_ = 0, tableTop_ = 0, tableRight_ = 0;
    Face title_, body_, bold_, italic_, small_, smallBold_;
    QDate dayAbove_;
    Column number_, date_, dealer_, taker_, contract_, partner_, points_, oudlers_, primes_;
    // Each line's primes, in the lines' order; empty when no deal has one.
    std::vector<QStringList> primeItems_;
    // The same as laid out in their column; empty when the column is left
    // out.
    std::vector<PrimesCell> primesLaidOut_;
    std::vector<Column> pairs_;
    QMap<QPair<qreal, QRgb>, QVector<QLineF>> rules_;
    // Where the last vertical rule of each pen and place is in rules_.
    struct VerticalKey {
        qreal width;
        QRgb colour;
        qreal x;
        bool operator<(const VerticalKey &o) const
        {
            return std::tie(width, colour, x) < std::tie(o.width, o.colour, o.x);
        }
    };
    QMap<VerticalKey, qsizetype> lastVertical_;
    std::deque<GlyphBatch> batches_;
};

}  // namespace

QString sheetFontFamily() { return QStringLiteral("DejaVu Sans"); }

SheetSource sheetSource(const Game &game, const QString &gamePath)
{
    SheetSource source;
    source.gameName = gamePath.isEmpty() ? QString() : QFileInfo(gamePath).fileName();
    source.sheet = scoreSheet(game);
    source.statistics = STATISTIQUES(game);
    return source;
}

QPageLayout::Orientation sheetOrientation(int seats)
{
    return seats >= 6 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageLayout sheetPageLayout(int seats, QPageSize::PageSizeId paper)
{
    return QPageLayout(QPageSize(paper), sheetOrientation(seats), QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

int paintScoreSheet(QPagedPaintDevice &device, const SheetSource &source)
{
    SheetPainter painter(device, source);
    return painter.run();
}

std::optional<QString> writeScoreSheetPdf(const QString &path, const SheetSource &source, QPageSize::PageSizeId paper)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (const auto missing = missingFolderMessage(path))
        return *missing;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(sheetPageLayout(source.sheet.seats, paper));
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setTitle(msg(Msg::rsfeuilledemarque) +
                        (source.gameName.isEmpty() ? QString() : QStringLiteral(" ") + source.gameName));
        if (paintScoreSheet(writer, source) == 0)
            return msg(Msg::rsecritureimpossible, {shown, msg(Msg::rsimpressionechouee)});
    }
    if (const auto error = replaceFile(path, buffer.data()))
        return msg(Msg::rsecritureimpossible, {shown, *error});
    return std::nullopt;
}

}  // namespace velmora
