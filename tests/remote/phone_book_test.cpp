// The phone book table: name order without an index, blank entries first, deletion by mark,
// the dial's number lookup, the preset texts, and the table made when it is missing.
#include "app/publics.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "remote/phone_book.h"
#include "store_fixture.h"

#include <QFile>

namespace zelk::test {
namespace {

// Fixture for tests that write entries through the phonebook functions and read them back the same
// way, so the order seen is the one the listing gives.
class PhoneBookTest : public StoreTest {
  protected:
    // Returns the number phonebook_new() gave, which later calls use to reach this entry. The
    // entry exists before its fields are set, so the three writes must come after it.
    qint64 add(const QByteArray& name, const QByteArray& number, const QByteArray& before = {}) {
        const qint64 r = phonebook_new();
        phonebook_set(r, PhoneField::Name, name);
        phonebook_set(r, PhoneField::Number, number);
        phonebook_set(r, PhoneField::BeforeAtdt, before);
        return r;
    }
    QByteArrayList names() {
        QByteArrayList out;
        for (const PhoneEntry& e : phonebook_entries())
            out << e.name;
        return out;
    }
};

TEST_F(PhoneBookTest, ListsAreInNameOrderWithBlankEntriesFirst) {
    add("Zeta Bore", "555");
    add("Alpha Creek", "111");
    // No field is set here, so the name stays empty and sorts ahead of "Alpha Creek" although the
    // entry was added third.
    const qint64 blank = phonebook_new();
    add("Mid Tank", "333");
    EXPECT_EQ(names(), (QByteArrayList{"", "Alpha Creek", "Mid Tank", "Zeta Bore"}));
    // Numbers follow the order of adding, so blank + 1 is "Mid Tank", the newest entry. It stays
    // current even though names() has just walked the list.
    EXPECT_EQ(phonebook_current(), blank + 1);

    ASSERT_TRUE(phonebook_delete(blank));
    EXPECT_EQ(names(), (QByteArrayList{"Alpha Creek", "Mid Tank", "Zeta Bore"}));
    EXPECT_FALSE(phonebook_entry(blank));
    // A caller that kept the number of a deleted entry can neither read it nor bring it back by
    // writing to it.
    EXPECT_FALSE(phonebook_set(blank, PhoneField::Name, "back"));
}

TEST_F(PhoneBookTest, TheDialLookupTakesTheFirstEntryInRecordOrder) {
    // "B" goes in before "A" so that record order and name order disagree; a lookup by name would
    // answer ATX2.
    add("B", "0755512", "ATX1");
    add("A", "07555", "ATX2");
    EXPECT_EQ(dial_entry("0755")->b4_atdt, "ATX1"); // the beginning of a number will do
    // The blanks are dropped first. 0755512 also begins with 07555, so the earlier record wins
    // over the exact match in the second.
    EXPECT_EQ(dial_entry(" 07555 ")->b4_atdt, "ATX1");
    EXPECT_FALSE(dial_entry("0756"));
    // An empty text is the beginning of any number, so the first record answers.
    EXPECT_EQ(dial_entry("")->b4_atdt, "ATX1");

    // During a task run the numbers are compared whole.
    s().publics().this_is_a_revo_op = true;
    EXPECT_FALSE(dial_entry("0755"));
    EXPECT_EQ(dial_entry("07555")->b4_atdt, "ATX2");
    // Compared whole, an empty number matches only an entry whose own number is blank, and none
    // exists until the next add.
    EXPECT_FALSE(dial_entry(""));
    add("Blank number", "", "ATX3");
    EXPECT_EQ(dial_entry("")->b4_atdt, "ATX3");
}

TEST_F(PhoneBookTest, PresetsAndTexts) {
    EXPECT_EQ(with_carriage_return("  AT&F  "), "AT&F\r");
    // The trim takes blanks but not a carriage return, so a second call appends another one. Apply
    // it once to a text.
    EXPECT_EQ(with_carriage_return(with_carriage_return("AT&F")), "AT&F\r\r");
    EXPECT_EQ(trim_blanks(" \rx\r "), "\rx\r");
    const qint64 r = add("  North Bore ", " 1234 ", kPresetV32);
    const PhoneEntry e = *phonebook_entry(r);
    EXPECT_EQ(e.b4_atdt, "AT+ms=V32b,0\r"); // the carriage return is kept in the table
    EXPECT_EQ(delete_question(e), "Do you wish to delete \r\rNorth Bore 1234\r\rYes to Delete");
    // Only the leading blank survives: 5 characters and 15 of padding make the 20 of the field.
    EXPECT_EQ(stored_number(e), " 1234" + QByteArray(15, ' '));
    EXPECT_EQ(stored_number(e).size(), kPhoneNumberWidth);
    // Texts are cut to their fields.
    phonebook_set(r, PhoneField::Number, QByteArray(30, '9'));
    EXPECT_EQ(phonebook_entry(r)->number, QByteArray(kPhoneNumberWidth, '9'));
}

TEST_F(PhoneBookTest, AMissingTableIsMadeInTheSystemFolder) {
    Tables& t = s().tables();
    // The table is closed before its file is removed, so that phonebook_table() has to go back to
    // the disk.
    ASSERT_TRUE(t.close("phonebook"));
    const QString path = s().publics().folder_system + "phonebook.dbf";
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_NE(phonebook_table(), nullptr);
    EXPECT_TRUE(QFile::exists(path));
    add("New", "1");
    EXPECT_EQ(names(), QByteArrayList{"New"});
    dbf::Table* table = t.table("phonebook");
    ASSERT_NE(table, nullptr);
    QByteArrayList fields;
    for (const dbf::FieldDef& f : table->fields())
        fields << f.name.toLower() + QByteArray::number(f.length);
    // Each text is a field's name followed by its width, so a changed width fails here as well as
    // a changed order.
    EXPECT_EQ(fields, (QByteArrayList{"name60", "number20", "b4_atdt30", "aft_discon30"}));
}

} // namespace
} // namespace zelk::test
