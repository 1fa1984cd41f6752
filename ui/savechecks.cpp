/*
 * Decides where a game may be written and how much of an existing file may be replaced, before any
 * writing starts. The chooser loops over the save dialog and the checks until a target passes or
 * the dialog is cancelled.
 */
#include "savechecks.h"

#include "dialogseam.h"
#include "uitext.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString about(velmora::Msg m, const QString &path) { return velmora::msg(m, {QDir::toNativeSeparators(path)}); }

}  // namespace

// A file can raise both questions, and a No to either one ends the check. GameAlone is returned
// only after a Yes to replacing the file; otherwise the target keeps KeepOthers.
std::optional<SaveTarget> checkBeforeSaving(QWidget *parent, const QString &path, const velmora::KnownGameFile &known)
{
    using velmora::Msg;
    if (known.changedSince(path) &&
        !velmora::dialogs().ask(parent, velmora::msg(Msg::rsfichiermodifietitre), about(Msg::rsfichiermodifie, path)))
        return std::nullopt;
    if (!velmora::holdsSomethingElse(path))
        return SaveTarget{path, velmora::SaveOver::KeepOthers};
    if (!velmora::dialogs().ask(parent, velmora::msg(Msg::rserreur), about(Msg::rsremplacerfichier, path)))
        return std::nullopt;
    return SaveTarget{path, velmora::SaveOver::GameAlone};
}

std::optional<SaveTarget> chooseSaveTarget(QWidget *parent, velmora::FileDialogOptions &dialog,
                                           const velmora::KnownGameFile &known)
{
    for (;;) {
        const QString path = velmora::dialogs().saveFileName(parent, dialog);
        if (path.isEmpty())
            return std::nullopt;
        if (auto target = checkBeforeSaving(parent, path, known))
            return target;
        // Written into the caller's own options, so the refused name is still there after the
        // function returns.
        dialog.initialName = path;
    }
}

velmora::DialogSeam::Answer askToSaveChanges(QWidget *parent)
{
    return velmora::dialogs().askOrCancel(parent, QStringLiteral("sauvegarde ?"),
                                          QStringLiteral("Voulez-vous enregistrer la partie ?"));
}

QString settingsNotWritten(const velmora::StorageError &error)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(error.file).absoluteFilePath());
    return velmora::msg(velmora::Msg::rsreglagesnonecrits, {file, error.why()});
}
