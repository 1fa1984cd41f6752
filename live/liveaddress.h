#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velmora::live {

// Where the live table listens: an address and a port (0 for any free one).
struct Endpoint {
    QHostAddress address;
    quint16 port = 0;
};

// A network interface as the system describes it.
struct InterfaceInfo {
    bool up = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The machine's addresses on the local network, in the system's order: the
// IPv4 addresses of the interfaces that are up, loopback left out.
QList<QHostAddress> localNetworkAddresses(const std::vector<InterfaceInfo> &interfaces);
// The same for this machine's interfaces.
QList<QHostAddress> localNetworkAddresses();

// "ADDRESS:PORT", "ADDRESS" (any free port) or ":PORT" (the machine's
// address on the network); an IPv6 address goes in brackets. Nothing for
// any other text. A missing address comes back null.
std::optional<Endpoint> parseEndpoint(const QString &text);

// The live table asked for on the command line.
struct DirectOption {
    bool asked = false;
    // The endpoint named; a null address stands for the machine's address
    // on the network.
    Endpoint endpoint;
    // The text after "--direct=" when it names no endpoint.
    std::optional<QString> invalid;
};

// Takes "--direct" and "--direct=ADDRESS:PORT" out of the program's
// arguments (after its own name); the arguments left are the game files.
DirectOption takeDirectOption(QList<QByteArray> &arguments);

} // namespace velmora::live
