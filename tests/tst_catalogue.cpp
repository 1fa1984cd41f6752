// Every text the windows show goes through the message catalogue, so that a
// translation reaches it. The catalogue is replaced by one that marks each
// message; the windows are built as at start and played through the usual
// evening (names, deals, a refusal, a question, undo and redo, statistics
// and graph); then every text found in a window (the names a screen reader
// speaks included), a menu, a question or a refusal must be marked, unless
// it is one of the fixed French captions of the layouts, or holds no letter
// at all (numbers, signs).
#include "core/messages.h"
#include "scripteddialogs.h"
#include "tablefixture.h"
#include "ui/dealerdisplay.h"
#include "ui/livetablewindow.h"
#include "ui/programwindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <set>

namespace {

const QString kOpen = QStringLiteral("\u27e6");
const QString kClose = QStringLiteral("\u27e7");

// The layouts' fixed captions, questions and labels: French in every
// language, as the game's players know them.
const std::set<QString> kFixedTexts = {
    // main window
    "Partie", "Nouvelle", "Charger...", "Sauver", "Quitter", "Stats", "Voir les stats", "Voir le graphique", "Graphs",
    "Aide", "Aide rapide", "site web de Velmora", "règle du tarot (web)", "A propos de...", "?",
    "sauvegarde ?", "Voulez-vous enregistrer la partie ?", "Reprendre ?",
    "Voulez-vous continuer la partie précédente ?", "suppression", "En etes-vous sur ?",
    // score entry dialog
    "Calculer un score", "le preneur", "la défense",
    // graph, statistics and about windows
    "Graph Velmora 2", "Statistiques", "A propos de Velmora", "OK",
};

// A web address (the site's, on the main window's link) is a setting, not a
// text.
bool isAddress(const QString &text) { return text.startsWith(QStringLiteral("https://")) || text.startsWith(QStringLiteral("http://")); }

struct Seen {
    QString where;
    QString text;
};

void collectWidget(QWidget *root, const QString &where, QList<Seen> &seen)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        if (w->isWindow())
            seen.append({where + QStringLiteral(" title"), w->windowTitle()});
        if (auto *label = qobject_cast<QLabel *>(w))
            seen.append({where + QStringLiteral(" label ") + label->objectName(), label->text()});
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            seen.append({where + QStringLiteral(" button ") + button->objectName(), button->text()});
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            seen.append({where + QStringLiteral(" group ") + group->objectName(), group->title()});
        else if (auto *menu = qobject_cast<QMenu *>(w))
            seen.append({where + QStringLiteral(" menu"), menu->title()});
        // What a screen reader says is shown text too.
        if (!w->accessibleName().isEmpty())
            seen.append({where + QStringLiteral(" spoken name ") + w->objectName(), w->accessibleName()});
        if (!w->accessibleDescription().isEmpty())
            seen.append({where + QStringLiteral(" spoken description ") + w->objectName(), w->accessibleDescription()});
    }
    for (QAction *a : root->findChildren<QAction *>()) {
        if (!a->isSeparator())
            seen.append({where + QStringLiteral(" action"), a->text()});
    }
}

// Every window the program has built, as it stands now.
void collectWindows(QList<Seen> &seen, const QString &when)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        collectWidget(w, when + QLatin1Char(' ') + w->objectName(), seen);
}

// The questions, refusals and name questions the dialog seam was given.
void collectExchanges(const ScriptedDialogs &seam, QList<Seen> &seen)
{
    for (const QString &kind : {QStringLiteral("ask"), QStringLiteral("tell")}) {
        for (const QString &line : seam.entries(kind)) {
            const qsizetype bar = line.indexOf(QStringLiteral(" | "));
            seen.append({kind + QStringLiteral(" title"), line.left(bar)});
            seen.append({kind + QStringLiteral(" text"), line.mid(bar + 3)});
        }
    }
    for (const QString &line : seam.entries(QStringLiteral("picker")))
        seen.append({QStringLiteral("picker question"), line.left(line.indexOf(QStringLiteral(" ["))) });
}

// What is left of a text once every marked message in it is taken out.
QString unmarked(QString text)
{
    static const QRegularExpression marked(QStringLiteral("\u27e6[^\u27e6\u27e7]*\u27e7"));
    text.remove(QLatin1Char('&'));
    for (QString before; before != text;) {
        before = text;
        text.remove(marked);
    }
    return text;
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { velmora::resetMessages(); }
    void markedCatalogueReachesEveryMessage();
    void everyTextShownIsInTheCatalogue();
};

void TestCatalogue::init()
{
    for (std::size_t i = 0; i < velmora::kMessageCount; ++i)
        velmora::setCurrentText(i, (kOpen + QString::fromUtf8(velmora::messageDef(i).defaultText) + kClose).toStdString());
}

// The check below is only as good as its marks: each message carries them.
void TestCatalogue::markedCatalogueReachesEveryMessage()
{
    for (std::size_t i = 0; i < velmora::kMessageCount; ++i) {
        const QString text = QString::fromStdString(velmora::tr(velmora::Msg(static_cast<int>(i))));
        QVERIFY(text.startsWith(kOpen) && text.endsWith(kClose));
        QVERIFY(unmarked(text).isEmpty());
    }
    QVERIFY(hasLetter(unmarked(QStringLiteral("Annuler \u27e6l'ajout\u27e7"))));
}

void TestCatalogue::everyTextShownIsInTheCatalogue()
{
    ScratchFolder folder;
    QVERIFY(folder.isValid());
    ScriptedDialogs seam;
    velmora::Game game;
    QList<Seen> seen;
    {
        // The live table's window as this test links it.
        ProgramWindows windows(game, {},
                               [](const velmora::Game &g) { return std::make_unique<LiveTableWindow>(g); });
        TForm1 &f = windows.Form1;
        collectWindows(seen, QStringLiteral("at start"));

        nameSeats(f, {"Anne", "Bruno", "Claire", "Denis"});
        // Points that are no number are refused before the deal is stored.
        seam.modalSteps.push_back([&seen](QDialog &d) {
            auto &dialog = static_cast<Tformcalc &>(d);
            collectWidget(&dialog, QStringLiteral("score dialog"), seen);
            dialog.Edit1->setText(QStringLiteral("abc"));
            QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
            collectWidget(&dialog, QStringLiteral("score dialog after CALCULER"), seen);
        });
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        for (int k = 1; k <= 3; ++k) {
            queueDeal(seam, deal(QStringLiteral("45")), {QStringList{"Anne", "Bruno", "Claire"}[k - 1]});
            QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        }
        // A number typed into the counter that is already played asks first.
        seam.answers.push_back(false);
        seam.modalSteps.push_back([](QDialog &d) {
            auto &dialog = static_cast<Tformcalc &>(d);
            deal(QStringLiteral("45"))(dialog);
            dialog.Edit2->setText(QStringLiteral("1"));
            QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
            dialog.Edit2->setText(QStringLiteral("x"));
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
        QCOMPARE(game.LESPARTIES.size(), std::size_t{4});

        collectWindows(seen, QStringLiteral("after three deals"));
        f.MenuItemAnnuler->trigger();
        collectWindows(seen, QStringLiteral("after undo"));
        f.MenuItemRetablir->trigger();
        // Who deals: chosen through the picker, passed on, offered in a name
        // field's menu (whose other entries are the toolkit's own).
        seam.modalSteps.push_back(pickerSteps::choose(QStringLiteral("Claire")));
        f.dealerDisplay().chooseAction()->trigger();
        f.dealerDisplay().passAction()->trigger();
        collectWindows(seen, QStringLiteral("after the deal passed"));
        {
            const std::unique_ptr<QMenu> nameMenu(f.dealerDisplay().nameFieldMenu(1));
            seen.append({QStringLiteral("name field menu"), nameMenu->actions().first()->text()});
        }
        f.BitBtn2Click();
        f.BitBtn5Click();
        collectWindows(seen, QStringLiteral("statistics and graph shown"));
        // The season of the folder: no game saved there yet, and a file
        // that is no game, listed with its reason.
        QFile junk(folder.filePath(QStringLiteral("abime.vms")));
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("nothing") > 0);
        junk.close();
        QSignalSpy seasonShown(&windows.season(), &TFormSaison::seasonShown);
        f.MenuItemSaison->trigger();
        QVERIFY(seasonShown.wait(10000));
        windows.season().progressBar()->show();
        collectWindows(seen, QStringLiteral("season shown"));
        for (int i = 0; i < windows.season().unreadList()->count(); ++i)
        {
            // The file's name is no text of the program; its reason is.
            const QString line = windows.season().unreadList()->item(i)->text();
            QVERIFY(line.startsWith(QStringLiteral("abime.vms : ")));
            seen.append({QStringLiteral("season unread file"), line.mid(line.indexOf(QStringLiteral(" : ")) + 3)});
        }
        for (int i = 0; i < windows.season().seatsBox()->count(); ++i)
            seen.append({QStringLiteral("season tables"), windows.season().seatsBox()->itemText(i)});
        seen.append({QStringLiteral("season progress"), windows.season().progressBar()->text()});
        // The live table, served on this computer only.
        QVERIFY(static_cast<LiveTableWindow *>(windows.liveTable())->start({QHostAddress(QHostAddress::LocalHost), 0}));
        collectWindows(seen, QStringLiteral("live table shown"));
        collectExchanges(seam, seen);
        QVERIFY(!seam.entries(QStringLiteral("tell")).isEmpty());
        QVERIFY(!seam.entries(QStringLiteral("ask")).isEmpty());
    }

    QStringList missing;
    for (const Seen &s : std::as_const(seen)) {
        const QString text = QString(s.text).remove(QLatin1Char('&'));
        // A folder shown (the season's) is a path, not a text.
        if (kFixedTexts.count(text) || isAddress(text) || QFileInfo(text).isDir() || !hasLetter(unmarked(text)))
            continue;
        const QString line = s.where + QStringLiteral(": ") + s.text;
        if (!missing.contains(line))
            missing << line;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("texts outside the catalogue:\n") + missing.join(u'\n')));
}

int main(int argc, char *argv[])
{
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    TestCatalogue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_catalogue.moc"
