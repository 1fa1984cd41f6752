/*
 * Prints, previews or exports to PDF the score sheet of the current game. Printing and preview
 * both fetch the sheet once, lay out a printer for its number of seats, and paint when the dialog
 * is accepted or asks for pages. The PDF export settles the file first, then fetches the sheet and
 * hands both to the writer. Failures in printing and export are told through the dialog seam.
 */
#include "sheetprinting.h"

#include "accessiblenames.h"
#include "dialogseam.h"
#include "uitext.h"

#include "core/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// The paper of the user's region: Letter where the region measures in inches.
QPageSize::PageSizeId regionalPaper()
{
    // Only the US system selects Letter: a region with UK imperial units gets A4.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

}  // namespace

SheetPrinting::SheetPrinting(QWidget *parent, std::function<velmora::SheetSource()> source,
                             std::function<QString()> gamePath)
    : QObject(parent), parent_(parent), source_(std::move(source)), gamePath_(std::move(gamePath))
{
}

QString SheetPrinting::pdfNameFor(const QString &gamePath)
{
    if (gamePath.isEmpty())
        return QStringLiteral("feuille-de-marque.pdf");
    const QFileInfo info(gamePath);
    // Only the last extension is replaced and the folder is kept: "parties/soir.2.sav" gives
    // "parties/soir.2.pdf".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

namespace {

// The sheet's pages on the region's paper, turned as the table needs.
void setUpPrinter(QPrinter &printer, const velmora::SheetSource &source)
{
    printer.setPageLayout(velmora::sheetPageLayout(source.sheet.seats, regionalPaper()));
    printer.setDocName(velmora::msg(velmora::Msg::rsfeuilledemarque));
}

}  // namespace

void SheetPrinting::print()
{
    const velmora::SheetSource source = source_();
    QPrinter printer(QPrinter::HighResolution);
    // Done before the dialog is built, so that it starts from this layout and the user's own
    // choices come after it.
    setUpPrinter(printer, source);
    QPrintDialog dialog(&printer, parent_);
    if (velmora::dialogs().runModal(dialog) != QDialog::Accepted)
        return;
    // Zero is the one result treated as a failure.
    if (velmora::paintScoreSheet(printer, source) != 0)
        return;
    // Printed into a file, the error names it.
    const QString file = printer.outputFileName();
    const QString failed = velmora::msg(velmora::Msg::rsimpressionechouee);
    velmora::dialogs().tell(parent_, velmora::DialogSeam::Icon::Error, velmora::msg(velmora::Msg::rserreur),
                            file.isEmpty() ? failed
                                           : velmora::msg(velmora::Msg::rsecritureimpossible,
                                                          {QDir::toNativeSeparators(file), failed}));
}

void SheetPrinting::preview()
{
    const velmora::SheetSource source = source_();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, source);
    QPrintPreviewDialog dialog(&printer, parent_);
    // The preview may ask for its pages several times, and each time the same fetched sheet is
    // painted. The handler holds a reference to it, so source must stay declared before the dialog
    // to outlive it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&source](QPrinter *p) { velmora::paintScoreSheet(*p, source); });
    velmora::nameControls(dialog);
    velmora::dialogs().runModal(dialog);
}

void SheetPrinting::exportPdf()
{
    velmora::FileDialogOptions options;
    options.initialName = pdfNameFor(gamePath_());
    options.defaultSuffix = QStringLiteral("pdf");
    options.filters = QStringList{QStringLiteral("PDF (*.pdf)")};
    options.confirmOverwrite = true;
    const QString path = velmora::dialogs().saveFileName(parent_, options);
    // An empty path means that no file was chosen, and the sheet is then never fetched.
    if (path.isEmpty())
        return;
    if (const auto error = velmora::writeScoreSheetPdf(path, source_(), regionalPaper()))
        velmora::dialogs().tell(parent_, velmora::DialogSeam::Icon::Error, velmora::msg(velmora::Msg::rserreur), *error);
}
