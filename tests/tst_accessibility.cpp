// What a screen reader finds in Velmora's windows, through Qt's
// accessibility tree (the tree the desktop's accessibility bus is fed from):
// every control that takes the focus has a name to speak, the names follow
// the game and the player's language, and an evening can be kept through
// those names alone.
#include "i18n/poreader.h"
#include "i18n/translate.h"
#include "scripteddialogs.h"
#include "tablefixture.h"
#include "ui/accessiblenames.h"
#include "ui/dealerdisplay.h"
#include "ui/programwindows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <sstream>

namespace {

// A widget as the failure of the walk names it: its class and object name,
// and those of its nearest ancestor with a name, for the parts Qt builds
// inside a control (a list's scroll bar, a drop-down list's popup).
QString describe(const QWidget *widget)
{
    QString text =
        QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
    for (const QWidget *up = widget->parentWidget(); widget->objectName().isEmpty() && up && !up->isWindow();
         up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            return text + QStringLiteral(" in %1 '%2'")
                              .arg(QString::fromLatin1(up->metaObject()->className()), up->objectName());
    }
    return text;
}

// Every control of `window` that takes the focus and has no name, as
// "window: class 'objectName'", so that a control added later is found by
// what it is.
void collectUnnamed(QAccessibleInterface *iface, const QString &window, QStringList &unnamed)
{
    if (!iface)
        return;
    if (auto *widget = qobject_cast<QWidget *>(iface->object())) {
        // A drop-down list's popup, closed, is reached through its list
        // (checked on its own below).
        if (widget->window()->isHidden() && widget->window()->windowType() == Qt::Popup)
            return;
        if (iface->state().focusable && iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << window + QStringLiteral(": ") + describe(widget);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), window, unnamed);
}

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    const QString title =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    collectUnnamed(QAccessible::queryAccessibleInterface(window), title, unnamed);
    return unnamed;
}

// What a screen reader looks for: a button it can press, a field it can
// type into, a list it can choose from; a label of the same text is passed
// over.
using Kind = std::function<bool(QAccessibleInterface *)>;

bool isButton(QAccessibleInterface *i)
{
    const QStringList actions = i->actionInterface() ? i->actionInterface()->actionNames() : QStringList();
    return actions.contains(QAccessibleActionInterface::pressAction()) ||
           actions.contains(QAccessibleActionInterface::toggleAction());
}

bool isField(QAccessibleInterface *i)
{
    return i->role() == QAccessible::EditableText;
}

bool isList(QAccessibleInterface *i)
{
    return i->role() == QAccessible::List && i->tableInterface();
}

bool isAnything(QAccessibleInterface *)
{
    return true;
}

// The first element under `iface` of that kind a screen reader knows by
// `name`.
QAccessibleInterface *findNamed(QAccessibleInterface *iface, const QString &name, const Kind &kind)
{
    if (!iface)
        return nullptr;
    if (iface->text(QAccessible::Name) == name && kind(iface))
        return iface;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *found = findNamed(iface->child(i), name, kind))
            return found;
    }
    return nullptr;
}

QAccessibleInterface *findNamed(QWidget *window, const QString &name, const Kind &kind)
{
    return findNamed(QAccessible::queryAccessibleInterface(window), name, kind);
}

// A control's name as the screen reader speaks it.
QString nameOf(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The actions a screen reader takes on a control found by its name: a
// toggle is toggled, a button pressed. A button pressed that way is seen
// going down and coming up again, as a click: the press is done once it is
// back up.
bool pressByName(QWidget *window, const QString &name)
{
    QAccessibleInterface *control = findNamed(window, name, isButton);
    if (!control)
        return false;
    QAccessibleActionInterface *actions = control->actionInterface();
    if (actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) {
        actions->doAction(QAccessibleActionInterface::toggleAction());
        return true;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    auto *button = qobject_cast<QAbstractButton *>(control->object());
    return !button || QTest::qWaitFor([button] { return !button->isDown(); });
}

// Moves the focus to the field and types `text` there, over what it held,
// then Return.
bool typeByName(QWidget *window, const QString &name, const QString &text)
{
    QAccessibleInterface *control = findNamed(window, name, isField);
    if (!control || !control->actionInterface())
        return false;
    control->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!field || field != control->object())
        return false;
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    return true;
}

// Chooses the line `line` of the list named `list`, as the bus's selection
// does. Without the bus (headless) Qt tells the tree nothing of a list
// emptied and filled again, and the lines it knew read empty: the list is
// read afresh, as the bus would have it after such a change.
bool chooseByName(QWidget *window, const QString &list, const QString &line)
{
    QAccessibleInterface *names = findNamed(window, list, isList);
    if (!names)
        return false;
    if (!QAccessible::isActive()) {
        QObject *view = names->object();
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(names));
        names = QAccessible::queryAccessibleInterface(view);
    }
    QAccessibleInterface *cell = findNamed(names, line, isAnything);
    if (!cell || !cell->tableCellInterface())
        return false;
    return names->tableInterface()->selectRow(cell->tableCellInterface()->rowIndex());
}

QString valueOf(QWidget *window, const QString &name)
{
    QAccessibleInterface *control = findNamed(window, name, isField);
    return control ? control->text(QAccessible::Value) : QStringLiteral("<no field named %1>").arg(name);
}

bool isShown(QWidget *window, const QString &name)
{
    QAccessibleInterface *control = findNamed(window, name, isField);
    return control && !control->state().invisible;
}

// The windows of an evening of four players, three deals in.
struct Evening {
    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows windows{game, {}};

    Evening()
    {
        nameSeats(windows.Form1, {"Anne", "Bruno", "Claire", "Denis"});
        for (const QString taker : {"Anne", "Bruno", "Claire"}) {
            queueDeal(seam, deal(QStringLiteral("45")), {taker});
            QTest::mouseClick(windows.Form1.BitBtn4, Qt::LeftButton);
        }
    }
};

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { velmora::resetMessages(); }
    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void theWalkNamesAnUnnamedControl();
    void aDropDownListNamesItsPopup();
    void namesTellTheControlsApart_data();
    void namesTellTheControlsApart();
    void totalsFollowTheNames_data();
    void totalsFollowTheNames();
    void totalsFollowAGameSavedAndLoaded();
    void pickerNamedByItsQuestion_data();
    void pickerNamedByItsQuestion();
    void aDealKeptThroughTheNames();
    void namesSpeakTheTranslation();
};

void TestAccessibility::initTestCase()
{
    // As when a screen reader listens, where the platform has an
    // accessibility bridge; headless, the tree is still there to be read.
    QAccessible::setActive(true);
    QVERIFY(QAccessible::queryAccessibleInterface(qApp));
}

void TestAccessibility::everyFocusableControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    for (const char *w : {"main window", "main window at seven seats", "score entry dialog", "name picker",
                          "dealer question", "statistics", "graph", "season", "sheet preview", "about box", "note"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// The windows as they stand in an evening of play, each walked the way a
// screen reader reads it.
void TestAccessibility::everyFocusableControlIsNamed()
{
    QFETCH(QString, window);
    Evening e;
    ProgramWindows &w = e.windows;
    QStringList unnamed;
    const auto walkModal = [&unnamed](QDialog &d) { unnamed = unnamedControls(&d); };
    if (window == "main window") {
        unnamed = unnamedControls(&w.Form1);
    } else if (window == "main window at seven seats") {
        for (int seat = 5; seat <= 7; ++seat) {
            typeInto(w.Form1.nameField(seat), QStringLiteral("Joueur%1").arg(seat));
            editingDone(w.Form1.nameField(seat));
        }
        QVERIFY(!w.Form1.scoreField(7)->isHidden());
        unnamed = unnamedControls(&w.Form1);
    } else if (window == "score entry dialog") {
        e.seam.modalSteps.push_back(walkModal);
        QTest::mouseClick(w.Form1.BitBtn4, Qt::LeftButton);
    } else if (window == "name picker") {
        e.seam.modalSteps.push_back(enterDeal({}));
        e.seam.modalSteps.push_back(walkModal);
        QTest::mouseClick(w.Form1.BitBtn4, Qt::LeftButton);
    } else if (window == "dealer question") {
        e.seam.modalSteps.push_back(walkModal);
        w.Form1.dealerDisplay().chooseAction()->trigger();
    } else if (window == "statistics") {
        w.Form1.BitBtn2Click();
        QVERIFY(w.FormStat().isVisible());
        unnamed = unnamedControls(&w.FormStat());
    } else if (window == "graph") {
        w.Form1.BitBtn5Click();
        QVERIFY(w.FormGraph.isVisible());
        unnamed = unnamedControls(&w.FormGraph);
    } else if (window == "season") {
        unnamed = unnamedControls(&w.season());
    } else if (window == "sheet preview") {
        e.seam.modalSteps.push_back(walkModal);
        w.Form1.MenuItemApercu->trigger();
        QVERIFY(e.seam.entries(QStringLiteral("modal")).last() != QStringLiteral("formcalc"));
    } else if (window == "about box") {
        w.Form2().MenuItem12Click();
        unnamed = unnamedControls(&w.Form2());
    } else if (window == "note") {
        unnamed = unnamedControls(&w.PostIt);
    }
    QVERIFY(e.seam.unexpected.isEmpty());
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("focusable controls without a name:\n") + unnamed.join(QLatin1Char('\n'))));
}

// The walk itself finds a control nobody named, and says which.
void TestAccessibility::theWalkNamesAnUnnamedControl()
{
    QWidget window;
    window.setObjectName(QStringLiteral("Essai"));
    auto *named = new QLineEdit(&window);
    named->setAccessibleName(QStringLiteral("Nom"));
    auto *unnamedField = new QLineEdit(&window);
    unnamedField->setObjectName(QStringLiteral("Edit99"));
    auto *hidden = new QLineEdit(&window);
    hidden->setObjectName(QStringLiteral("Edit100"));
    hidden->hide();
    auto *mute = new QLineEdit(&window);
    mute->setFocusPolicy(Qt::NoFocus);
    QCOMPARE(unnamedControls(&window),
             (QStringList{QStringLiteral("Essai: QLineEdit 'Edit99'"), QStringLiteral("Essai: QLineEdit 'Edit100'")}));
}

// A drop-down list's popup, built when the list first takes the focus, is
// named as its list by then.
void TestAccessibility::aDropDownListNamesItsPopup()
{
    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    TForm1 &f = w.Form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    for (QComboBox *list : {f.ComboBox1, f.ComboBox2}) {
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(!list->accessibleName().isEmpty());
        QAccessibleInterface *popup = QAccessible::queryAccessibleInterface(list)->child(0);
        QVERIFY(popup);
        QCOMPARE(popup->role(), QAccessible::List);
        QCOMPARE(popup->text(QAccessible::Name), list->accessibleName());
        list->showPopup();
        QVERIFY(list->view()->isVisible());
        QCOMPARE(unnamedControls(list->view()->window()), QStringList());
        list->hidePopup();
    }
}

void TestAccessibility::namesTellTheControlsApart_data()
{
    QTest::addColumn<QString>("control"); // which control of the windows
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("seat 1") << "Edit1"
                            << "Joueur 1"
                            << "";
    QTest::newRow("seat 7, hidden") << "Edit14"
                                    << "Joueur 7"
                                    << "";
    QTest::newRow("dead selector 0") << "SpeedButton3"
                                     << "Nombre de morts par donne : 0"
                                     << "";
    QTest::newRow("dead selector 2") << "SpeedButton2"
                                     << "Nombre de morts par donne : 2"
                                     << "";
    QTest::newRow("deals counter") << "Edit13"
                                   << "Donnes jouées"
                                   << "La donne ajoutée prend le numéro suivant.";
    QTest::newRow("deals grid") << "StringGrid1"
                                << "Donnes"
                                << "Une ligne par donne, une colonne par joueur : le total de chacun après la donne.";
    QTest::newRow("stats button") << "BitBtn2"
                                  << "Stats"
                                  << "Les statistiques des joueurs, dès la troisième donne.";
    // The Linux desktop speaks a drop-down list by its current line.
    QTest::newRow("memo's first card") << "ComboBox1"
                                       << "un roi"
                                       << "Aide mémoire : première carte = 5 points.";
    QTest::newRow("memo's second card") << "ComboBox2"
                                        << "une carte basse"
                                        << "Aide mémoire : seconde carte = 5 points.";
    QTest::newRow("points") << "formcalc/Edit1"
                            << "Points"
                            << "";
    QTest::newRow("points of the taker") << "formcalc/SpeedButton1"
                                         << "Points effectués par le preneur"
                                         << "";
    QTest::newRow("oudlers 0") << "formcalc/SpeedButton7"
                               << "Nombre de bouts : 0"
                               << "";
    QTest::newRow("oudlers 3") << "formcalc/SpeedButton10"
                               << "Nombre de bouts : 3"
                               << "";
    QTest::newRow("oudlers' side") << "formcalc/SpeedButton12"
                                   << "Bouts comptés pour la défense"
                                   << "";
    QTest::newRow("contract") << "formcalc/SpeedButton5"
                              << "garde sans le chien"
                              << "contrat demandé";
    QTest::newRow("petit au bout's side") << "formcalc/SpeedButton15"
                                          << "Petit au bout mené par le preneur"
                                          << "";
    QTest::newRow("taker's result") << "formcalc/Edit3"
                                    << "le preneur marque"
                                    << "";
    QTest::newRow("explanation") << "formcalc/Memo1"
                                 << "Explication du score"
                                 << "";
    QTest::newRow("statistics grid") << "FormStat/StringGrid1"
                                     << "Statistiques des joueurs"
                                     << "Une ligne par statistique, une colonne par joueur.";
}

// No two controls sound alike: the digits and the sides say what they count.
void TestAccessibility::namesTellTheControlsApart()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    w.Form1.show();
    QWidget *root = &w.Form1;
    if (control.contains(QLatin1Char('/'))) {
        root = control.startsWith(QStringLiteral("formcalc")) ? static_cast<QWidget *>(&w.formcalc()) : &w.FormStat();
        control = control.section(QLatin1Char('/'), 1);
    }
    auto *widget = root->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void TestAccessibility::totalsFollowTheNames_data()
{
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");

    QTest::newRow("a name") << 3 << "Claire"
                            << "Total de Claire";
    QTest::newRow("a name starting with a vowel") << 1 << "Anne"
                                                  << "Total d'Anne";
    QTest::newRow("an accented vowel") << 2 << "Éric"
                                       << "Total d'Éric";
    QTest::newRow("a y") << 4 << "Yves"
                         << "Total d'Yves";
    QTest::newRow("an h keeps de") << 1 << "Hugo"
                                   << "Total de Hugo";
    QTest::newRow("no name") << 3 << ""
                             << "Total du joueur 3";
    QTest::newRow("blanks name nobody") << 2 << "   "
                                        << "Total du joueur 2";
}

void TestAccessibility::totalsFollowTheNames()
{
    QFETCH(int, seat);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    TForm1 &f = w.Form1;
    QCOMPARE(nameOf(f.scoreField(seat)), QStringLiteral("Total du joueur %1").arg(seat));
    nameSeats(f, {"Xavier", "Xavier", "Xavier", "Xavier"});
    erase(f.nameField(seat));
    typeInto(f.nameField(seat), typed);
    QCOMPARE(nameOf(f.scoreField(seat)), name);
    editingDone(f.nameField(seat));
    QCOMPARE(nameOf(f.scoreField(seat)), name);
    QCOMPARE(nameOf(f.scoreField(seat == 1 ? 2 : 1)), QStringLiteral("Total de Xavier"));
    QCOMPARE(velmora::totalName(seat, velmora::isBlankName(typed.toStdString()) ? QString() : typed), name);
}

// A new game names nobody; a game loaded names its players again.
void TestAccessibility::totalsFollowAGameSavedAndLoaded()
{
    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    TForm1 &f = w.Form1;
    nameSeats(f, {"Anne", "Bruno", "Claire", "Denis", "Emma"});
    queueDeal(seam, deal(QStringLiteral("45")), {"Claire", "Emma"});
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    const QString path = folder.filePath(QStringLiteral("soiree.vms"));
    seam.savePaths.push_back(path);
    f.MenuItem4Click();
    QVERIFY(QFile::exists(path));

    f.MenuItem2Click();
    for (int seat = 1; seat <= 5; ++seat)
        QCOMPARE(nameOf(f.scoreField(seat)), QStringLiteral("Total du joueur %1").arg(seat));
    seam.openPaths.push_back(path);
    f.MenuItem3Click();
    QCOMPARE(nameOf(f.scoreField(1)), QStringLiteral("Total d'Anne"));
    QCOMPARE(nameOf(f.scoreField(5)), QStringLiteral("Total d'Emma"));
    QCOMPARE(valueOf(&f, QStringLiteral("Donnes jouées")), QStringLiteral("1"));
    QVERIFY(seam.unexpected.isEmpty());
}

void TestAccessibility::pickerNamedByItsQuestion_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("dead");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("questions"); // as each showing names its list

    const QStringList five{"Anne", "Bruno", "Claire", "Denis", "Emma"};
    QTest::newRow("four players: the taker")
        << five.mid(0, 4) << 0 << QStringList{"Anne"} << QStringList{"Qui était le preneur ?"};
    QTest::newRow("five players: taker and partner")
        << five << 0 << QStringList{"Anne", "Claire"} << QStringList{"Qui était le preneur ?", "Qui tenait avec ?"};
    QTest::newRow("five at the table, one out")
        << five << 1 << QStringList{"Anne", "Emma"} << QStringList{"Qui était le preneur ?", "Qui jouait le mort ?"};
    QTest::newRow("five at the table, two out")
        << five << 2 << QStringList{"Anne", "Denis", "Emma"}
        << QStringList{"Qui était le preneur ?", "Qui jouait le mort ?", "Second mort ?"};
}

// Each question is spoken with its list and carried by the window's title:
// the four questions no longer sound alike.
void TestAccessibility::pickerNamedByItsQuestion()
{
    QFETCH(QStringList, names);
    QFETCH(int, dead);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);
    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    nameSeats(w.Form1, names);
    w.Form1.deadSelector->button(dead)->click();
    QStringList heard;
    QStringList titles;
    seam.modalSteps.push_back(enterDeal({}));
    for (const QString &answer : answers) {
        seam.modalSteps.push_back([&, answer](QDialog &d) {
            auto &p = pickerSteps::picker(d);
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(p.ListBox1);
            heard << list->text(QAccessible::Name);
            QCOMPARE(list->text(QAccessible::Description), QStringLiteral("Sélectionnez son nom"));
            titles << p.windowTitle();
            QVERIFY(chooseByName(&p, p.Label1->text(), answer));
            QVERIFY(pressByName(&p, QStringLiteral("Ok")));
        });
    }
    QTest::mouseClick(w.Form1.BitBtn4, Qt::LeftButton);
    QCOMPARE(heard, questions);
    QStringList expectedTitles;
    for (const QString &q : questions)
        expectedTitles << q + QStringLiteral(" — Sélectionnez son nom");
    QCOMPARE(titles, expectedTitles);
    QCOMPARE(game.LESPARTIES.size(), std::size_t{2});
    QVERIFY(seam.unexpected.isEmpty());
}

// An evening begun by someone who hears the window: names typed into the
// fields found by their names, a deal entered through the dialog's names
// and the picker's question, the results read back by name.
void TestAccessibility::aDealKeptThroughTheNames()
{
    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    TForm1 &f = w.Form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QVERIFY(!isShown(&f, QStringLiteral("Joueur 4")));
    const QStringList players{"Anne", "Bruno", "Claire", "Denis"};
    for (int seat = 1; seat <= 4; ++seat)
        QVERIFY(typeByName(&f, QStringLiteral("Joueur %1").arg(seat), players[seat - 1]));
    QVERIFY(isShown(&f, QStringLiteral("Joueur 5")));
    QVERIFY(isShown(&f, QStringLiteral("Total de Denis")));
    QVERIFY(!isShown(&f, QStringLiteral("Total du joueur 5")));
    QCOMPARE(valueOf(&f, QStringLiteral("Donnes jouées")), QStringLiteral("0"));

    seam.modalSteps.push_back([](QDialog &d) {
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(typeByName(&d, QStringLiteral("Points"), QStringLiteral("56")));
        QVERIFY(pressByName(&d, QStringLiteral("Nombre de bouts : 1")));
        QVERIFY(pressByName(&d, QStringLiteral("prise")));
        QVERIFY(pressByName(&d, QStringLiteral("CALCULER")));
        QCOMPARE(valueOf(&d, QStringLiteral("le preneur marque")), QStringLiteral("+90"));
        QCOMPARE(valueOf(&d, QStringLiteral("la défense marque")), QStringLiteral("-30"));
        QVERIFY(pressByName(&d, QStringLiteral("Ok")));
    });
    seam.modalSteps.push_back([](QDialog &d) {
        QVERIFY(chooseByName(&d, QStringLiteral("Qui était le preneur ?"), QStringLiteral("Claire")));
        QVERIFY(pressByName(&d, QStringLiteral("Ok")));
    });
    QVERIFY(pressByName(&f, QStringLiteral("Ajouter un score")));

    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(valueOf(&f, QStringLiteral("Donnes jouées")), QStringLiteral("1"));
    QCOMPARE(valueOf(&f, QStringLiteral("Total de Claire")), QStringLiteral("+90"));
    QCOMPARE(valueOf(&f, QStringLiteral("Total d'Anne")), QStringLiteral("-30"));
    QCOMPARE(int(game.LESPARTIES[1].PRENEUR), 3);
    QCOMPARE(int(game.LESPARTIES[1].CONTRAT), 1);
    QCOMPARE(int(game.LESPARTIES[1].NBBOUTS), 1);
}

// Read with the English catalogue, the names are English too.
void TestAccessibility::namesSpeakTheTranslation()
{
    const auto read = velmora::i18n::readPoFile(QStringLiteral(VELMORA_EN_PO));
    QVERIFY2(read.ok, qPrintable(read.error));
    std::ostringstream diag;
    velmora::i18n::applyCatalogue(read.catalogue, diag);
    QCOMPARE(diag.str(), std::string());

    ScratchFolder folder;
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {});
    TForm1 &f = w.Form1;
    nameSeats(f, {"Anne", "Bruno", "Claire"});
    QCOMPARE(nameOf(f.nameField(3)), QStringLiteral("Player 3"));
    QCOMPARE(nameOf(f.scoreField(1)), QStringLiteral("Total for Anne"));
    QCOMPARE(nameOf(f.scoreField(3)), QStringLiteral("Total for Claire"));
    QCOMPARE(nameOf(f.scoreField(4)), QStringLiteral("Total for player 4"));
    QCOMPARE(nameOf(f.Edit13), QStringLiteral("Deals played"));
    QCOMPARE(nameOf(f.SpeedButton1), QStringLiteral("Players sitting out each deal: 1"));
    QCOMPARE(nameOf(w.formcalc().SpeedButton8), QStringLiteral("Number of oudlers: 1"));
    QCOMPARE(w.FormQui().windowTitle(), QStringLiteral("Who was the taker? — Select the name"));
    QVERIFY(unnamedControls(&f).isEmpty());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
