#include "core/game.h"
#include "i18n/translate.h"
#include "ui/appearance.h"
#include "ui/commandline.h"
#include "ui/programwindows.h"
#include "ui/standardicon.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The texts are settled before the toolkit starts and before any window
    // copies one into its captions.
    TRANSLATE();
    QApplication app(argc, argv);
    QApplication::setStyle(new velmora::DeferredIconStyle);
    // The look chosen, or the desktop's, before any window is built.
    velmora::applySavedAppearance();
    // Qt's own dialogs and buttons speak the user's language too.
    velmora::i18n::installQtTranslations(app);

    // The names as the system gives them: Qt's own arguments() would read
    // one that is not UTF-8 as another file's name.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    // The live table only on the user's word: --direct[=ADDRESS:PORT].
    const QList<QByteArray> direct = takeDirectArguments(arguments);
    velmora::Game game;
    ProgramWindows windows(game, gameFileArguments(arguments));
    windows.Form1.show();
    if (!direct.isEmpty()) {
        if (LiveTable *table = windows.liveTable())
            table->startFromCommandLine(direct);
    }
    // The start-up benchmark times the way to an idle event loop: asked to,
    // the program leaves as soon as it gets there.
    if (qEnvironmentVariableIsSet("VELMORA_EXIT_WHEN_IDLE"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
