#include "launcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A stand-in set-up program: a shell script with a long name like the real one's, its own
// for each test, so that tests running side by side do not wait for each other's processes.
QString setup_name() {
    return QString("CDM20814_Setup_%1.exe")
        .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

QString write_setup(const QTemporaryDir& dir, const QByteArray& body) {
    const QString path = dir.filePath(setup_name());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

struct Outcome {
    int exit_code;
    qint64 ms;
    QByteArray err;
};

Outcome run_ruvel(const QString& setup) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("RUVEL_SETUP_PROGRAM", setup);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(RUVEL_EXE, {});
    EXPECT_TRUE(p.waitForFinished(20000));
    const int code = p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
    return {code, t.elapsed(), p.readAllStandardError()};
}

TEST(Ruvel, MissingSetupEndsAtOnceWithMessage) {
    QTemporaryDir dir;
    const Outcome r = run_ruvel(dir.filePath(ruvel::kSetupName));
    EXPECT_NE(r.exit_code, 0);
    EXPECT_LT(r.ms, 2000);
    EXPECT_TRUE(r.err.contains("was not found")) << r.err.constData();
}

TEST(Ruvel, WaitsUntilSetupHasEnded) {
    QTemporaryDir dir;
    const Outcome r = run_ruvel(write_setup(dir, "sleep 1"));
    EXPECT_EQ(r.exit_code, 0) << r.err.constData();
    EXPECT_GE(r.ms, 1000);
}

TEST(Ruvel, EndsWhenSetupHandsOverToAnotherName) {
    QTemporaryDir dir;
    // The helper keeps running under the name "sleep"; Ruvel does not wait for it.
    const Outcome r = run_ruvel(write_setup(dir, "sleep 5 >/dev/null 2>&1 &"));
    EXPECT_EQ(r.exit_code, 0) << r.err.constData();
    EXPECT_LT(r.ms, 3000);
}

TEST(Ruvel, WaitsForSameNamedProcessStartedBefore) {
    QTemporaryDir dir;
    const QString setup = write_setup(dir, "[ \"$1\" = early ] && sleep 2\nexit 0");
    QProcess early;
    early.start(setup, {"early"});
    ASSERT_TRUE(early.waitForStarted());
    QElapsedTimer t;
    t.start();
    const std::string name = setup_name().toStdString();
    while (!ruvel::isexerunning(name) && t.elapsed() < 2000) {
    }
    ASSERT_TRUE(ruvel::isexerunning(name));
    const Outcome r = run_ruvel(setup);
    EXPECT_EQ(r.exit_code, 0) << r.err.constData();
    EXPECT_GE(r.ms, 1000);
    early.waitForFinished();
    EXPECT_FALSE(ruvel::isexerunning(name));
}

// A file whose read fails reads as what came before the failure, without an exception: the
// /proc files of a process that ended during the look-up failed so and ended the launcher. A
// folder fails the same way, and at once.
TEST(Ruvel, AFileThatCannotBeReadReadsAsEmpty) {
    QTemporaryDir dir;
    EXPECT_EQ(ruvel::read_file(dir.path().toStdString()), "");
    EXPECT_EQ(ruvel::read_file(dir.filePath("none").toStdString()), "");
    const QString path = write_setup(dir, "exit 0");
    EXPECT_EQ(ruvel::read_file(path.toStdString()), "#!/bin/sh\nexit 0\n");
    EXPECT_FALSE(ruvel::isexerunning(setup_name().toStdString()));
}

} // namespace
