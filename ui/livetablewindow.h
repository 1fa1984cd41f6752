#pragma once

#include "live/liveaddress.h"
#include "live/liveserver.h"
#include "ui/livetable.h"

#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {
class Game;
namespace live {
struct QrCode;
}
} // namespace velmora

// The live table's window: the address the phones open, its QR code and the
// number of viewers. The table is served while the window is open: closing
// it, or the program, stops the server. Nothing starts it but the user.
class LiveTableWindow : public QWidget, public LiveTable {
    Q_OBJECT
public:
    explicit LiveTableWindow(const velmora::Game &game, QWidget *parent = nullptr);
    ~LiveTableWindow() override;

    // Starts the table on `endpoint` and shows the window; a null address
    // stands for the machine's address on the local network (the first
    // one, with the others offered). False when the server could not start,
    // which was said in an error box; the window then stays closed.
    bool start(const velmora::live::Endpoint &endpoint);
    // "Tableau en direct...": the window again while the table is served,
    // else a new start on the local network.
    void showFromMenu() override;
    // The table asked for on the command line: started, and its address
    // written on standard output ("tableau en direct : URL"); an invalid
    // address is said in an error box.
    void startFromCommandLine(const velmora::live::DirectOption &option);
    void startFromCommandLine(const QList<QByteArray> &arguments) override;
    QWidget &tableWindow() override { return *this; }

    velmora::live::LiveServer &server() { return server_; }

    QLineEdit *addressField() const { return address_; }
    QLabel *codeLabel() const { return code_; }
    QLabel *viewersLabel() const { return viewers_; }
    QComboBox *networkChoice() const { return network_; }

public slots:
    // The game changed: the viewers hear of it.
    void gameChanged() override { server_.gameChanged(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool listenOn(const QHostAddress &address, quint16 port);
    void showViewers(int count);

    velmora::live::LiveServer server_;
    quint16 port_ = 0;
    QLabel *explanation_;
    QLabel *networkCaption_;
    QComboBox *network_;
    QLabel *localOnly_;
    QLineEdit *address_;
    QLabel *code_;
    QLabel *viewers_;
    QLabel *warning_;
    QPushButton *copy_;
    QPushButton *stop_;
};

// The QR code drawn black on white, `moduleSize` pixels a module, with the
// four modules of white around it that readers need, whatever the colours
// of the desktop.
QImage qrImage(const velmora::live::QrCode &code, int moduleSize);
