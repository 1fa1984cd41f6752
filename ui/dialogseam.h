#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

namespace velmora {

struct FileDialogOptions {
    QString title;          // empty: the platform's default title
    QString initialName;    // file name (or path) proposed
    QString defaultSuffix;  // without the dot: "vms"
    QStringList filters;    // "fichiers Velmora (*.vms)", ... the first selected
    bool confirmOverwrite = true;
    bool fileMustExist = false;
};

// Every modal exchange with the user passes through here: questions,
// message boxes, file dialogs and the name picker. The program uses the real
// dialogs; tests install a scripted seam that answers without showing
// anything, so the whole program runs headless.
class DialogSeam {
public:
    enum class Icon { Error, Warning, Information, None };
    enum class Answer { Yes, No, Cancel };

    virtual ~DialogSeam() = default;
    // A Yes/No question with the question icon; true only for Yes.
    virtual bool ask(QWidget *parent, const QString &title, const QString &text);
    // A question with Yes, No and Cancel and the question icon; Escape and
    // the box's close button cancel.
    virtual Answer askOrCancel(QWidget *parent, const QString &title, const QString &text);
    // A message with an OK button.
    virtual void tell(QWidget *parent, Icon icon, const QString &title, const QString &text);
    // The chosen path, or the empty text when the user cancels.
    virtual QString saveFileName(QWidget *parent, const FileDialogOptions &options);
    virtual QString openFileName(QWidget *parent, const FileDialogOptions &options);
    // An existing folder, starting from `start`; the empty text on cancel.
    virtual QString folderName(QWidget *parent, const QString &title, const QString &start);
    // Runs a modal dialog (such as the name picker) and returns its result.
    virtual int runModal(QDialog &dialog);
};

// The seam in use: the real dialogs unless a test installed its own.
DialogSeam &dialogs();
// Installs a seam (not owned); nullptr puts the real dialogs back.
void setDialogs(DialogSeam *seam);

}  // namespace velmora
