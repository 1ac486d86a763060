// Stand-alone simulated logger for trying the program by hand:
//   zelk_sim_logger_app --pty            prints the slave device to open as the serial port
//   zelk_sim_logger_app --tcp 10001      listens on 127.0.0.1:10001
// Options: --type N (logger type, default 60), --pages N (memory pages), --quiet (no wire trace),
// --demo N (a type 60 logger, serial 1234, that has logged N samples of two channels).
#include "../download_sim.h"
#include "sim_logger.h"
#include "sim_pty.h"
#include "sim_tcp_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace zelk::sim;

// Wrong options return 2 and a link that cannot be opened returns 1, both before the event loop
// starts. The logger, the streams and the link are all locals here: the link is declared last, so
// it is destroyed before the logger it serves and before the stream its handlers write to.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelk_sim_logger_app"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated data logger for Zelk7"));
    parser.addHelpOption();
    const QCommandLineOption pty_option(QStringLiteral("pty"),
                                        QStringLiteral("Serve a pseudo-terminal."));
    const QCommandLineOption tcp_option(QStringLiteral("tcp"),
                                        QStringLiteral("Serve TCP on 127.0.0.1:<port>."),
                                        QStringLiteral("port"));
    const QCommandLineOption type_option(QStringLiteral("type"),
                                         QStringLiteral("Logger type (default 60)."),
                                         QStringLiteral("n"), QStringLiteral("60"));
    const QCommandLineOption pages_option(
        QStringLiteral("pages"), QStringLiteral("Memory pages of 256 bytes."), QStringLiteral("n"));
    const QCommandLineOption quiet_option(QStringLiteral("quiet"),
                                          QStringLiteral("Do not trace the wire on stderr."));
    const QCommandLineOption demo_option(
        QStringLiteral("demo"), QStringLiteral("A type 60 logger that has logged <n> samples."),
        QStringLiteral("n"));
    parser.addOptions(
        {pty_option, tcp_option, type_option, pages_option, quiet_option, demo_option});
    // Ends the process itself on --help or an unknown option, so the checks below see only options
    // that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Equal flags mean both options or neither were given; both cases are refused.
    if (parser.isSet(pty_option) == parser.isSet(tcp_option)) {
        err << "Give exactly one of --pty and --tcp PORT.\n";
        return 2;
    }
    bool ok = false;
    const int type = parser.value(type_option).toInt(&ok);
    if (!ok || type < 0 || type > 255) {
        err << "--type takes a number 0 to 255.\n";
        return 2;
    }

    // Zero stands for no demo. The accepted range starts at 1, so the later tests for a value
    // above 0 are enough.
    qint64 demo_samples = 0;
    if (parser.isSet(demo_option)) {
        demo_samples = parser.value(demo_option).toLongLong(&ok);
        if (!ok || demo_samples < 1 || demo_samples > 8000) {
            err << "--demo takes a number 1 to 8000.\n";
            return 2;
        }
    }

    // --demo wins over --type: "--type 20 --demo 5" gives a type 60 logger, though the --type
    // value must still be valid.
    SimLogger logger(demo_samples > 0 ? 60 : type);
    if (parser.isSet(pages_option)) {
        const int pages = parser.value(pages_option).toInt(&ok);
        if (!ok || pages < 2 || pages > 65536) {
            err << "--pages takes a number 2 to 65536.\n";
            return 2;
        }
        logger.set_memory_pages(pages);
    }

    if (demo_samples > 0) {
        // Channel names and unit calibration: gains of 1 (0x3F800000, low byte first).
        QByteArray page(256, '\0');
        // Five records of 51 bytes start at 0, 51, 102, 153 and 204, so the last ends at byte 254.
        // Each replacement is as long as what it replaces, which keeps the page at 256 bytes and
        // later records in place.
        for (int b = 0; b < 5; ++b) {
            const int at = 51 * b;
            page.replace(at, 16, QByteArray(b == 0 ? "Air Temp" : "Humidity").leftJustified(16));
            page.replace(at + 16, 6, QByteArray("Ch").leftJustified(6));
            // The explicit length is needed because the literal starts with zero bytes. Without it
            // the array would be empty, and replace would remove four bytes and shift the rest of
            // the page.
            page.replace(at + 26, 4, QByteArray("\x00\x00\x80\x3f", 4));
            page.replace(at + 34, 4, QByteArray("\x00\x00\x80\x3f", 4));
            page.replace(at + 38, 6, QByteArray("C").leftJustified(6));
        }
        logger.set_page(2, page);
        zelk::test::Type60Logger::log(logger, 1, demo_samples);
    }

    std::unique_ptr<SimLink> link;
    if (parser.isSet(pty_option)) {
        // Held by its own type until the path or error text has been read, then moved into the
        // base pointer.
        auto pty = std::make_unique<SimPty>(logger);
        if (!pty->open()) {
            err << "Cannot open a pseudo-terminal: " << pty->error_text() << "\n";
            return 1;
        }
        out << pty->slave_path() << "\n";
        link = std::move(pty);
    } else {
        const uint port = parser.value(tcp_option).toUInt(&ok);
        auto tcp = std::make_unique<SimTcpServer>(logger);
        // The range is tested before the cast, which would turn 65537 into port 1. Port 0 passes
        // and takes any free port, so the line printed below is the port really in use.
        if (!ok || port > 65535 || !tcp->listen(quint16(port))) {
            err << "Cannot listen on port " << parser.value(tcp_option) << ": " << tcp->error_text()
                << "\n";
            return 1;
        }
        out << tcp->port() << "\n";
        link = std::move(tcp);
    }
    // exec() blocks, so without this flush a reader of a redirected stdout could wait for the path
    // or port until the program ends.
    out.flush();

    if (!parser.isSet(quiet_option)) {
        QObject::connect(link.get(), &SimLink::traffic,
                         [&err](const QByteArray& in, const QByteArray& answered) {
                             err << "> " << WireLog::hex(in) << "\n";
                             if (!answered.isEmpty()) err << "< " << WireLog::hex(answered) << "\n";
                             err.flush();
                         });
    }
    // Connected even with --quiet. A drop does not end the program; over TCP the server goes on
    // listening for the next client.
    QObject::connect(link.get(), &SimLink::link_dropped, [&err] {
        err << "-- link dropped\n";
        err.flush();
    });
    return app.exec();
}
