// velmora-fakeserver: the test server run by hand, for trying the application
// against a local stand-in of the seller-automation server.
//
//   velmora-fakeserver --port 8000 --demo
//
// Then sign in with the server address http://127.0.0.1:8000, user "demo",
// password "demo".

#include "FakeCardKeySystem.h"
#include "FakeServer.h"
#include "FakeServerDemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QUrlQuery>

#include <cstdio>

namespace {

// The query as sent, with the value of "token" masked.
QString printableQuery(const FakeServer::Request &request)
{
    // An empty query gives an empty string, so no lone '?' is printed after the path.
    if (request.rawQuery.isEmpty())
        return {};
    QStringList parts;
    // Each '&'-separated part is printed as sent unless its name is "token", so "a=1&token=xyz"
    // prints as "?a=1&token=***"; a part with no '=' has its whole text as its name.
    for (const QString &part : request.rawQuery.split('&')) {
        const QString name = part.section('=', 0, 0);
        parts.append(name == QLatin1String("token") ? name + QStringLiteral("=***") : part);
    }
    return QLatin1Char('?') + parts.join('&');
}

} // namespace

// Exits with 2 for a bad --port or --token-ttl value, with 1 when a server cannot listen, and
// otherwise with whatever the event loop returns.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-fakeserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A local stand-in for the seller-automation server (REST and chat WebSocket on 127.0.0.1)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0 = any free port)."),
                                        QStringLiteral("N"), QStringLiteral("8000"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Serve the demo data set (user demo, password demo)."));
    const QCommandLineOption ttlOption(QStringLiteral("token-ttl"),
                                       QStringLiteral("Access tokens expire after this many seconds (0 = never)."),
                                       QStringLiteral("S"), QStringLiteral("0"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Do not print the requests."));
    parser.addOptions({portOption, demoOption, ttlOption, quietOption});
    parser.process(app);

    bool portOk = false;
    // The range check matters because the value is cast to quint16 below, where 70000 would
    // otherwise wrap to 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "velmora-fakeserver: invalid port \"%s\"\n",
                     qPrintable(parser.value(portOption)));
        return 2;
    }
    bool ttlOk = false;
    // Negative lifetimes are refused, while 0 is accepted.
    const qint64 ttlSeconds = parser.value(ttlOption).toLongLong(&ttlOk);
    if (!ttlOk || ttlSeconds < 0) {
        std::fprintf(stderr, "velmora-fakeserver: invalid token lifetime \"%s\"\n",
                     qPrintable(parser.value(ttlOption)));
        return 2;
    }

    FakeServer server;
    // The lifetime is turned from seconds into milliseconds, so 30 becomes 30000, and is set only
    // on the demo session; without --demo a --token-ttl value is checked but used nowhere else.
    if (parser.isSet(demoOption)) {
        const FakeServerDemo::SessionPtr session = FakeServerDemo::installAll(server);
        session->accessTokenLifetimeMs = ttlSeconds * 1000;
    }
    // The demo handlers are installed before listening starts, and the address is printed only
    // after listen succeeds, so with --port 0 baseUrl can show whatever port listen picked.
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "velmora-fakeserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }

    QTextStream out(stdout);
    out << "velmora-fakeserver listening on " << server.baseUrl()
        << (parser.isSet(demoOption) ? " with the demo data (user demo, password demo)" : "")
        << Qt::endl;

    // The external card-key system is a server of its own: with the demo
    // data it listens on a second free port.
    FakeCardKeySystem cardKeys;
    // The card-key system is filled and started only with --demo, and its domain and key are
    // printed for use when signing in.
    if (parser.isSet(demoOption)) {
        cardKeys.installDemoData();
        if (!cardKeys.listen()) {
            std::fprintf(stderr, "velmora-fakeserver: cannot start the demo card-key system\n");
            return 1;
        }
        out << "card-key system listening on " << cardKeys.domain() << " key " << cardKeys.key() << Qt::endl;
    }

    // The lambdas hold the local stream by reference; this holds because the stream, the server
    // and the connections all live until main returns after app.exec().
    if (!parser.isSet(quietOption)) {
        QObject::connect(&server, &FakeServer::requestReceived, &server,
                         [&out](const FakeServer::Request &request) {
                             out << request.method << ' ' << request.rawPath
                                 << printableQuery(request) << Qt::endl;
                         });
        QObject::connect(&server, &FakeServer::socketDisconnected, &server,
                         [&out](const QString &path) { out << "WS closed " << path << Qt::endl; });
    }
    // Requests are served and logged only from here on, inside the event loop.
    return app.exec();
}
