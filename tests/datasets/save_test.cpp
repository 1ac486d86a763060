// Saving: the default name, the three files and the registry copy, versions that never
// overwrite, the empty download, and the interactive save.
#include "app/publics.h"
#include "datasets/dataset_files.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "link/dataset_procedures.h"
#include "read_only_folder.h"
#include "store_fixture.h"

#include <QDir>

#include <optional>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class SaveTest : public StoreTest {
  protected:
    void option(const char* name, const QVariant& value) {
        s().app().tables().go("options", 1);
        ASSERT_TRUE(s().app().tables().replace("options", name, value)) << name;
    }
    QByteArray field(const char* name) { return s().master().get(name).text(); }
};

TEST_F(SaveTest, DefaultNameFromTheOptionsParts) {
    s().connect_and_download(1, 3);
    s().tables().go_registry(s().active_record());
    s().master().replace("user", dbf::Value(QByteArray("North bore hole 7")));
    s().master().replace("lastprog", dbf::Value(QDateTime(QDate(2024, 3, 1), QTime(10, 0))));
    struct Case {
        const char* nametxt;
        bool type, sn, trip, date, id;
        int dateformat;
        const char* name;
    } cases[] = {
        {"", false, false, false, false, false, 1, "0001234_1"},
        {"  Farm ", false, false, false, false, false, 1, "Farm"},
        {"", true, true, true, false, false, 1, "ZN-5_Sn0001234_Trip1"},
        {"Farm", false, false, false, true, false, 1, "Farm_Date1_3_2024"},
        {"", false, false, false, true, false, 2, "Date3_1_2024"},
        {"", false, false, true, false, true, 1, "Trip1_North bore"},
    };
    for (const Case& c : cases) {
        option("nametxt", QByteArray(c.nametxt));
        option("nametype", c.type);
        option("namesn", c.sn);
        option("nametrip", c.trip);
        option("namedate", c.date);
        option("nameid", c.id);
        option("dateformat", double(c.dateformat));
        s().tables().go_registry(s().active_record());
        EXPECT_EQ(default_dataset_name(), c.name);
    }
    // The logger pads its ID with zero bytes: none of them reaches the name.
    s().master().replace("user", dbf::Value(QByteArray("Shed 4\0\0\0\0\0\0", 12)));
    EXPECT_EQ(default_dataset_name(), "Trip1_Shed 4");
}

TEST_F(SaveTest, ASaveWritesTheImageTheCopyAndTheDatasetFile) {
    s().connect_and_download(1, 40);
    const StoreApp::Rows rows = s().active_rows();
    ASSERT_TRUE(saveas("DefaultFileName"));
    EXPECT_EQ(s().publics().errormessage, "Save Successful");
    EXPECT_EQ(files_in(s().log()), QStringList{"Zn-5_sn0001234_trip1.log"});
    EXPECT_TRUE(files_in(s().dbf()).contains("Zn-5_sn0001234_trip1.dbf"));
    EXPECT_EQ(files_in(s().data()), QStringList{"ZN-5_SN0001234_Trip1.Zelk7DS"});
    EXPECT_EQ(s().names(), (QByteArrayList{"Connected Logger", "Zn-5_sn0001234_trip1"}));
    // The dataset shown is still the connected logger's.
    EXPECT_EQ(s().active_name(), "Connected Logger");
    EXPECT_TRUE(s().master().get("live").logical());
    // The copy: every field but the flags, the name and the key.
    s().tables().go_registry(2);
    EXPECT_FALSE(s().master().get("active").logical());
    EXPECT_FALSE(s().master().get("live").logical());
    EXPECT_EQ(field("serialnum"), "0001234");
    EXPECT_EQ(field("ch1long"), "Air Temp");
    EXPECT_EQ(s().master().get("modes").text(), [&] {
        s().tables().go_registry(1);
        return s().master().get("modes").text();
    }());
    s().tables().go_registry(2);
    EXPECT_NE(field("sync"), QByteArray());
    EXPECT_EQ(s().submaster().get("sync").text(), field("sync"));
    dbf::Table copy;
    ASSERT_TRUE(copy.open(s().dbf("Zn-5_sn0001234_trip1.dbf"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(StoreApp::rows_of(copy), rows);
}

TEST_F(SaveTest, TheRangeDownloadsSaveWritesTheDatasetFileThroughTheStore) {
    s().connect_and_download(1, 40);
    ASSERT_TRUE(make_Zelk7DS()) << s().publics().errormessage.data();
    EXPECT_EQ(files_in(s().data()).size(), 1);
}

TEST_F(SaveTest, TwoSavesOfOneTripKeepBothImagesAndOneDatasetFile) {
    s().connect_and_download(1, 40);
    ASSERT_TRUE(saveas("DefaultFileName"));
    const QByteArray first_log = read_bytes(s().log("Zn-5_sn0001234_trip1.log"));
    const QByteArray first_dbf = read_bytes(s().dbf("Zn-5_sn0001234_trip1.dbf"));
    // More samples since: the same trip saved again.
    s().connect_and_download(1, 90);
    const StoreApp::Rows second = s().active_rows();
    ASSERT_TRUE(saveas("DefaultFileName"));
    EXPECT_EQ(files_in(s().log()),
              (QStringList{"Zn-5_sn0001234_trip1.log", "Zn-5_sn0001234_trip1_ver_2.log"}));
    EXPECT_EQ(read_bytes(s().log("Zn-5_sn0001234_trip1.log")), first_log);
    EXPECT_EQ(read_bytes(s().dbf("Zn-5_sn0001234_trip1.dbf")), first_dbf);
    EXPECT_TRUE(s().names().contains("Zn-5_sn0001234_trip1"));
    EXPECT_TRUE(s().names().contains("Zn-5_sn0001234_trip1_ver_2"));
    // One Zelk7DS file for the trip, holding the later save.
    EXPECT_EQ(files_in(s().data()), QStringList{"ZN-5_SN0001234_Trip1.Zelk7DS"});
    ASSERT_TRUE(open_dataset(s().data("ZN-5_SN0001234_Trip1.Zelk7DS")));
    EXPECT_EQ(s().active_rows(), second);
    // A third save, after the files of the first were renamed in another letter case: the
    // versions still see them.
    QFile::rename(s().log("Zn-5_sn0001234_trip1_ver_2.log"),
                  s().log("ZN-5_SN0001234_TRIP1_VER_2.LOG"));
    QFile::remove(s().dbf("Zn-5_sn0001234_trip1_ver_2.dbf")); // only the image tells now
    s().connect_and_download(1, 90);
    ASSERT_TRUE(saveas("DefaultFileName"));
    EXPECT_TRUE(files_in(s().log()).contains("Zn-5_sn0001234_trip1_ver_3.log"));
    EXPECT_EQ(files_in(s().data()), QStringList{"ZN-5_SN0001234_Trip1.Zelk7DS"});
}

// Files an earlier version wrote ("_Sn", "_Ver_2") keep opening, and the trip's file, in
// whatever letter case it was written, is the one the next save replaces.
TEST_F(SaveTest, EarlierDatasetFilesKeepOpeningAndTheTripKeepsOneFile) {
    s().connect_and_download(1, 40);
    ASSERT_TRUE(saveas("DefaultFileName"));
    const QByteArray written = read_bytes(s().data("ZN-5_SN0001234_Trip1.Zelk7DS"));
    QFile::rename(s().data("ZN-5_SN0001234_Trip1.Zelk7DS"),
                  s().data("ZN-5_Sn0001234_Trip1.Zelk7DS"));
    write_bytes(s().data("ZN-5_Sn0001234_Trip1_Ver_2.Zelk7DS"), written);
    for (const char* name : {"ZN-5_Sn0001234_Trip1.Zelk7DS", "ZN-5_Sn0001234_Trip1_Ver_2.Zelk7DS"})
        EXPECT_TRUE(open_dataset(s().data(name))) << name;
    s().connect_and_download(1, 60);
    ASSERT_TRUE(saveas("DefaultFileName"));
    EXPECT_EQ(files_in(s().data()),
              (QStringList{"ZN-5_Sn0001234_Trip1.Zelk7DS", "ZN-5_Sn0001234_Trip1_Ver_2.Zelk7DS"}));
    EXPECT_NE(read_bytes(s().data("ZN-5_Sn0001234_Trip1.Zelk7DS")), written);
}

TEST_F(SaveTest, NothingDownloadedIsNothingToSave) {
    s().connect_and_download(1, 1);
    s().active()->zap();
    ASSERT_TRUE(saveas("DefaultFileName"));
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text, QByteArray(15, ' ') + "No Data to Save!\r\rNo Data has "
                                                               "been Downloaded from the logger.");
    EXPECT_EQ(s().display.boxes[0].title, "Save Dataset");
    EXPECT_TRUE(files_in(s().log()).isEmpty());
    // Under the task engine: no box, the task step fails.
    s().publics().this_is_a_revo_op = true;
    ASSERT_TRUE(saveas("DefaultFileName"));
    EXPECT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().publics().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"});
}

TEST_F(SaveTest, AnImageThatCannotBeWrittenStopsTheSaveBeforeTheRegistry) {
    s().connect_and_download(1, 10);
    QDir(s().log()).removeRecursively();
    write_bytes(s().log().chopped(1), "a file where the log folder was");
    EXPECT_FALSE(saveas("DefaultFileName"));
    EXPECT_TRUE(s().publics().errormessage.startsWith("Could not access file: "));
    EXPECT_TRUE(s().publics().errormessage.endsWith("Zn-5_sn0001234_trip1.log"));
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"});
    EXPECT_TRUE(files_in(s().data()).filter("Zelk7DS").isEmpty());
}

// The Save button proposes the default dataset name; a stray Zelk7DS file of a later version
// (left by an earlier program) moves no version on, since only the image and the table have one.
TEST_F(SaveTest, TheSaveButtonProposesTheDefaultNameAndOnlyImagesAndTablesHaveVersions) {
    s().connect_and_download(1, 10);
    ASSERT_TRUE(saveas("DefaultFileName"));
    ASSERT_TRUE(new_zelk7_save()); // cancelled
    ASSERT_EQ(s().requests.size(), 1u);
    EXPECT_EQ(s().requests[0].default_name, "ZN-5_Sn0001234_Trip1.Zelk7DS");

    write_bytes(s().data("ZN-5_SN0001234_Trip1_Ver_3.Zelk7DS"), "left by an earlier program");
    ASSERT_TRUE(saveas("DefaultFileName"));
    const Publics& p = s().publics();
    EXPECT_EQ(QFileInfo(p.full_log_file_name).fileName(), "Zn-5_sn0001234_trip1_ver_2.log");
    EXPECT_EQ(QFileInfo(p.full_dbf_file_name).fileName(), "Zn-5_sn0001234_trip1_ver_2.dbf");
    EXPECT_EQ(QFileInfo(p.full_data_file_name).fileName(), "ZN-5_SN0001234_Trip1.Zelk7DS");
}

TEST_F(SaveTest, InteractiveSaveNamesEverythingAfterTheChosenFile) {
    s().connect_and_download(1, 10);
    // Cancelled: nothing written.
    ASSERT_TRUE(new_zelk7_save());
    EXPECT_EQ(s().publics().errormessage, "Save Canceled");
    ASSERT_EQ(s().requests.size(), 1u);
    EXPECT_TRUE(s().requests[0].save);
    EXPECT_EQ(s().requests[0].prompt, "File Name:");
    EXPECT_EQ(s().requests[0].default_name, "ZN-5_Sn0001234_Trip1.Zelk7DS");
    EXPECT_TRUE(files_in(s().log()).isEmpty());

    QDir().mkpath(s().data("Mine"));
    s().chosen = {s().data("Mine/Site West.Zelk7DS")};
    ASSERT_TRUE(new_zelk7_save());
    EXPECT_EQ(s().publics().errormessage, "Save Successful");
    EXPECT_EQ(files_in(s().log()), QStringList{"Site West.log"});
    EXPECT_TRUE(files_in(s().dbf()).contains("Site West.dbf"));
    EXPECT_EQ(files_in(s().data("Mine")), QStringList{"Site West.Zelk7DS"});
    EXPECT_TRUE(s().names().contains("Site West"));

    // The same name again, in a folder where the dialog had nothing to replace: asked first.
    s().chosen = {s().data("Site West.Zelk7DS")};
    s().dialogs.answers = {Answer::No};
    const QByteArray before = read_bytes(s().log("Site West.log"));
    ASSERT_TRUE(new_zelk7_save());
    EXPECT_EQ(s().publics().errormessage, "Save Canceled");
    EXPECT_EQ(s().dialogs.asked.size(), 1);
    EXPECT_EQ(read_bytes(s().log("Site West.log")), before);
    // Agreed: the older pair goes and its table is replaced.
    s().chosen = {s().data("Site West.Zelk7DS")};
    ASSERT_TRUE(new_zelk7_save());
    EXPECT_EQ(s().names().count("Site West"), 1);
}

// A save stopped short, by the user or by a folder that takes nothing, leaves the current
// folder where it was.
TEST_F(SaveTest, AnInteractiveSaveStoppedShortLeavesTheCurrentFolderWhereItWas) {
    s().connect_and_download(1, 10);
    ASSERT_TRUE(QDir().mkpath(s().data("Mine")));
    s().chosen = {s().data("Mine/Taken.Zelk7DS")};
    ASSERT_TRUE(new_zelk7_save());
    ASSERT_TRUE(QDir::setCurrent(s().log()));
    const QString before = QDir::currentPath();
    struct Case {
        const char* what;
        QString chosen;
        std::deque<Answer> answers;
        bool lock_system;
        bool result;
    } cases[] = {
        {"cancelled", {}, {}, false, true},
        {"not replaced", s().data("Taken.Zelk7DS"), {Answer::No}, false, true},
        {"the note cannot be written", s().data("Other.Zelk7DS"), {}, true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir::setCurrent(before));
        s().chosen.clear();
        if (!c.chosen.isEmpty()) s().chosen = {c.chosen};
        s().dialogs.answers = c.answers;
        std::optional<ReadOnlyFolder> locked;
        if (c.lock_system) locked.emplace(s().publics().folder_system);
        EXPECT_EQ(new_zelk7_save(), c.result) << c.what;
        EXPECT_EQ(QDir::currentPath(), before) << c.what;
        EXPECT_EQ(s().publics().errormessage.startsWith("Save Canceled"), c.result) << c.what;
    }
    EXPECT_EQ(s().names().count("Taken"), 1);
    EXPECT_FALSE(s().names().contains("Other"));
}

TEST_F(SaveTest, SavingADatasetUnderItsOwnNameKeepsItShown) {
    s().connect_and_download(1, 10);
    s().chosen = {s().data("Keep.Zelk7DS")};
    ASSERT_TRUE(new_zelk7_save());
    // Show the copy and save it again under its own name.
    Registry reg = *registry();
    make_only_active(reg, 2);
    setactive();
    s().chosen = {s().data("Keep.Zelk7DS")};
    ASSERT_TRUE(new_zelk7_save()) << s().publics().errormessage.data();
    EXPECT_EQ(s().names().count("Keep"), 1);
    EXPECT_EQ(s().active_name(), "Keep");
    ASSERT_NE(s().active(), nullptr);
    EXPECT_EQ(s().active()->count(), 10);
}

} // namespace
} // namespace zelk::test
