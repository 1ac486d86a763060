// A station of its own: reserves and records `count` serial numbers in the table at `path` as
// fast as it can, printing each, so that a test can run two at once.
//   zelk_serial_peer PATH COUNT
#include "production/serial_numbers.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 3) return 2;
    QTextStream out(stdout);
    QTextStream err(stderr);
    zelk::SerialFacts facts;
    facts.now = QDateTime(QDate(2024, 3, 7), QTime(12, 0));
    facts.logtype = 60;
    for (int k = 0; k < args[2].toInt(); ++k) {
        const zelk::SerialWrite w =
            zelk::reserve_and_write(args[1], zelk::SerialFamily::Zn, {}, true, facts,
                                    {[](const QByteArray&) { return zelk::LoggerTook::Yes; }, {}});
        if (!w.ok()) {
            err << "not written: " << int(w.outcome) << " " << w.reason << "\n";
            return 1;
        }
        out << w.number << "\n";
        out.flush();
    }
    return 0;
}
