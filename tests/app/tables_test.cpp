/*
 * Exercises Tables, which holds open tables under aliases, on real table files. master and
 * submaster form one registry: a relation moves submaster to the record number of master, and the
 * registry calls append to and remove from both halves together. Other tests cover the conversion
 * between Qt values and field types, and the path of a log message into its file.
 * begins_with_equal, tested first, lets a longer left side match a shorter right side.
 */
#include "app/publics.h"
#include "shell_fixture.h"

#include "app/status_message.h"
#include "app/tables.h"

namespace zelk::test {
namespace {

TEST(BeginsWithEqual, ComparesOnlyAsFarAsTheRightSideReaches) {
    // The order of the sides matters: a may be longer than b, but not the reverse unless the
    // surplus in b is blank. An empty b therefore equals anything.
    const struct {
        const char *a, *b;
        bool equal;
    } cases[] = {
        {"Connected Logger", "Connected Logger", true},
        {"Connected Logger 2", "Connected Logger", true},
        {"Connected", "Connected Logger", false},
        {"Disconnected Logger", "Connected Logger", false},
        {"anything", "", true},
        {"", "", true},
        {"abc", "abc ", true}, // a reads as blanks past its end
        {"abc", "abcd", false},
        {"abc", "ABC", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(begins_with_equal(c.a, c.b), c.equal) << c.a << " = " << c.b;
}

class TablesTest : public ShellTest {
  protected:
    TablesTest() {
        auto t = std::make_unique<Tables>();
        // The pointer is taken before the move; app_ then owns the object, so it must not be
        // deleted through tables_.
        tables_ = t.get();
        app_->set_tables(std::move(t));
    }
    // The relation joins the two aliases, so it is set after both are open. A failed ASSERT in
    // this helper leaves just the helper, and the calling test goes on.
    void open_registry() {
        ASSERT_TRUE(tables_->open("Master", system("master.dbf")))
            << tables_->error().toStdString();
        ASSERT_TRUE(tables_->open("SUBMASTER", system("submaster.dbf")));
        tables_->set_relation("master", "submaster");
    }
    Tables* tables_;
};

TEST_F(TablesTest, AliasesIgnoreCaseAndAClosedAliasReadsNothing) {
    EXPECT_EQ(shared_tables(), tables_);
    ASSERT_TRUE(tables_->open("OPTIONS", system("options.dbf")));
    EXPECT_TRUE(tables_->is_open("options"));
    EXPECT_NE(tables_->table("Options"), nullptr);
    EXPECT_EQ(tables_->field("options", "DateFormat").toDouble(), 1.0);
    EXPECT_FALSE(tables_->field("options", "nosuchfield").isValid());
    EXPECT_FALSE(tables_->open("options", system("missing.dbf")));
    EXPECT_TRUE(tables_->error().contains("missing.dbf"));
    EXPECT_FALSE(tables_->is_open("options")); // the failed open does not keep the old one
    EXPECT_EQ(tables_->table("options"), nullptr);
    EXPECT_EQ(tables_->reccount("options"), 0);
    EXPECT_FALSE(tables_->field("options", "dateformat").isValid());
}

TEST_F(TablesTest, MovingMasterMovesSubmasterByRecordNumber) {
    for (const char* name : {"one", "two", "three"})
        add_dataset(name);
    open_registry();
    ASSERT_TRUE(tables_->go("master", 3));
    EXPECT_EQ(tables_->field("submaster", "sync").toByteArray(), "three");
    // tw finds two, because a text matches a field that begins with it; the relation then takes
    // submaster to record 2 without a call of its own.
    ASSERT_TRUE(tables_->locate("master", "filename", QByteArray("tw")));
    EXPECT_EQ(tables_->recno("submaster"), 2);
    ASSERT_TRUE(tables_->go_registry(1));
    EXPECT_EQ(tables_->field("submaster", "sync").toByteArray(), "one");
    EXPECT_FALSE(tables_->locate("master", "filename", QByteArray("none")));
    EXPECT_EQ(tables_->recno("master"), 0);
    EXPECT_EQ(tables_->recno("submaster"), 0); // at the end with its parent
}

TEST_F(TablesTest, RegistryRemovalActsOnBothHalvesAndKeepsThePairsAligned) {
    for (const char* name : {"a", "b", "c", "d"})
        add_dataset(name);
    open_registry();
    // A stray mark in one half only is carried to the other before packing.
    tables_->table("submaster")->go(4);
    tables_->table("submaster")->delete_record();
    // Four records become two: b goes by the condition and d by the stray mark. The count returned
    // is 1, so it covers matches of the condition and not records already marked.
    const qint64 removed = tables_->remove_registry_if(
        [](const dbf::Table& m) { return m.get("filename").text() == "b"; });
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(tables_->reccount("master"), 2);
    EXPECT_EQ(tables_->reccount("submaster"), 2);
    for (qint64 n = 1; n <= 2; ++n) {
        ASSERT_TRUE(tables_->go_registry(n));
        EXPECT_EQ(tables_->field("master", "sync"), tables_->field("submaster", "sync"));
    }
    ASSERT_TRUE(tables_->append_registry());
    EXPECT_EQ(tables_->recno("master"), 3);
    EXPECT_EQ(tables_->recno("submaster"), 3);
}

TEST_F(TablesTest, ValuesConvertToTheFieldTypes) {
    open_registry();
    ASSERT_TRUE(tables_->append_registry());
    EXPECT_TRUE(tables_->replace("master", "filename", QString("Caf\u00e9")));
    // A QString is stored in a single-byte encoding, so the accented e becomes the one byte E9.
    EXPECT_EQ(tables_->field("master", "filename").toByteArray(), QByteArray("Caf\xe9"));
    EXPECT_TRUE(tables_->replace("master", "active", true));
    EXPECT_EQ(tables_->field("master", "active"), QVariant(true));
    EXPECT_EQ(tables_->field("master", "live"), QVariant(false)); // blank logical
    EXPECT_TRUE(tables_->replace("master", "period", 600));
    EXPECT_EQ(tables_->field("master", "period").toDouble(), 600.0);
    EXPECT_TRUE(tables_->locate("master", "period", 600.0));
    EXPECT_TRUE(tables_->locate("master", "active", true));
    EXPECT_FALSE(tables_->locate("master", "live", true));
}

TEST_F(TablesTest, StatusLogAppendsGoToTheRealTable) {
    ASSERT_TRUE(tables_->open("statuslog", system("statuslog.dbf")));
    publics().statuslog = true;
    message_display("Pinging logger");
    // Closing first makes sure that the appended record is in the file before column() reads it.
    ASSERT_TRUE(tables_->close_all());
    EXPECT_EQ(column(system("statuslog.dbf"), "message"),
              QByteArrayList{"Not Connected  Pinging logger"});
}

} // namespace
} // namespace zelk::test
