/*
 * Runs the start sequence against real table files and checks what it leaves in the registry, the
 * two tables master and submaster that are paired by record number. The tests prepare records,
 * data tables or damaged files, call start(), and read the result from the open tables, the
 * folders and the recorded dialogs. They cover pruning, missing and read-only tables, restoring
 * from last copies, repair of a damaged registry, and opening the active dataset. Copies have to
 * be written before the tables are replaced or damaged.
 */
#include "app/publics.h"
#include "shell_fixture.h"

#include "app/last_copies.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "read_only_folder.h"

namespace zelk::test {
namespace {

class ZelkUseTest : public ShellTest {
  protected:
    // With new false the start is an ordinary one; the first-start tests below set the flag or
    // replace the options table.
    ZelkUseTest() { set_option("new", dbf::Value(false)); }
    // zelk_set comes first because it makes the program folder current and opens options, whose
    // new flag zelk_use acts on; false means that the program is to end.
    bool start() {
        zelk_set();
        return zelk_use();
    }
    QByteArrayList registry_names() const {
        QByteArrayList names;
        Tables* t = shared_tables();
        for (qint64 n = 1; n <= t->reccount("master"); ++n) {
            t->go_registry(n);
            names << t->field("master", "filename").toByteArray();
            // The halves stay paired.
            EXPECT_EQ(t->field("master", "sync"), t->field("submaster", "sync")) << n;
        }
        return names;
    }
};

TEST_F(ZelkUseTest, PrunesConnectedLoggersAndRecordsWithoutTheirDataTable) {
    // A record stays when its data table exists with the extension its is_dds flag calls for, .dds
    // or .dbf, and its name does not begin with Connected Logger. Flow2 is flagged as dds but has
    // just a .dbf, so it goes; Disconnected Logger begins differently and stays.
    const struct {
        const char* filename;
        bool is_dds;
        const char* file; // the data table laid down, or nullptr
        bool kept;
    } cases[] = {
        {"Gone", false, nullptr, false},
        {"Connected Logger", false, "Connected Logger.dbf", false},
        {"Connected Logger 0001234", false, "Connected Logger 0001234.dbf", false},
        {"Disconnected Logger", false, "Disconnected Logger.dbf", true},
        {"Flow", true, "Flow.dds", true},
        {"Flow2", true, "Flow2.dbf", false},
        {"joins/flow3", true, "Joins/Flow3.dds", true}, // saved in a folder under dbf
        {"Plain", false, "Plain.dds", false},
        {"Site 3", false, "SITE 3.DBF", true}, // letter case differs from a Windows registry
    };
    QByteArrayList expected;
    for (const auto& c : cases) {
        add_dataset(c.filename, c.is_dds);
        if (c.file) make_data_table(c.file);
        if (c.kept) expected << c.filename;
    }
    ASSERT_TRUE(start());
    EXPECT_EQ(registry_names(), expected);
    EXPECT_TRUE(QFileInfo::exists(dbf_folder("Connected Logger.dbf"))); // tables never deleted
    // The path comes back in the spelling found on disk, not the one in the registry, so it also
    // opens where file names are case-sensitive.
    EXPECT_EQ(dataset_table_path("Site 3", false), dbf_folder("SITE 3.DBF"));
    EXPECT_EQ(dataset_table_path("joins/flow3", true), dbf_folder("Joins/Flow3.dds"));
}

TEST_F(ZelkUseTest, ARegistryOfMissingTablesBecomesTheSingleEmptyRecord) {
    add_dataset("Lost 1");
    add_dataset("Lost 2", true, true);
    ASSERT_TRUE(start());
    // Both records go for want of a data table, and the registry ends with one active record named
    // Empty in master and its partner in submaster rather than with none.
    EXPECT_EQ(registry_names(), QByteArrayList{"Empty"});
    EXPECT_TRUE(app_->tables().field("master", "active").toBool());
    EXPECT_EQ(app_->tables().reccount("submaster"), 1);
    EXPECT_EQ(shared_tables()->selected(), "master");
}

TEST_F(ZelkUseTest, SurplusSubmasterRecordsGo) {
    for (int n = 1; n <= 10; ++n) {
        const QByteArray name = "Set " + QByteArray::number(n);
        add_dataset(name);
        make_data_table(name + ".dbf");
    }
    // Written directly to submaster, so that it holds 12 records against 10 in master; the table
    // is closed before start() opens it again.
    dbf::Table s;
    ASSERT_TRUE(s.open(system("submaster.dbf")));
    for (int n = 11; n <= 12; ++n) {
        s.append_blank();
        s.replace("sync", dbf::Value("surplus"));
    }
    s.close();
    ASSERT_TRUE(start());
    EXPECT_EQ(app_->tables().reccount("master"), 10);
    EXPECT_EQ(app_->tables().reccount("submaster"), 10);
    EXPECT_EQ(registry_names().size(), 10);
}

TEST_F(ZelkUseTest, OpensEveryTableOfTheListAndNamesTheMissingOnes) {
    QFile::remove(program("probes.dbf"));
    QFile::remove(system("yspan.dbf"));
    // Scratch files left in the program folder go last, with that folder current.
    write_file(program("left.tmp"), "");
    ASSERT_TRUE(start());
    Tables* t = shared_tables();
    for (const SharedTable& s : shared_table_list()) {
        const bool missing = QByteArray(s.alias) == "probes" || QByteArray(s.alias) == "yspan";
        EXPECT_EQ(t->is_open(s.alias), !missing) << s.alias;
    }
    // Both missing names are gathered in one message instead of one box per table.
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("probes.dbf"));
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("yspan.dbf"));
    EXPECT_FALSE(QFileInfo::exists(program("left.tmp")));
    EXPECT_EQ(QDir::currentPath() + "/", publics().folder_exe);
}

TEST_F(ZelkUseTest, AProgramFolderInstalledReadOnlyStartsWithItsCataloguesReadWhereTheyLie) {
    // Copies in place of the links, so that the lock reaches the catalogues themselves.
    for (const QFileInfo& entry : QDir(program("")).entryInfoList({"*.dbf"}, QDir::Files)) {
        const QString target = entry.symLinkTarget();
        ASSERT_TRUE(QFile::remove(entry.absoluteFilePath()));
        ASSERT_TRUE(QFile::copy(target, entry.absoluteFilePath()));
    }
    const ReadOnlyFolder locked(program(""), ReadOnlyFolder::Files::ReadOnly);
    ASSERT_TRUE(start());
    EXPECT_TRUE(dialogs_.boxes.empty());
    Tables* t = shared_tables();
    for (const SharedTable& s : shared_table_list()) {
        ASSERT_TRUE(t->is_open(s.alias)) << s.alias;
        // Tables marked system stay writable; the others, read from the locked folder, are opened
        // read-only.
        EXPECT_EQ(t->table(s.alias)->read_only(), !s.system) << s.alias;
    }
}

// The first start after an update, with and without the copies of the previous exit.
TEST_F(ZelkUseTest, FirstStartAfterAnUpdateRestoresTheLastCopiesByFieldName) {
    add_dataset("Kept", false, true);
    make_data_table("Kept.dbf");
    // 2 differs from the shipped value 1, so finding it after the start proves that options was
    // restored.
    set_option("dateformat", dbf::Value(2));
    for (const char* name : kLastCopyTables) {
        QString why;
        ASSERT_TRUE(write_last_copy(name, &why)) << why.toStdString();
    }
    // A phone book copy of an older structure: one field fewer, one field more.
    dbf::Table old;
    // Replaces the copy written just above. Restoring goes by field name: NAME is carried over,
    // OLDFIELD has no place to go and is dropped, and number, which the copy lacks, stays blank.
    ASSERT_TRUE(old.create(last_copy_path("phonebook"),
                           {dbf::character_field("NAME", 60), dbf::character_field("OLDFIELD", 5)},
                           dbf::TableForm::FoxPro2));
    old.append_blank();
    old.replace("name", dbf::Value("Depot"));
    old.replace("oldfield", dbf::Value("gone"));
    old.close();
    // The update lays down new tables.
    for (const QString name : {"master", "submaster", "options"}) {
        ASSERT_TRUE(QFile::remove(system(name + ".dbf")));
        ASSERT_TRUE(
            QFile::copy(program("templates/system/" + name + ".dbf"), system(name + ".dbf")));
        // QFile::copy hands on the permissions of its source, so write access is set explicitly in
        // case the template is read-only.
        QFile(system(name + ".dbf")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(column(system("master.dbf"), "filename").isEmpty());
    // The script writes its mark into the working folder, so the check below also shows that it
    // ran in the program folder.
    write_file(program("fixsmtp.sh"), "echo ran > \"$PWD/fixsmtp.ran\"\n");

    ASSERT_TRUE(start());
    EXPECT_EQ(registry_names(), QByteArrayList{"Kept"});
    TableAccess& t = app_->tables();
    EXPECT_EQ(t.field("options", "dateformat").toDouble(), 2.0);
    EXPECT_FALSE(t.field("options", "new").toBool());
    EXPECT_EQ(column(system("phonebook.dbf"), "name"), QByteArrayList{"Depot"});
    EXPECT_EQ(column(system("phonebook.dbf"), "number"), QByteArrayList{""});
    EXPECT_TRUE(QFileInfo::exists(program("fixsmtp.ran")));
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(ZelkUseTest, FirstStartWithoutCopiesKeepsTheShippedTables) {
    // Marks a first start with no last copies present: the shipped tables have to stay, and the
    // flag has to be cleared both in the open table and in the file.
    set_option("new", dbf::Value(true));
    write_file(system("palm.dbf"), "scratch");
    ASSERT_TRUE(start());
    EXPECT_FALSE(QFileInfo::exists(system("palm.dbf")));
    EXPECT_FALSE(app_->tables().field("options", "new").toBool());
    EXPECT_FALSE(column(system("options.dbf"), "new").contains("T"));
    EXPECT_EQ(registry_names(), QByteArrayList{"Empty"});
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(ZelkUseTest, AnUnreadableCopyIsKeptAsideAndTheTableStaysAsShipped) {
    set_option("new", dbf::Value(true));
    // An unreadable copy is renamed with .bad rather than deleted, and one message names it; the
    // start still goes on with the shipped task table.
    write_file(last_copy_path("task"), "broken");
    ASSERT_TRUE(start());
    EXPECT_FALSE(QFileInfo::exists(last_copy_path("task")));
    EXPECT_EQ(read_file(last_copy_path("task") + ".bad"), "broken");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("task.last"));
    EXPECT_TRUE(app_->tables().is_open("task"));
}

TEST_F(ZelkUseTest, ADamagedRegistryIsOfferedItsCopyAndKeptBeside) {
    add_dataset("Saved");
    make_data_table("Saved.dbf");
    for (const char* name : {"master", "submaster"}) {
        QString why;
        ASSERT_TRUE(write_last_copy(name, &why)) << why.toStdString();
    }
    // 40 bytes reach past the 32-byte DBF header into the first field description, so the table
    // cannot be opened.
    const QByteArray damaged = read_file(system("master.dbf")).left(40);
    write_file(system("master.dbf"), damaged);

    // No: the program ends and nothing is touched.
    dialogs_.answers = {Answer::No};
    EXPECT_FALSE(start());
    EXPECT_EQ(read_file(system("master.dbf")), damaged);
    EXPECT_EQ(dialogs_.boxes.size(), 2u); // the offer, then why the program ends
    EXPECT_EQ(dialogs_.boxes[0].buttons, Buttons::YesNo);

    // Yes: the registry comes back from its copies; the damaged file is kept.
    dialogs_.boxes.clear();
    ASSERT_TRUE(start());
    EXPECT_EQ(registry_names(), QByteArrayList{"Saved"});
    EXPECT_EQ(read_file(system("master.dbf.damaged")), damaged);
    // Submaster was intact, yet it is replaced as well so that both halves come from copies that
    // belong together; the old one is kept under .replaced instead of .damaged.
    EXPECT_TRUE(QFileInfo::exists(system("submaster.dbf.replaced")));
}

TEST_F(ZelkUseTest, ADamagedRegistryWithoutCopiesMayStartEmpty) {
    write_file(system("submaster.dbf"), "damaged");
    ASSERT_TRUE(start());
    ASSERT_GE(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("no readable copy"));
    EXPECT_EQ(registry_names(), QByteArrayList{"Empty"});
    EXPECT_EQ(read_file(system("submaster.dbf.damaged")), "damaged");
}

TEST_F(ZelkUseTest, TheMainWindowOpensTheActiveDatasetOnlyWithSeveralRecords) {
    add_dataset("Only");
    make_data_table("Only.dbf");
    ASSERT_TRUE(start());
    // A lone record counts as success although nothing is opened under the alias active.
    EXPECT_TRUE(open_active_table());
    EXPECT_FALSE(app_->tables().is_open("active"));

    add_dataset("Derived", true);
    make_data_table("Derived.dds");
    ASSERT_TRUE(start());
    // With two records the last one is opened; it is a dds dataset, so the path ends in .dds.
    ASSERT_TRUE(open_active_table());
    Tables* t = shared_tables();
    EXPECT_EQ(t->table("active")->path(), dbf_folder("Derived.dds"));
    EXPECT_TRUE(t->field("master", "active").toBool()); // the last record, flagged
    EXPECT_EQ(t->recno("master"), 2);
    EXPECT_EQ(QDir::currentPath() + "/", publics().folder_exe);
}

} // namespace
} // namespace zelk::test
