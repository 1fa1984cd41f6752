#include "core/game.h"
#include "i18n/translate.h"
#include "ui/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The texts are settled before the toolkit starts and before any window
    // copies one into its captions.
    TRANSLATE();
    QApplication app(argc, argv);

    // The windows, each created once, in this order; the main window first,
    // which may restore the last game before anything is on the screen.
    velmora::Game game;
    TForm1 Form1(game);
    // 2. formcalc  (score entry dialog)
    // 3. FormQui   (name picker)
    // 4. PostIt    (note popup)
    // 5. FormGraph (graph window)
    // 6. FormStat  (statistics window)
    // 7. Form2     (about box)

    // Only the main window keeps the program running: closing it ends the
    // program even while a statistics or graph window is open.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &Form1)
            window->setAttribute(Qt::WA_QuitOnClose, false);
    }

    Form1.show();
    return app.exec();
}
