/*
 * Shows and runs the live table: start picks an address, listenOn starts the server there and
 * fills the address field, QR code and viewer count from it, and closing the window stops the
 * server. The menu, the command line and the network list lead to listenOn, the first two through
 * start. A server that cannot start is told in an error box and comes back as false. port_ keeps
 * the port asked for, so that a change of network can use it again.
 */
#include "livetablewindow.h"

#include "dialogseam.h"
#include "live/qrcode.h"
#include "uitext.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

using velmora::Msg;
using velmora::msg;

constexpr int kQuietModules = 4;
constexpr int kModulePixels = 6;

} // namespace

QImage qrImage(const velmora::live::QrCode &code, int moduleSize)
{
    if (code.size == 0)
        return {};
    // The white border is counted on both sides: a code of 21 modules at 6 pixels gives (21 + 8) *
    // 6 = 174 pixels a side.
    const int side = (code.size + 2 * kQuietModules) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.dark(x, y))
                p.fillRect((x + kQuietModules) * moduleSize, (y + kQuietModules) * moduleSize, moduleSize, moduleSize,
                           Qt::black);
        }
    }
    return image;
}

LiveTableWindow::LiveTableWindow(const velmora::Game &game, QWidget *parent)
    : QWidget(parent, Qt::Window), server_(game)
{
    setObjectName(QStringLiteral("FormDirect"));
    setWindowTitle(msg(Msg::rsdirecttitre));
    // This window does not count among those that keep the application running, so closing the
    // main window can end the program while the table is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    explanation_ = new QLabel(msg(Msg::rsdirectexplication), this);
    explanation_->setWordWrap(true);
    networkCaption_ = new QLabel(msg(Msg::rsdirectreseau), this);
    network_ = new QComboBox(this);
    network_->setObjectName(QStringLiteral("ComboReseau"));
    network_->setAccessibleName(msg(Msg::rsdirectreseau));
    networkCaption_->setBuddy(network_);
    localOnly_ = new QLabel(msg(Msg::rsdirectlocal), this);
    localOnly_->setWordWrap(true);
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("EditAdresse"));
    address_->setReadOnly(true);
    address_->setAccessibleName(msg(Msg::rsdirectadresse));
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("ImageCode"));
    code_->setAlignment(Qt::AlignCenter);
    code_->setAccessibleName(msg(Msg::rsdirectcode));
    viewers_ = new QLabel(this);
    viewers_->setObjectName(QStringLiteral("LabelSpectateurs"));
    warning_ = new QLabel(msg(Msg::rsdirectavertissement), this);
    warning_->setWordWrap(true);
    copy_ = new QPushButton(msg(Msg::rsdirectcopier), this);
    copy_->setObjectName(QStringLiteral("BoutonCopier"));
    copy_->setAccessibleName(msg(Msg::rsdirectcopier));
    stop_ = new QPushButton(msg(Msg::rsdirectarreter), this);
    stop_->setObjectName(QStringLiteral("BoutonArreter"));
    stop_->setAccessibleName(msg(Msg::rsdirectarreter));

    auto *choice = new QHBoxLayout;
    choice->addWidget(networkCaption_);
    choice->addWidget(network_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(viewers_, 1);
    buttons->addWidget(copy_);
    buttons->addWidget(stop_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation_);
    layout->addLayout(choice);
    layout->addWidget(localOnly_);
    layout->addWidget(address_);
    layout->addWidget(code_, 1);
    layout->addWidget(warning_);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(&server_, &velmora::live::LiveServer::viewersChanged, this, &LiveTableWindow::showViewers);
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(address_->text()); });
    connect(stop_, &QPushButton::clicked, this, &QWidget::close);
    // activated comes from the user's choice and not from clear() or addItem(), so refilling the
    // list in start() does not restart the server.
    connect(network_, &QComboBox::activated, this, [this](int index) {
        const QHostAddress chosen(network_->itemData(index).toString());
        if (!chosen.isNull() && server_.isServing())
            listenOn(chosen, port_);
    });
}

LiveTableWindow::~LiveTableWindow() = default;

// Starts the server and shows where it listens. On failure it returns before touching the fields,
// which keep what they showed.
bool LiveTableWindow::listenOn(const QHostAddress &address, quint16 port)
{
    if (!server_.start(address, port)) {
        const QString where = QStringLiteral("%1:%2").arg(address.toString()).arg(port);
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                msg(Msg::rsdirectimpossible, {where, server_.errorString()}));
        return false;
    }
    const QString url = server_.url().toString();
    address_->setText(url);
    address_->setCursorPosition(0);
    address_->setToolTip(url);
    code_->setPixmap(QPixmap::fromImage(qrImage(velmora::live::qrCode(url.toUtf8()), kModulePixels)));
    code_->setAccessibleDescription(url);
    // Set at once, since viewersChanged tells of later changes.
    showViewers(server_.viewers());
    return true;
}

bool LiveTableWindow::start(const velmora::live::Endpoint &endpoint)
{
    port_ = endpoint.port;
    network_->clear();
    QHostAddress address = endpoint.address;
    bool localOnly = false;
    // An address given by the caller leaves the list empty. Otherwise it gets the addresses found,
    // the first one is used, and with none found the loopback address serves this machine alone.
    if (address.isNull()) {
        const QList<QHostAddress> found = velmora::live::localNetworkAddresses();
        for (const QHostAddress &a : found)
            network_->addItem(a.toString(), a.toString());
        localOnly = found.isEmpty();
        address = localOnly ? QHostAddress(QHostAddress::LocalHost) : found.first();
    }
    // A choice only when there is one to make.
    networkCaption_->setVisible(network_->count() > 1);
    // With no entry or a single one the list stays hidden.
    network_->setVisible(network_->count() > 1);
    localOnly_->setVisible(localOnly);
    if (!listenOn(address, port_)) {
        hide();
        return false;
    }
    show();
    raise();
    activateWindow();
    return true;
}

void LiveTableWindow::showFromMenu()
{
    // While the server runs the window is just brought forward, so the address already given out
    // stays the same.
    if (server_.isServing()) {
        show();
        raise();
        activateWindow();
        return;
    }
    start({});
}

void LiveTableWindow::startFromCommandLine(const velmora::live::DirectOption &option)
{
    if (!option.asked)
        return;
    if (option.invalid) {
        velmora::dialogs().tell(nullptr, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                msg(Msg::rsdirectoptioninvalide, {*option.invalid}));
        return;
    }
    if (!start(option.endpoint))
        return;
    // A line for whoever started the program: scripts read it as it is.
    const QByteArray line = "tableau en direct : " + server_.url().toEncoded() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    // Flushed because a pipe is usually block-buffered, and a script reading the line would
    // otherwise wait for it.
    std::fflush(stdout);
}

void LiveTableWindow::startFromCommandLine(const QList<QByteArray> &arguments)
{
    // takeDirectOption is handed a copy, so the caller's list stays as it was.
    QList<QByteArray> given = arguments;
    startFromCommandLine(velmora::live::takeDirectOption(given));
}

void LiveTableWindow::showViewers(int count)
{
    viewers_->setText(msg(Msg::rsdirectspectateurs, {QString::number(count)}));
}

void LiveTableWindow::closeEvent(QCloseEvent *event)
{
    // Closing a widget hides it by default without deleting it, so the server has to be stopped
    // here; showFromMenu can later start it afresh.
    server_.stop();
    address_->clear();
    code_->clear();
    QWidget::closeEvent(event);
}

void LiveTableWindow::keyPressEvent(QKeyEvent *event)
{
    // QWidget has no Escape handling of its own for a plain window. close() goes through
    // closeEvent, so the key stops the server too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
