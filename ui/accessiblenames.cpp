/*
 * Sets Qt's accessible names and descriptions on controls that already exist. The nameControls
 * overloads pick out the controls of one window and pass most of them to name(), which also takes
 * care of a drop-down list's edit field and popup. Texts come from msg(), by way of spoken() when
 * a layout caption must lose its punctuation. In the main window some texts change while it is in
 * use, so followSeatNames and followMemo connect signals that rewrite them, and also run once at
 * the start.
 */
#include "accessiblenames.h"

#include "aboutbox.h"
#include "graphwindow.h"
#include "mainwindow.h"
#include "postit.h"
#include "scoredialog.h"
#include "seasonwindow.h"
#include "statwindow.h"
#include "stringgrid.h"
#include "uitext.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace velmora {
namespace {

// A drop-down list's popup takes the list's name when the list takes the
// focus, before a screen reader hears of it: the popup is only built then,
// or when the list opens, and costs nothing at start.
class PopupNamer : public QObject {
public:
    using QObject::QObject;

protected:
    // The cast is unchecked: name() installs this filter on combo boxes only, and it must stay so.
    // The name is read at each focus, so a list renamed later passes its new name to the popup.
    // Returning false lets the event go on to the list.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *list = static_cast<QComboBox *>(watched);
            list->view()->setAccessibleName(list->accessibleName());
        }
        return false;
    }
};

// Does nothing for a null widget, so callers can pass the result of a lookup directly. An empty
// description leaves the present one alone, except on a drop-down list, where the name is used as
// description too.
void name(QWidget *w, const QString &text, const QString &description = {})
{
    if (!w)
        return;
    w->setAccessibleName(text);
    if (!description.isEmpty())
        w->setAccessibleDescription(description);
    if (auto *list = qobject_cast<QComboBox *>(w)) {
        const QString namer = QStringLiteral("PopupNamer");
        // The filter is a child of the list, which deletes it, and is found again by its object
        // name because the class has no Q_OBJECT. Naming the same list twice therefore adds no
        // second filter.
        if (!list->findChild<QObject *>(namer, Qt::FindDirectChildrenOnly)) {
            auto *filter = new PopupNamer(list);
            filter->setObjectName(namer);
            list->installEventFilter(filter);
        }
        // Only an editable list has a line edit; for the others this is null.
        if (QLineEdit *typing = list->lineEdit())
            typing->setAccessibleName(text);
        // On the Linux desktop a drop-down list is spoken by its current
        // line: what it is for goes into its description.
        if (description.isEmpty())
            w->setAccessibleDescription(text);
    }
}

// A caption of the layout as a name: "le preneur marque :" is spoken
// "le preneur marque".
QString spoken(Msg m)
{
    QString text = msg(m);
    text.remove(QLatin1Char('&'));
    // Strips colons, spaces and no-break spaces in whatever order they end the caption. An empty
    // text ends with none of them, so the loop stops.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')) || text.endsWith(QChar(0x00a0)))
        text.chop(1);
    return text;
}

// French drops the "e" of "de" before a vowel: "Total d'Anne".
bool takesApostrophe(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Decomposing splits an accented letter into base letter and accent, and the second left(1)
    // keeps the base: "Élise" gives "e", which is in the list, and "Chloé" gives "c", which is
    // not. The ligatures do not decompose, so they are listed themselves. Without the test for an
    // empty name, contains() would answer true for an empty string.
    const QString first = name.left(1).normalized(QString::NormalizationForm_D).left(1).toLower();
    return QStringLiteral("aeiouyæœ").contains(first);
}

// Names each seat's two fields and ties the total's name to the name field. The slot keeps a
// reference to the window and a copy of the seat number; with the total as context object, the
// connection ends when that field is destroyed.
void followSeatNames(TForm1 &window)
{
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        QLineEdit *nameField = window.nameField(seat);
        QLineEdit *total = window.scoreField(seat);
        name(nameField, msg(Msg::rsjoueurn, {QString::number(seat)}));
        const auto follow = [&window, seat, total] {
            total->setAccessibleName(totalName(seat, window.typedName(seat)));
        };
        QObject::connect(nameField, &QLineEdit::textChanged, total, follow);
        // The signal reports later changes only, so the text already in the field is handled here.
        follow();
    }
}

// The memo's lists say what the pair is worth, as the line under them shows.
void followMemo(TForm1 &window)
{
    name(window.ComboBox1, msg(Msg::rspremierecarte));
    name(window.ComboBox2, msg(Msg::rssecondecarte));
    // Rewrites both descriptions whichever list changed, since the text of Label8 concerns the
    // pair. It replaces the description name() gave and reads the accessible name, so the two
    // name() calls must come first.
    const auto follow = [&window] {
        for (QComboBox *list : {window.ComboBox1, window.ComboBox2})
            list->setAccessibleDescription(list->accessibleName() + QLatin1Char(' ') + window.Label8->text());
    };
    // Slots run in the order they were connected: this one sees the new text of Label8 only if the
    // slot that writes it was connected earlier.
    for (QComboBox *list : {window.ComboBox1, window.ComboBox2})
        QObject::connect(list, &QComboBox::currentIndexChanged, window.Label8, follow);
    window.ComboBox1Change();
    follow();
}

} // namespace

QString totalName(int seat, const QString &playerName)
{
    if (playerName.isEmpty())
        return msg(Msg::rstotaldujoueur, {QString::number(seat)});
    return msg(takesApostrophe(playerName) ? Msg::rstotaldapostrophe : Msg::rstotalde, {playerName});
}

void nameControls(TForm1 &window)
{
    followSeatNames(window);
    for (int dead = 0; dead <= 2; ++dead)
        name(window.deadSelector->button(dead), msg(Msg::rsnombredemorts, {QString::number(dead)}));
    name(window.Edit13, msg(Msg::rsdonnesjouees), msg(Msg::rsaidedonnesjouees));
    name(window.StringGrid1, msg(Msg::rsdonnes), msg(Msg::rsaidedonnes));
    window.BitBtn2->setAccessibleDescription(msg(Msg::rsaidestats));
    window.BitBtn5->setAccessibleDescription(msg(Msg::rsaidegraphique));
    followMemo(window);
}

void nameControls(Tformcalc &d)
{
    name(d.Edit2, msg(Msg::rsnumerodonne));
    name(d.Edit1, spoken(Msg::rspoint));
    name(d.SpeedButton1, msg(Msg::rspointspreneur));
    name(d.SpeedButton2, msg(Msg::rspointsdefense));
    // Counts along the list below, so the order of the buttons matters: SpeedButton7 is spoken as
    // 0 and SpeedButton10 as 3.
    int bouts = 0;
    for (QToolButton *b : {d.SpeedButton7, d.SpeedButton8, d.SpeedButton9, d.SpeedButton10})
        name(b, msg(Msg::rsnombredebouts, {QString::number(bouts++)}));
    name(d.SpeedButton11, msg(Msg::rsboutspreneur));
    name(d.SpeedButton12, msg(Msg::rsboutsdefense));
    // Only the description is set here; the buttons' accessible names are left as they are.
    for (QToolButton *b : {d.SpeedButton3, d.SpeedButton4, d.SpeedButton5, d.SpeedButton6})
        b->setAccessibleDescription(spoken(Msg::rscontratdemande));
    name(d.SpeedButton15, msg(Msg::rspetitpreneur));
    name(d.SpeedButton19, msg(Msg::rspetitdefense));
    for (QToolButton *b :
         {d.SpeedButton13, d.SpeedButton16, d.SpeedButton17, d.SpeedButton18, d.SpeedButton20, d.SpeedButton14})
        b->setAccessibleDescription(spoken(Msg::rsprimes));
    name(d.Edit3, spoken(Msg::rslepreneurmarque));
    name(d.Edit4, spoken(Msg::rsladefensemarque));
    name(d.Memo1, msg(Msg::rsexplicationscore));
}

void nameControls(TFormStat &window)
{
    name(window.findChild<QTableWidget *>(QStringLiteral("StringGrid1")), msg(Msg::rsstatistiquesjoueurs),
         msg(Msg::rsaidestatistiques));
}

void nameControls(TFormGraph &window)
{
    name(window.paintBox(), msg(Msg::rsgraphiquetotaux), msg(Msg::rsaidegraphiquetotaux));
}

void nameControls(TFormSaison &window)
{
    // The folder's line is named by the folder it shows.
    if (auto *folder = window.findChild<QLabel *>(QStringLiteral("DossierSaison")))
        folder->setAccessibleDescription(msg(Msg::rssaisondossierparties));
    name(window.fromDate(), msg(Msg::rssaisondebut));
    name(window.toDate(), msg(Msg::rssaisonfin));
    window.fromCheck()->setAccessibleDescription(msg(Msg::rssaisondebut));
    window.toCheck()->setAccessibleDescription(msg(Msg::rssaisonfin));
    name(window.seatsBox(), msg(Msg::rssaisontables));
    name(window.table(), msg(Msg::rssaisonclassement));
    name(window.unreadList(), spoken(Msg::rssaisonnonlus));
}

void nameControls(TForm2 &box)
{
    name(box.memo(), msg(Msg::rsaproposvelmora));
}

void nameControls(TPostIt &note)
{
    name(note.memo(), msg(Msg::rsnote));
}

void nameControls(QPrintPreviewDialog &preview)
{
    // A combo box's inner line edit is a descendant of the preview too, so the search returns it;
    // without the parent check it would be named as the page number.
    for (auto *page : preview.findChildren<QLineEdit *>()) {
        // The zoom list's own field is spoken with its list.
        if (!qobject_cast<QComboBox *>(page->parentWidget()))
            name(page, msg(Msg::rsapercupage));
    }
    for (auto *zoom : preview.findChildren<QComboBox *>())
        name(zoom, msg(Msg::rsapercuzoom));
    // The pages are drawn in a view inside the preview, which takes the focus.
    for (auto *pages : preview.findChildren<QPrintPreviewWidget *>()) {
        name(pages, msg(Msg::rsapercufeuille));
        // Both the scroll area and its viewport get the name, as they are separate widgets.
        for (auto *view : pages->findChildren<QAbstractScrollArea *>()) {
            name(view, msg(Msg::rsapercufeuille));
            name(view->viewport(), msg(Msg::rsapercufeuille));
        }
    }
}

} // namespace velmora
