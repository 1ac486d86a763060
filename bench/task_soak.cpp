// Soak of the task engine: one periodic task, "download the logger over TCP/IP and e-mail the
// dataset (.log)", due every minute, run by the scheduler's 10-second passes on program time
// for a simulated month, against the simulated logger (a type 60 logger logging every 10
// minutes, behind a loopback TCP port) and a local SMTP server (aiosmtpd, digests only).
// Continual update is on, so each run fetches the samples logged since the last one.
//
// Checked at every run: the log row says "Pass Mime OK", the mail arrived and its attachment
// is the run's saved raw image (SHA-256), and the saved dataset holds samples 1 to the
// logger's last. At the end: the mails are one per run, and the dataset holds every sample
// exactly once, in order, without gaps. Each run's saved copy (its registry pair and files) is
// removed once checked, as a user who keeps only the connected dataset would; the report gives
// the bytes a copy takes on disk.
//
// Reported: runs, program time, real time, resident memory after the first day and at the end
// (its growth per thousand runs), and the failures. Usage: task_soak [--days N] (default 30).
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "download_sim.h"
#include "front/toolbar_actions.h"
#include "link/link_context.h"
#include "logger_images.h"
#include "net_clock.h"
#include "net_peers.h"
#include "platform/dbf/table.h"
#include "sim_logger.h"
#include "sim_tcp_server.h"
#include "store_wiring.h"
#include "tasks/connection_steps.h"
#include "tasks/delivery_steps.h"
#include "tasks/net_transfer.h"
#include "tasks/task_engine.h"
#include "tasks/task_tables.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <memory>

using namespace zelk;

namespace {

constexpr char kKind[] = "Soak: Download over TCP/IP and Email (.log)";
constexpr qint64 kPassMs = 10000;
constexpr qint64 kMinuteMs = 60000;

QString program_dir() {
    const QByteArray env = qgetenv("ZELK7_PROGRAM_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env) + "/";
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) +
           "/../bin/";
}

// Bytes the allocator has handed out and not had back.
qint64 heap_in_use_kb() {
    return qint64(mallinfo2().uordblks) / 1024;
}

qint64 rss_kb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

QByteArray sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The sample numbers of a dataset table, in record order.
std::vector<qint64> samples_of(const QString& path) {
    std::vector<qint64> out;
    dbf::Table t;
    if (!t.open(path, dbf::OpenMode::ReadOnly)) return out;
    const int f = t.field_index("sample");
    for (const dbf::Value& v : t.column(f))
        out.push_back(v.integer());
    return out;
}

bool make_program_folder(const QString& folder) {
    for (const QFileInfo& entry :
         QDir(program_dir()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = folder + "/" + entry.fileName();
        if (entry.fileName() == "taskdef.dbf")
            QFile::copy(entry.absoluteFilePath(), target);
        else if (entry.fileName().endsWith(".dbf") || entry.fileName() == "templates")
            QFile::link(entry.absoluteFilePath(), target);
    }
    QFile::setPermissions(folder + "/taskdef.dbf", QFile::ReadOwner | QFile::WriteOwner);
    dbf::Table taskdef;
    if (!taskdef.open(folder + "/taskdef.dbf") || !taskdef.append_blank()) return false;
    taskdef.replace("name", dbf::Value(QByteArray(kKind)));
    taskdef.replace("do_tcp", dbf::Value("soak_tcp_download_email"));
    return taskdef.close();
}

struct Soak {
    int days = 30;
    qint64 runs = 0, failures = 0, passes = 0, anomalies = 0;
    qint64 copy_bytes = 0;
    QList<QByteArray> digests; // of each run's saved raw image
    QStringList problems;

    void problem(const QString& what) {
        if (problems.size() < 10) problems << what;
        ++failures;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    Soak soak;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--days") soak.days = QByteArray(argv[i + 1]).toInt();
    qputenv("ZELK7_PROGRAM_DIR", program_dir().toLocal8Bit());

    QTemporaryDir program, root;
    if (!make_program_folder(program.path())) {
        std::fprintf(stderr, "cannot lay down the program folder\n");
        return 1;
    }
    const QDateTime programmed(QDate(2024, 3, 1), QTime(10, 0));
    auto owned = std::make_unique<test::NetClock>(programmed);
    test::NetClock& clock = *owned;
    sim::SimLogger logger(60);
    std::unique_ptr<sim::SimTcpServer> server;
    qint64 traffic = 0;
    clock.add_activity([] { return net_activity(); });
    clock.add_activity([&traffic] { return traffic; });
    clock.add_busy([] { return net_transfers_under_way() > 0; });
    clock.add_busy([&server] { return server && server->pending_bytes() > 0; });

    App a(AppPaths::under(root.path(), program.path() + "/"), std::move(owned));
    a.hooks.end_program = [] {};
    if (!install_missing_tables().ok) return 1;
    {
        dbf::Table options;
        options.open(get_zelk_system_folder_path() + "options.dbf");
        options.replace("new", dbf::Value(false));
        options.close();
    }
    zelk_set();
    zelk_public();
    if (!zelk_use()) return 1;
    test::wire_store(a);
    a.hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
    link_context().hooks.beep = [] {};
    link_context().hooks.release_usb_control = [] {};
    link_context().hooks.release_tcp_control = [] {};
    a.publics.delaybeforecharsend = 0;

    test::SmtpPeer::Options mail;
    mail.digest = true;
    test::SmtpPeer smtp(mail);
    if (!smtp.started()) {
        std::fprintf(stderr, "SMTP server: %s\n", qPrintable(smtp.error()));
        return 1;
    }
    logger.set_clock([&clock] { return clock.elapsed_ms(); });
    logger.set_parameter_timeout_ms(800);
    logger.set_page(2, test::cal_page("Air Temp"));
    qint64 logged = 0;
    const auto log_until = [&](const QDateTime& now) {
        // Sample n is taken at programming + 60 s + (n - 1) x 600 s.
        const qint64 secs = programmed.secsTo(now) - test::Type60Logger::kStart;
        const qint64 last = secs < 0 ? 0 : secs / test::Type60Logger::kPeriod + 1;
        if (last > logged) {
            test::Type60Logger::log(logger, logged + 1, last);
            logged = last;
        }
    };
    logger.set_config_image(test::Type60Logger::image(0));
    server = std::make_unique<sim::SimTcpServer>(logger);
    QObject::connect(server.get(), &sim::SimLink::traffic, [&traffic] { ++traffic; });
    server->listen(0);

    Tables& t = *shared_tables();
    t.go("options", 1);
    t.replace("options", "smtpserve", smtp.address());
    t.replace("options", "get_db_con", true);
    QSettings(get_zelk_system_folder_path() + "tasks.ini", QSettings::IniFormat)
        .setValue("mail/sender", "soak@zelk7.test");
    append_new_task(TaskConnection::Tcp, 1);
    t.replace("task", "task", QByteArray(kKind));
    t.replace("task", "name", QByteArray("Soak"));
    t.replace("task", "phonnumber", QByteArray("127.0.0.1"));
    t.replace("task", "nodenumber", double(server->port()));
    t.replace("task", "emailto", QByteArray("ops@example.com"));
    t.replace("task", "at_from", wall_time(programmed.addSecs(120))); // the first sample is in
    t.replace("task", "to_date", wall_time(programmed.addDays(soak.days + 1)));

    QString saved_log;
    register_recipe("soak_tcp_download_email", [&] {
        if (!subtask_check_smtp()) return;
        open_task_tcp_control();
        subtask_connect_to_tcp();
        subtask_get_dataset();
        saved_log = a.publics.full_log_file_name;
        subtask_email_file_attached(QFileInfo(saved_log).fileName());
        subtask_disconnect_from_tcp();
    });

    QElapsedTimer real;
    real.start();
    const qint64 end_ms = qint64(soak.days) * 24 * 60 * kMinuteMs;
    qint64 rss_day1 = 0, rss_first = 0, runs_day1 = 0;
    std::vector<qint64> last_samples;
    for (qint64 at = kPassMs; at <= end_ms; at += kPassMs) {
        if (clock.elapsed_ms() < at) clock.manual().advance(at - clock.elapsed_ms());
        log_until(clock.now());
        const qint64 logs_before = t.reccount("task_log");
        revo_engine();
        ++soak.passes;
        // Back in the event loop between two ticks of the task timer: what was let go goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The simulated logger keeps a trace of the wire; it is not the program's memory.
        soak.anomalies += logger.anomalies().size();
        logger.clear_wire_log();
        logger.clear_anomalies();
        if (at % (24 * 60 * kMinuteMs) == 0) {
            const qint64 day = at / (24 * 60 * kMinuteMs);
            if (day == 1) {
                rss_day1 = rss_kb();
                runs_day1 = soak.runs;
            }
            std::fprintf(
                stderr, "day %lld: %lld runs, %lld kB resident, %lld kB heap in use, %.0f s real\n",
                day, soak.runs, rss_kb(), heap_in_use_kb(), real.elapsed() / 1000.0);
        }
        if (t.reccount("task_log") == logs_before) continue;

        ++soak.runs;
        t.go("task_log", t.reccount("task_log"));
        const QByteArray comment = t.field("task_log", "comment").toByteArray().trimmed();
        if (comment != "Pass Mime OK")
            soak.problem(QString("run %1: %2").arg(soak.runs).arg(QString::fromLatin1(comment)));
        // The run's saved copy: the registry's last pair.
        auto reg = registry();
        const qint64 copy = reg->master.reccount();
        reg->go(copy);
        const QString table = record_table_path(reg->master);
        const std::vector<qint64> samples = samples_of(table);
        if (samples.empty() || samples.front() != 1 || samples.back() != logged ||
            qint64(samples.size()) != logged)
            soak.problem(QString("run %1: the dataset holds %2 samples, the logger %3")
                             .arg(soak.runs)
                             .arg(samples.size())
                             .arg(logged));
        soak.digests << sha256(saved_log);
        if (soak.runs == 1)
            soak.copy_bytes = QFileInfo(saved_log).size() + QFileInfo(table).size() +
                              QFileInfo(a.publics.full_data_file_name).size();
        last_samples = samples;
        QFile::remove(saved_log);
        QFile::remove(table);
        QFile::remove(a.publics.full_data_file_name);
        drop_pair(*reg, copy);
        // task_log keeps its rows: a month of them is part of what is soaked.

        if (soak.runs == 1) rss_first = rss_kb();
    }

    // Every mail arrived once and carried its run's raw image.
    qint64 mails_ok = 0;
    for (qint64 n = 1; n <= soak.runs; ++n) {
        const QJsonObject info = smtp.mail_info(int(n));
        const QJsonArray digests = info["sha256"].toArray();
        if (digests.size() == 1 && digests[0].toString().toLatin1() == soak.digests[n - 1])
            ++mails_ok;
        else
            soak.problem(QString("mail %1 missing or not the run's dataset").arg(n));
    }
    if (!smtp.mail_info(int(soak.runs + 1)).isEmpty()) soak.problem("more mails than runs");
    // The last dataset: every sample once, in order, no gaps.
    bool whole = !last_samples.empty();
    for (size_t i = 0; i < last_samples.size(); ++i)
        if (last_samples[i] != qint64(i) + 1) whole = false;

    const qint64 rss_end = rss_kb();
    const double real_s = real.elapsed() / 1000.0;
    std::printf("task soak: %d days of program time, %lld scheduler passes\n", soak.days,
                soak.passes);
    // One a minute from the task's first time (two minutes in) to the end.
    std::printf("runs: %lld (one a minute: %lld expected), failures: %lld\n", soak.runs,
                qint64(soak.days) * 1440 - 2, soak.failures);
    std::printf("mails arrived with the run's dataset: %lld of %lld\n", mails_ok, soak.runs);
    std::printf("samples: logger's last %lld; dataset holds %zu, each once, no gaps: %s\n", logged,
                last_samples.size(), whole ? "yes" : "NO");
    std::printf("real time: %.0f s (%.1f ms a run)\n", real_s, 1000.0 * real_s / double(soak.runs));
    std::printf("resident memory: %lld kB after run 1, %lld kB after day 1, %lld kB at the end "
                "(%.1f kB per 1000 runs after day 1)\n",
                rss_first, rss_day1, rss_end,
                soak.runs > runs_day1 && runs_day1 > 0
                    ? 1000.0 * double(rss_end - rss_day1) / double(soak.runs - runs_day1)
                    : 0.0);
    std::printf("protocol anomalies the simulated logger saw: %lld\n", soak.anomalies);
    std::printf("disk: one run's saved copy takes %lld bytes (removed after each check)\n",
                soak.copy_bytes);
    for (const QString& p : soak.problems)
        std::printf("problem: %s\n", qPrintable(p));
    return soak.failures == 0 && whole && mails_ok == soak.runs ? 0 : 1;
}
