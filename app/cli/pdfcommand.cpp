#include "cli/commands.h"
#include "cli/gamefile.h"

#include "ui/scoresheetlayout.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace velmora::cli {
namespace {

const char kUsage[] = "usage: velmora-cli pdf FILE OUT.pdf [--paper a4|letter]\n"
                      "  write the score sheet of the saved game FILE as the PDF file OUT.pdf\n"
                      "  (A4 paper unless --paper letter)\n";


// The command says itself what went wrong; the toolkit's notes about the
// session it runs in (no runtime folder, no display) are not for its user.
void quietNotes(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Text is laid out with the fonts of the system: that needs a GUI
// application, here one that opens no window and needs no display.
std::unique_ptr<QGuiApplication> guiApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    qInstallMessageHandler(quietNotes);
    static int argc = 3;
    static char name[] = "velmora-cli";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char *argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int runPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    std::vector<std::string> files;
    QPageSize::PageSizeId paper = QPageSize::A4;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--paper") {
            const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
            if (value == "a4") {
                paper = QPageSize::A4;
            } else if (value == "letter") {
                paper = QPageSize::Letter;
            } else {
                err << "velmora-cli pdf: --paper takes a4 or letter\n" << kUsage;
                return 2;
            }
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (const std::optional<int> status = checkFileArguments("pdf", kUsage, files, 1, out, err))
        return *status;
    if (files.size() < 2) {
        err << "velmora-cli pdf: missing OUT.pdf\n" << kUsage;
        return 2;
    }
    Game game;
    const std::optional<LoadedGame> loaded = loadGameFile("pdf", files[0], game, err, Game::Rows::Dropped);
    if (!loaded)
        return 1;
    const auto app = guiApplication();
    const SheetSource source = sheetSource(game, fileName(files[0]));
    if (const auto error = writeScoreSheetPdf(fileName(files[1]), source, paper)) {
        err << "velmora-cli pdf: " << error->toStdString() << '\n';
        return 1;
    }
    return incompleteStatus(files[0], *loaded, err);
}

}  // namespace velmora::cli
