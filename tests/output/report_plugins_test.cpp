// Report plug-ins as real programs (shell scripts in a folder of their own): listed in name
// order by the names they give, base names up to the first full stop, a plug-in that fails
// left out and said, files that are not executables passed over, and the start entry run as a
// process of its own with the program's state in its environment. The picture button's caption
// translation over a `language` table.
#include "app_fixture.h"
#include "output/caption_translation.h"
#include "output/report_plugins.h"
#include "platform/dbf/table.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace zelk::test {
namespace {

class PluginTest : public AppTest {
  protected:
    QString folder() const { return root_.path() + "/program"; }
    void plugin(const QString& file, const QByteArray& body, bool executable = true) {
        QDir().mkpath(folder());
        QFile f(folder() + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        if (executable)
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
    }
    // A plug-in that says `name` and, when started, writes its environment to a file.
    void naming(const QString& file, const QByteArray& name) {
        const QByteArray base = file.section('.', 0, 0).toLocal8Bit();
        plugin(file, "case \"$1\" in\n" + base + ") echo '" + name + "' ;;\n" + base +
                         "_start) env > \"$ZELK7_ROOT/" + base +
                         ".started\" ;;\n"
                         "*) exit 9 ;;\nesac");
    }
};

TEST_F(PluginTest, PluginsAreListedByTheirNamesInListingOrder) {
    naming("zelkreport_b", "Monthly Totals");
    naming("zelkreport_a", "Daily Summary");
    naming("zelkreport.x.exe", "Daily Summary"); // the same name again: listed twice
    plugin("zelkreport_c", "exit 3");            // fails: left out and said
    plugin("zelkreport_d", "echo never", false); // not an executable
    plugin("other_report", "echo other");
    QStringList problems;
    const std::vector<ReportPlugin> p = list_report_plugins(folder(), &problems);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].base, "zelkreport");
    EXPECT_EQ(p[0].display, "Daily Summary");
    EXPECT_EQ(p[1].display, "Daily Summary");
    EXPECT_EQ(p[1].base, "zelkreport_a");
    EXPECT_EQ(p[2].display, "Monthly Totals");
    EXPECT_TRUE(p[2].path.startsWith('/'));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("zelkreport_c")) << problems[0].toStdString();
    EXPECT_TRUE(list_report_plugins(root_.path() + "/none", nullptr).empty());
}

TEST_F(PluginTest, TheStartEntryRunsApartWithTheProgramsState) {
    naming("zelkreport_a", "Daily Summary");
    const std::vector<ReportPlugin> p = list_report_plugins(folder(), nullptr);
    ASSERT_EQ(p.size(), 1u);
    QString why;
    ASSERT_TRUE(start_report_plugin(p[0], &why)) << why.toStdString();
    const QString started = root_.path() + "/zelkreport_a.started";
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(started) && !deadline.hasExpired())
        QThread::msleep(5);
    QFile f(started);
    QDeadlineTimer written(2000);
    QByteArray env;
    while (!written.hasExpired()) {
        if (f.open(QIODevice::ReadOnly)) env = f.readAll();
        f.close();
        if (env.contains("ZELK7_PROGRAM_DIR")) break;
        QThread::msleep(5);
    }
    EXPECT_TRUE(env.contains("ZELK7_ROOT=" + root_.path().toLocal8Bit()));
    EXPECT_TRUE(env.contains("ZELK7_PROGRAM_DIR=" + folder().toLocal8Bit()));

    ReportPlugin gone = p[0];
    gone.path = folder() + "/zelkreport_missing";
    EXPECT_FALSE(start_report_plugin(gone, &why));
    EXPECT_TRUE(why.contains("zelkreport_missing"));
}

TEST(PluginNames, TheBaseNameEndsAtTheFirstFullStop) {
    EXPECT_EQ(plugin_base_name("zelkreport.a.exe"), "zelkreport");
    EXPECT_EQ(plugin_base_name("zelkreportflow"), "zelkreportflow");
}

class TranslationTest : public AppTest {
  protected:
    TranslationTest() {
        EXPECT_TRUE(
            table.create(root_.path() + "/language.dbf",
                         {dbf::character_field("english", 40), dbf::character_field("german", 40),
                          dbf::character_field("french", 40)}));
        row("Close Window", "Fenster schliessen", "Fermer la fenetre");
        row("Close", "Schliessen", "Fermer");
    }
    void row(const QByteArray& en, const QByteArray& de, const QByteArray& fr) {
        table.append_blank();
        table.replace("english", dbf::Value(en));
        table.replace("german", dbf::Value(de));
        table.replace("french", dbf::Value(fr));
    }
    dbf::Table table;
};

TEST_F(TranslationTest, TheFirstRowBeginningWithTheCaptionGivesTheLanguagesField) {
    EXPECT_EQ(translate_caption(" Close ", 3, &table).caption, "Fermer la fenetre");
    EXPECT_EQ(translate_caption("Close", 2, &table).caption, "Fenster schliessen");
    // English reads nothing and adds nothing.
    const Translation same = translate_caption("Print", 1, nullptr);
    EXPECT_EQ(same.caption, "Print");
    EXPECT_FALSE(same.not_found);
    EXPECT_EQ(table.reccount(), 2);
}

TEST_F(TranslationTest, AMissingCaptionGetsItsRowOnceAndThenItsEmptyText) {
    const Translation first = translate_caption("  Preview ", 2, &table);
    EXPECT_TRUE(first.not_found);
    EXPECT_EQ(first.caption, "  Preview ");
    EXPECT_EQ(table.reccount(), 3);
    table.go(3);
    EXPECT_EQ(table.get("english").text(), "Preview");
    const Translation again = translate_caption("Preview", 2, &table);
    EXPECT_FALSE(again.not_found);
    EXPECT_EQ(again.caption, "");
    EXPECT_EQ(table.reccount(), 3);
}

} // namespace
} // namespace zelk::test
