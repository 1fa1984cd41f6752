// The floor for the start-up benchmark: an empty Qt main window, started and
// brought to an idle event loop exactly as Velmora is.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(779, 501);
    window.show();
    if (qEnvironmentVariableIsSet("VELMORA_EXIT_WHEN_IDLE"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
