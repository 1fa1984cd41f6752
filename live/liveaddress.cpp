/*
 * Works out where the live table may listen. One part gathers the machine's IPv4 addresses, with
 * the filter kept apart from the system query so that it can be given any list of interfaces. The
 * other reads the command line: takeDirectOption removes its options from the arguments and passes
 * the text after "=" to parseEndpoint, which accepts literal addresses only.
 */
#include "liveaddress.h"

#include <QNetworkInterface>

namespace velmora::live {

QList<QHostAddress> localNetworkAddresses(const std::vector<InterfaceInfo> &interfaces)
{
    QList<QHostAddress> found;
    for (const InterfaceInfo &i : interfaces) {
        if (!i.up || i.loopback)
            continue;
        // An address carried by two interfaces is listed once, at its first place.
        for (const QHostAddress &a : i.addresses) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !found.contains(a))
                found << a;
        }
    }
    return found;
}

QList<QHostAddress> localNetworkAddresses()
{
    std::vector<InterfaceInfo> interfaces;
    for (const QNetworkInterface &n : QNetworkInterface::allInterfaces()) {
        InterfaceInfo info;
        // Both flags are required: an interface switched on but not running counts as down.
        info.up = n.flags().testFlag(QNetworkInterface::IsUp) && n.flags().testFlag(QNetworkInterface::IsRunning);
        info.loopback = n.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : n.addressEntries())
            info.addresses << entry.ip();
        interfaces.push_back(info);
    }
    return localNetworkAddresses(interfaces);
}

// Brackets decide how the text is cut: "[::1]:80" gives ::1 and 80, while a bare "::1" is refused
// because a colon is left in the host. ":80" keeps a null address, and "" and ":" give nothing.
std::optional<Endpoint> parseEndpoint(const QString &text)
{
    QString host = text;
    QString port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return std::nullopt;
            port = rest.mid(1);
            if (port.isEmpty())
                return std::nullopt;
        }
    } else if (const qsizetype colon = text.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = text.left(colon);
        port = text.mid(colon + 1);
        if (port.isEmpty() || host.contains(QLatin1Char(':')))
            return std::nullopt;
    }
    Endpoint endpoint;
    if (!host.isEmpty()) {
        // Only an address: a name would be looked up on the network.
        if (!endpoint.address.setAddress(host))
            return std::nullopt;
        if (text.startsWith(QLatin1Char('[')) != (endpoint.address.protocol() == QAbstractSocket::IPv6Protocol))
            return std::nullopt;
    } else if (port.isEmpty()) {
        return std::nullopt;
    }
    if (!port.isEmpty()) {
        bool ok = false;
        const uint number = port.toUInt(&ok);
        // toUInt also accepts a sign or surrounding spaces, so "+80" is refused here, digit by
        // digit.
        for (const QChar c : port) {
            if (!c.isDigit())
                ok = false;
        }
        if (!ok || number > 65535)
            return std::nullopt;
        endpoint.port = static_cast<quint16>(number);
    }
    return endpoint;
}

DirectOption takeDirectOption(QList<QByteArray> &arguments)
{
    DirectOption option;
    // The index moves only past arguments that are kept, since removeAt brings the next one to the
    // same place.
    for (qsizetype i = 0; i < arguments.size();) {
        const QByteArray &argument = arguments.at(i);
        if (argument == "--direct") {
            option.asked = true;
        } else if (argument.startsWith("--direct=")) {
            option.asked = true;
            const QString text = QString::fromUtf8(argument.mid(9));
            if (const std::optional<Endpoint> endpoint = parseEndpoint(text)) {
                option.endpoint = *endpoint;
                // The last valid endpoint wins and clears an earlier invalid text; a later plain
                // "--direct" changes neither.
                option.invalid.reset();
            } else {
                option.invalid = text;
            }
        } else {
            ++i;
            continue;
        }
        arguments.removeAt(i);
    }
    return option;
}

} // namespace velmora::live
