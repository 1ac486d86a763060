// Saves stopped at any moment: a child process (this test binary, run again on its disabled
// child test) saves a downloaded dataset in a loop on one data root and is killed, at every
// step of a save in turn and then at seeded random moments. After each kill the program starts
// again on that root and its registry must open with matching pairs, every dataset it names must
// load, and no file of a save may be left without its registry entry, nor any scratch file.
#include "app/save_journal.h"
#include "datasets/dataset_files.h"
#include "datasets/save.h"
#include "platform/cp1252.h"
#include "store_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>

namespace zelk::test {
namespace {

constexpr char kRootVar[] = "ZELK7_KILL_ROOT";
constexpr qint64 kRows = 300;

qint64 env_number(const char* name) {
    return qEnvironmentVariableIntValue(name);
}

// The child: a download, then saves until it is killed (or kills itself at step
// ZELK7_KILL_AT of its saves). Every save gets its own registry key (the clock moves on a
// second, and each run starts a day later).
TEST(DISABLED_SaveKillChild, SavesUntilKilled) {
    const QString root = qEnvironmentVariable(kRootVar);
    ASSERT_FALSE(root.isEmpty());
    StoreApp s(root);
    ASSERT_TRUE(s.started);
    auto& clock = static_cast<ManualClock&>(s.app().clock());
    clock.advance(env_number("ZELK7_KILL_RUN") * 86400000LL);
    s.connect_and_download(1, kRows);
    const qint64 kill_at = env_number("ZELK7_KILL_AT");
    qint64 steps = 0;
    set_save_checkpoint([&] {
        if (++steps == kill_at) ::raise(SIGKILL);
    });
    std::mt19937 rng(quint32(env_number("ZELK7_KILL_SEED")));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0; i < 100; ++i) {
        clock.advance(1000);
        // Now and then a save by hand under one name, which replaces its earlier pair.
        if (rng() % 3 == 0) {
            s.chosen.push_back(s.data("Site.Zelk7DS"));
            new_zelk7_save();
        } else {
            saveas("DefaultFileName");
        }
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
    set_save_checkpoint({});
}

// Hidden files, "*.tmp", and the "name.ext.XXXXXX" of a whole-file write stopped before its
// rename.
QStringList hidden_scratch(const QString& folder) {
    static const QRegularExpression whole_write("^.+\\.[A-Za-z0-9]+\\.[A-Za-z0-9]{6}$");
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith('.') || name.endsWith(".tmp", Qt::CaseInsensitive) ||
            whole_write.match(name).hasMatch())
            found << folder + name;
    return found;
}

// The child's output up to `line`; each wait ends when output comes or the child ends, so a
// loaded machine only makes the test slower.
bool wait_for_line(QProcess& child, QByteArray& out, const QByteArray& line) {
    while (!out.contains(line)) {
        const bool more = child.waitForReadyRead(-1);
        out += child.readAllStandardOutput();
        if (!more) return out.contains(line);
    }
    return true;
}

// The program started again on the root: what a kill may never leave behind.
void expect_whole(const QString& root, const QStringList& shipped) {
    StoreApp s(root);
    ASSERT_TRUE(s.started);
    dbf::Table& m = s.master();
    dbf::Table& sub = s.submaster();
    ASSERT_EQ(m.reccount(), sub.reccount());
    QSet<QString> names;
    for (qint64 n = 1; n <= m.reccount(); ++n) {
        ASSERT_TRUE(m.go(n) && sub.go(n));
        ASSERT_EQ(m.get("sync").text(), sub.get("sync").text()) << "pair " << n;
        if (m.deleted()) continue;
        const QByteArray name = m.get("filename").text().trimmed();
        if (name == kEmptyName) continue;
        names << from_cp1252(name).toLower();
        // The dataset loads: its table opens with every row of the download.
        const QString path = dataset_table_path(name, false);
        ASSERT_FALSE(path.isEmpty()) << name.data();
        dbf::Table t;
        ASSERT_TRUE(t.open(path, dbf::OpenMode::ReadOnly)) << t.error().toStdString();
        EXPECT_EQ(t.count(), kRows) << name.data();
    }
    for (const QString& file : files_in(s.log()) + files_in(s.dbf()))
        if (!shipped.contains(file) &&
            base_name_of(file).compare(kConnectedLogger, Qt::CaseInsensitive) != 0)
            EXPECT_TRUE(names.contains(base_name_of(file).toLower())) << file.toStdString();
    QStringList scratch;
    for (const QString& folder : {s.dbf(), s.log(), s.data(), get_zelk_system_folder_path()})
        scratch << hidden_scratch(folder);
    EXPECT_TRUE(scratch.isEmpty()) << scratch.join(", ").toStdString();
    EXPECT_TRUE(QDir(get_zelk_temp_folder_path())
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(save_journal_path()));
}

TEST(SaveKillTest, RegistryAndFilesStayWholeWhereverASaveIsStopped) {
    const quint32 seed = qEnvironmentVariableIsSet("ZELK7_KILL_SEED")
                             ? quint32(env_number("ZELK7_KILL_SEED"))
                             : 20240307u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    QTemporaryDir root;
    QStringList shipped; // what the data tree holds before any save
    {
        StoreApp fresh(root.path());
        shipped = files_in(fresh.log()) + files_in(fresh.dbf());
    }
    // A save of each kind has up to 8 steps: every one of the first two saves' steps, then
    // random moments.
    constexpr int kStepKills = 16;
    constexpr int kRandomKills = 16;
    for (int run = 0; run < kStepKills + kRandomKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kRootVar, root.path());
        env.insert("ZELK7_KILL_RUN", QString::number(run + 1));
        env.insert("ZELK7_KILL_SEED", QString::number(seed + quint32(run)));
        env.insert("ZELK7_KILL_AT", QString::number(run < kStepKills ? run + 1 : 0));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=DISABLED_SaveKillChild.SavesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(-1));
        QByteArray out;
        ASSERT_TRUE(wait_for_line(child, out, "ready\n")) << out.data();
        if (run < kStepKills) {
            EXPECT_TRUE(child.waitForFinished(-1));
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // it stopped itself at the step
        } else {
            QThread::msleep(std::uniform_int_distribution<int>(0, 60)(rng));
            child.kill();
            // The next start must not race a child still writing.
            EXPECT_TRUE(child.waitForFinished(-1));
        }
        expect_whole(root.path(), shipped);
        if (::testing::Test::HasFailure()) break;
    }
}

// A save stopped inside a whole-file write's commit leaves that write's scratch beside its
// target; the next start removes it, and nothing that only looks like one.
TEST_F(StoreTest, TheNextStartRemovesTheScratchOfTheWritesAStoppedSaveWasMaking) {
    ASSERT_TRUE(
        write_save_journal({"2460377.47108",
                            "Site",
                            {},
                            {s().log("Site.log"), s().dbf("Site.dbf"), s().data("Site.Zelk7DS")}}));
    const QString system = s().publics().folder_system;
    const QStringList scratch = {s().log("Site.log.sCaJzR"), s().data("Site.Zelk7DS.Ab12Cd"),
                                 system + "save.pending.QwErTy"};
    const QStringList kept = {s().log("Site.log"), s().log("Other.log.backup"),
                              s().data("Other.Zelk7DS")};
    for (const QString& file : scratch + kept)
        write_bytes(file, "x");
    restart();
    for (const QString& file : scratch)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(save_journal_path()));
}

} // namespace
} // namespace zelk::test
