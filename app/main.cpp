#include "core/game.h"
#include "i18n/translate.h"
#include "ui/mainwindow.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"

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
    TForm1 Form1(game, QApplication::arguments().mid(1));
    Tformcalc formcalc(game, *Form1.Edit13);
    TFormQui FormQui(game);
    Form1.setScoreDialog(&formcalc);
    formcalc.setNamePicker(&FormQui);
    formcalc.helpCommand = [&Form1] { Form1.HelpBtn1Click(); };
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
