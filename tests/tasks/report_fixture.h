// A task test with a registry record of its own making: the connected logger's record (flagged
// live) with channels set by the test, and rt_si readings, for the reports and pages of a
// real-time read. `tidy` checks the pages.
#pragma once

#include "app/publics.h"
#include "datasets/registry.h"
#include "task_fixture.h"

#include <QProcess>
#include <QStandardPaths>

namespace zelk::test {

struct TestChannel {
    int n;
    qint64 probe;
    QByteArray long_name, short_name, units;
    int dp;
    double value;
};

class ReportTest : public TaskTest {
  protected:
    using TaskTest::TaskTest;

    // A new registry pair, flagged live, current; logger type 60, serial 0001234, trip 3.
    RegistryRecord logger_record(const QByteArray& user = "Cold store 2") {
        std::optional<Registry> reg = registry();
        EXPECT_TRUE(reg);
        const qint64 recno = append_pair(*reg);
        EXPECT_GT(recno, 0);
        clear_flags(reg->master, true);
        RegistryRecord r = reg->record();
        r.set("live", true);
        r.set("active", true);
        r.set("logtype", 60);
        r.set("serialnum", "0001234");
        r.set("trips", 3);
        r.set("user", user);
        r.set("logstatus", 1);
        r.set("totsamples", 480);
        r.set("hasremote", false);
        return r;
    }
    void set_channel(RegistryRecord& r, const TestChannel& c) {
        r.set_channel(c.n, "probe", c.probe);
        r.set_channel(c.n, "long", c.long_name);
        if (c.n <= 15) r.set_channel(c.n, "short", c.short_name);
        r.set_channel(c.n, "units", c.units);
        r.set_channel(c.n, "dp", c.dp);
        r.set_channel(c.n, "sclgain", 1.0);
        r.set_channel(c.n, "scloff", 0.0);
        publics().rt_si[size_t(c.n - 1)] = c.value;
        EXPECT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    }

    // tidy's verdict on an HTML page: its exit code (0 clean, 1 warnings, 2 errors) and report.
    static std::pair<int, QString> tidy(const QByteArray& page) {
        const QString program = QStandardPaths::findExecutable("tidy");
        if (program.isEmpty()) return {-1, "tidy is not installed (scripts/packages.txt)"};
        QProcess p;
        p.start(program, {"-q", "-e", "-utf8"});
        p.write(page);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

    static QByteArray golden(const QString& name) {
        return file_bytes(QStringLiteral(ZELK_TEST_DATA_DIR "/tasks/") + name);
    }
    // Set ZELK_UPDATE_GOLDEN=1 to write the golden file anew.
    static void compare_golden(const QString& name, const QByteArray& made) {
        const QString path = QStringLiteral(ZELK_TEST_DATA_DIR "/tasks/") + name;
        if (qEnvironmentVariableIsSet("ZELK_UPDATE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(made);
        }
        EXPECT_EQ(made, golden(name)) << "differs from " << path.toStdString();
    }
};

} // namespace zelk::test
