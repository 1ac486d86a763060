/*
 * Checks the registry's name rules: a later row replaces an earlier one of the same name, whatever
 * its case, in both paired tables, and a table's path shortens to a display name.
 */
#include "app/registry_names.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class RegistryNamesTest : public test::ModelTest {};

TEST_F(RegistryNamesTest, RemovedupsKeepsTheLastOfEachName) {
    const char* names[] = {"A", "B", "a", "C", "B"}; // "a" and "A" name one table
    for (int k = 0; k < 5; ++k) {
        if (k) append_pair();
        set({{"filename", names[k]}, {"sync", QByteArray::number(k + 1)}});
        ASSERT_TRUE(submaster_.replace("sync", QByteArray::number(k + 1)));
    }
    // Rows 1 and 2 are dropped for rows 3 and 5, leaving sync 3, 4, 5 at record numbers 1 to 3 in
    // both tables.
    ASSERT_TRUE(removedups(master_, submaster_));
    ASSERT_EQ(master_.reccount(), 3);
    ASSERT_EQ(submaster_.reccount(), 3);
    const struct {
        const char* name;
        const char* sync;
    } kept[] = {{"a", "3"}, {"C", "4"}, {"B", "5"}};
    for (int k = 0; k < 3; ++k) {
        master_.go(k + 1);
        submaster_.go(k + 1);
        EXPECT_EQ(master_.get("filename").text(), kept[k].name);
        EXPECT_EQ(master_.get("sync").text(), kept[k].sync);
        EXPECT_EQ(submaster_.get("sync").text(), kept[k].sync);
    }
}

TEST(ShortTableName, ProperCaseAfterTheLastSeparator) {
    EXPECT_EQ(shorttablename("c:\\zelk7\\dbf\\connected logger"), "Connected Logger");
    EXPECT_EQ(shorttablename("EMPTY"), "Empty");
    // Only the K is raised, since neither the hyphen nor the underscore starts a word.
    EXPECT_EQ(shorttablename("/data/ZELK7/dbf/kv-rx_SN12"), "Kv-rx_sn12");
    EXPECT_EQ(shorttablename(""), "");
}

} // namespace
} // namespace zelk
