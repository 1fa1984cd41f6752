#pragma once

#include "scoresheetlayout.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The score sheet from the main window's menu: on paper through the
// desktop's print dialog, in the print preview, or as a PDF file. Every
// dialog goes through the dialog seam.
class SheetPrinting : public QObject {
    Q_OBJECT
public:
    // `source` gives the sheet of the game as it stands when asked;
    // `gamePath` the game's file, empty before it is first saved.
    SheetPrinting(QWidget *parent, std::function<velmora::SheetSource()> source, std::function<QString()> gamePath);

    // "Imprimer...": the print dialog, then the sheet on the chosen printer.
    void print();
    // "Aperçu avant impression...": the sheet in the preview, printable from there.
    void preview();
    // "Exporter en PDF...": asks for the file, the game's name with ".pdf"
    // proposed, and writes the sheet into it.
    void exportPdf();

    // The file name proposed for the PDF of the game saved at `gamePath`.
    static QString pdfNameFor(const QString &gamePath);

private:
    QWidget *parent_;
    std::function<velmora::SheetSource()> source_;
    std::function<QString()> gamePath_;
};
