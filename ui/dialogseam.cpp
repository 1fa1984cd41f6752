/*
 * Gathers the program's questions, messages and file dialogs behind one object, reached through
 * dialogs(). That call returns the object given to setDialogs or, without one, a built-in instance
 * that shows real Qt dialogs. Each dialog here is modal and the caller waits for its answer; a
 * file dialog that is cancelled gives an empty string.
 */
#include "dialogseam.h"

#include "storage/savefile.h"
#include "uitext.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace velmora {
namespace {

DialogSeam *&installed()
{
    static DialogSeam *seam = nullptr;
    return seam;
}

QMessageBox::Icon boxIcon(DialogSeam::Icon icon)
{
    switch (icon) {
    case DialogSeam::Icon::Error: return QMessageBox::Critical;
    case DialogSeam::Icon::Warning: return QMessageBox::Warning;
    // Leaves the switch for the common return below, which also serves a value outside the
    // enumeration.
    case DialogSeam::Icon::Information: break;
    case DialogSeam::Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::Information;
}

// The file dialog of the program: a game is saved only into a folder that
// exists, and the dialog stays open until the user names one.
class GameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Runs when the user confirms. Returning without the base class's accept keeps the dialog
    // open, so another folder can be named; opening a file skips the folder test.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && !chosen.isEmpty()) {
            if (const auto refusal = missingFolderMessage(chosen.first())) {
                QMessageBox box(QMessageBox::Critical, msg(Msg::rserreur), *refusal, QMessageBox::Ok, this);
                box.exec();
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString runFileDialog(QWidget *parent, const FileDialogOptions &o, QFileDialog::AcceptMode mode)
{
    GameFileDialog dialog(parent, o.title);
    dialog.setAcceptMode(mode);
    // AnyFile lets the user type the name of a file that does not exist yet, as saving a new game
    // needs.
    dialog.setFileMode(o.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(o.filters);
    if (!o.filters.isEmpty())
        dialog.selectNameFilter(o.filters.first());
    dialog.setDefaultSuffix(o.defaultSuffix);
    // Qt's own dialog, whose acceptance the program checks.
    QFileDialog::Options opts = QFileDialog::DontUseNativeDialog;
    if (!o.confirmOverwrite)
        opts |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(opts);
    if (!o.initialName.isEmpty())
        dialog.selectFile(o.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

}  // namespace

bool DialogSeam::ask(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Closing the box without choosing Yes counts as a no.
    return box.exec() == QMessageBox::Yes;
}

DialogSeam::Answer DialogSeam::askOrCancel(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the window's close button thus answer Cancel and never pass for a No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void DialogSeam::tell(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString DialogSeam::saveFileName(QWidget *parent, const FileDialogOptions &options)
{
    return runFileDialog(parent, options, QFileDialog::AcceptSave);
}

QString DialogSeam::openFileName(QWidget *parent, const FileDialogOptions &options)
{
    return runFileDialog(parent, options, QFileDialog::AcceptOpen);
}

QString DialogSeam::folderName(QWidget *parent, const QString &title, const QString &start)
{
    // Uses Qt's ready-made folder dialog, so neither the options nor the check of GameFileDialog
    // apply here.
    return QFileDialog::getExistingDirectory(parent, title, start);
}

int DialogSeam::runModal(QDialog &dialog) { return dialog.exec(); }

DialogSeam &dialogs()
{
    static DialogSeam real;
    // Looked up on each call, so a replacement takes effect from the next one; a reference kept
    // from before still points to the earlier object.
    return installed() ? *installed() : real;
}

// Null brings the built-in dialogs back. The pointer is only stored, never deleted, so the object
// must live until it is replaced.
void setDialogs(DialogSeam *seam) { installed() = seam; }

}  // namespace velmora
