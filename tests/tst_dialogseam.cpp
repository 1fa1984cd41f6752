// The program's own file dialog: a game is saved only into a folder that
// exists, and the dialog stays open until the user names one.

#include "storage/savefile.h"
#include "ui/dialogseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs `step` on the modal window of type T as soon as one is up.
template <typename T>
void whenModal(std::function<void(T *)> step, int triesLeft = 500)
{
    // A modal dialog blocks its caller, so this has to be armed before the dialog opens; the timer
    // then fires inside the dialog's own event loop. A modal window of another type counts as not
    // there yet. With 500 tries left it polls every 10 ms for about five seconds, then gives up
    // without a word.
    QTimer::singleShot(10, [step, triesLeft] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget()))
            step(window);
        else if (triesLeft > 0)
            whenModal<T>(step, triesLeft - 1);
    });
}

}  // namespace

class TestDialogSeam : public QObject {
    Q_OBJECT
private slots:
    void missingFolderMessage_data();
    void missingFolderMessage();
    void saveDialogRefusesAMissingFolder();
    void questionWithCancel_data();
    void questionWithCancel();
};

void TestDialogSeam::missingFolderMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a file in a folder that exists") << "jeudi.vms" << false;
    // The path ends in "/.", so its folder part is the temporary folder itself, which exists.
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("a file in a missing folder") << "nulle/part/jeudi.vms" << true;
}

void TestDialogSeam::missingFolderMessage()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const auto message = velmora::missingFolderMessage(path);
    // An empty optional means the folder exists; the text is there only for a refusal.
    QCOMPARE(message.has_value(), refused);
    if (refused)
        QCOMPARE(*message, QStringLiteral("Le dossier %1 n'existe pas.").arg(QFileInfo(path).absolutePath()));
}

void TestDialogSeam::saveDialogRefusesAMissingFolder()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nulle/part/jeudi.vms"));
    const QString good = dir.filePath(QStringLiteral("jeudi.vms"));
    QString refusal;
    bool stayedOpen = false;
    // The steps are nested in the order the windows appear: file dialog, refusal box, file dialog
    // again. They run while saveFileName below is blocked, so the locals captured by reference are
    // still alive.
    whenModal<QFileDialog>([&](QFileDialog *files) {
        // fileNameEdit is the object name Qt gives the name field of its own, non-native file
        // dialog.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Armed before Return is pressed, since the key press can open the box and not come back
        // until it is closed. files and name are captured by value because they belong to the
        // enclosing step, which may have ended by then.
        whenModal<QMessageBox>([&refusal, &stayedOpen, &good, files, name](QMessageBox *box) {
            refusal = box->windowTitle() + QStringLiteral(" | ") + box->text();
            box->accept();
            whenModal<QFileDialog>([&stayedOpen, &good, files, name](QFileDialog *again) {
                // The same object has to be back and visible; a second dialog opened after the
                // refusal would not count as staying open.
                stayedOpen = again == files && again->isVisible();
                name->setText(good);
                QTest::keyClick(name, Qt::Key_Return);
            });
        });
        name->setText(missing);
        QTest::keyClick(name, Qt::Key_Return);
    });
    velmora::FileDialogOptions options;
    options.defaultSuffix = QStringLiteral("vms");
    velmora::DialogSeam real;
    const QString chosen = real.saveFileName(nullptr, options);
    QCOMPARE(refusal, QStringLiteral("erreur | Le dossier %1 n'existe pas.").arg(QFileInfo(missing).absolutePath()));
    QCOMPARE(chosen, good);
    QVERIFY(stayedOpen);
}

void TestDialogSeam::questionWithCancel_data()
{
    // 0 is free to mean Escape because it is no button's value. Both columns are plain ints, so
    // the enums need no registration with the test data.
    QTest::addColumn<int>("press");  // a button, or 0 for Escape
    QTest::addColumn<int>("answer");
    using A = velmora::DialogSeam::Answer;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << int(A::Yes);
    QTest::newRow("No") << int(QMessageBox::No) << int(A::No);
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << int(A::Cancel);
    QTest::newRow("Escape cancels") << 0 << int(A::Cancel);
}

// The real box: the question icon, Yes, No and Cancel, Yes the default.
void TestDialogSeam::questionWithCancel()
{
    QFETCH(int, press);
    QFETCH(int, answer);
    QString seen;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool yesIsDefault = false;
    // The box is read before it is answered, while it is certain to exist, and checked after
    // askOrCancel has returned.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        seen = box->windowTitle() + QStringLiteral(" | ") + box->text();
        buttons = box->standardButtons();
        icon = box->icon();
        // defaultButton() gives a QPushButton and button() a QAbstractButton, so the two are
        // compared as the base type.
        yesIsDefault = static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::Yes);
        if (press == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(static_cast<QMessageBox::StandardButton>(press))->click();
    });
    velmora::DialogSeam real;
    const auto given = real.askOrCancel(nullptr, QStringLiteral("sauvegarde ?"),
                                        QStringLiteral("Voulez-vous enregistrer la partie ?"));
    QCOMPARE(int(given), answer);
    QCOMPARE(seen, QStringLiteral("sauvegarde ? | Voulez-vous enregistrer la partie ?"));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(icon, QMessageBox::Question);
    QVERIFY(yesIsDefault);
}

// Real widgets need a QApplication, which QTEST_MAIN creates before the tests run.
QTEST_MAIN(TestDialogSeam)
#include "tst_dialogseam.moc"
