// Qt's own dialogs, as the program shows them through the dialog seam, speak
// the language of the user's regional settings.
#include "i18n/translate.h"
#include "ui/dialogseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The regional settings of one case, put back as they were afterwards.
class Environment {
public:
    // Each setting is a NAME=value string. The four variables are saved and cleared before any is
    // set, so the regional settings of the machine running the test cannot leak into a case.
    explicit Environment(const QStringList &settings)
    {
        for (const char *name : kNames) {
            // A variable that was not set gets no entry in saved_, which lets the destructor tell
            // it from one that was set to an empty value.
            if (qEnvironmentVariableIsSet(name))
                saved_.insert(name, qgetenv(name));
            qunsetenv(name);
        }
        // Splits at the first equals sign: "LC_MESSAGES=fr_BE.UTF-8" gives the name LC_MESSAGES
        // and the value fr_BE.UTF-8. A further equals sign would stay in the value.
        for (const QString &s : settings)
            qputenv(s.section(QLatin1Char('='), 0, 0).toLatin1(), s.section(QLatin1Char('='), 1).toLatin1());
    }
    ~Environment()
    {
        for (const char *name : kNames) {
            // Unset first, so that a variable the case introduced and that was absent before does
            // not outlive it.
            qunsetenv(name);
            if (saved_.contains(name))
                qputenv(name, saved_.value(name));
        }
    }
    // A copy would put the environment back a second time, at the end of its own life.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    // Saving, clearing and restoring all walk this list; a case that set a variable not named here
    // would leave it behind for the following rows.
    static constexpr const char *kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QHash<QByteArray, QByteArray> saved_;
};

// Button texts carry a keyboard mnemonic, so "&Oui" is compared as "Oui".
QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// Runs `show` and, once its modal dialog is up, hands that dialog to `look`
// and closes it with Escape.
void whileModal(const std::function<void()> &show, const std::function<void(QWidget *)> &look)
{
    bool seen = false;
    // Has to be queued before show(), which blocks until the dialog closes: the dialog's own event
    // loop is what fires this timer.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        look(modal);
        // A failed check inside `look` returns from `look` alone, so Escape is still sent and
        // show() can come back.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    show();
    QVERIFY2(seen, "no modal dialog was shown");
}

}  // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void questionAndFileDialogs_data();
    void questionAndFileDialogs();
};

void TestQtTranslations::questionAndFileDialogs_data()
{
    QTest::addColumn<QStringList>("environment");
    // Whether installQtTranslations() is expected to return a translator; the English texts of the
    // other rows are the ones built into Qt.
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("saveTitle");

    const QString oui = QStringLiteral("Oui"), non = QStringLiteral("Non"), annuler = QStringLiteral("Annuler"),
                  enregistrer = QStringLiteral("Enregistrer sous");
    QTest::newRow("fr_FR.UTF-8") << QStringList{"LANG=fr_FR.UTF-8"} << true << oui << non << annuler << enregistrer;
    // LC_MESSAGES outranks LANG, so the dialogs are French although LANG asks for English.
    QTest::newRow("fr_BE.UTF-8 in LC_MESSAGES")
        << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=fr_BE.UTF-8"} << true << oui << non << annuler << enregistrer;
    // A bare language, without territory or encoding, must be enough.
    QTest::newRow("fr") << QStringList{"LANG=fr"} << true << oui << non << annuler << enregistrer;
    QTest::newRow("en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << false << "Yes"
                                 << "No"
                                 << "Cancel"
                                 << "Save As";
    // LC_ALL outranks LANG: with C there, the French in LANG must not count.
    QTest::newRow("C over French") << QStringList{"LC_ALL=C", "LANG=fr_FR.UTF-8"} << false << "Yes"
                                   << "No"
                                   << "Cancel"
                                   << "Save As";
}

void TestQtTranslations::questionAndFileDialogs()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, translated);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, cancel);
    QFETCH(QString, saveTitle);

    // Set before the translator is installed, since the regional settings decide whether there is
    // one. Declared first, it is also destroyed last.
    const Environment env(environment);
    // Owned here: deleting a QTranslator takes it out of the application, so the next row starts
    // with no French left installed.
    const std::unique_ptr<QTranslator> translator(velmora::i18n::installQtTranslations(*qApp));
    QCOMPARE(translator != nullptr, translated);

    QWidget parent;
    // Escape counts as a refusal, hence the expected false.
    whileModal([&] { QVERIFY(!velmora::dialogs().ask(&parent, QStringLiteral("suppression"), QStringLiteral("?"))); },
               [&](QWidget *modal) {
                   auto *box = qobject_cast<QMessageBox *>(modal);
                   QVERIFY(box);
                   // button() gives null for a button the box lacks; checked before its text is
                   // read.
                   QVERIFY(box->button(QMessageBox::Yes));
                   QVERIFY(box->button(QMessageBox::No));
                   QCOMPARE(withoutMnemonic(box->button(QMessageBox::Yes)->text()), yes);
                   QCOMPARE(withoutMnemonic(box->button(QMessageBox::No)->text()), no);
               });

    const velmora::FileDialogOptions options;
    // Closed by Escape, the dialog yields no file name, which compares equal to an empty string.
    whileModal([&] { QCOMPARE(velmora::dialogs().saveFileName(&parent, options), QString()); },
               [&](QWidget *modal) {
                   auto *dialog = qobject_cast<QFileDialog *>(modal);
                   QVERIFY(dialog);
                   QCOMPARE(dialog->windowTitle(), saveTitle);
                   auto *buttons = dialog->findChild<QDialogButtonBox *>();
                   QVERIFY(buttons);
                   QVERIFY(buttons->button(QDialogButtonBox::Cancel));
                   QCOMPARE(withoutMnemonic(buttons->button(QDialogButtonBox::Cancel)->text()), cancel);
               });
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
