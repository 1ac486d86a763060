// The USER-mode phone book editor's stepping over the `phonebook` table: name order, the ends
// that hold, a new entry in an empty book, and a deletion that stays shown until the next step.
#include "app/dialogs.h"
#include "remote/phone_book.h"
#include "store_fixture.h"
#include "usermode/user_phonebook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class UserPhonebookTest : public ::testing::Test {
  protected:
    qint64 add(const QByteArray& name, const QByteArray& number) {
        const qint64 recno = phonebook_new();
        phonebook_set(recno, PhoneField::Name, name);
        phonebook_set(recno, PhoneField::Number, number);
        return recno;
    }
    QByteArray shown(const PhonebookCursor& c) {
        const auto e = phonebook_entry(c.recno());
        return e ? e->name.trimmed() : QByteArray();
    }
    QByteArrayList names() {
        QByteArrayList out;
        for (const PhoneEntry& e : phonebook_entries())
            out << e.name.trimmed();
        return out;
    }

    QTemporaryDir root_;
    StoreApp s_{root_.path()};
};

TEST_F(UserPhonebookTest, NewInAnEmptyBookMakesItsFirstEntry) {
    PhonebookCursor c;
    EXPECT_EQ(c.recno(), 0);
    c.next();
    c.previous();
    EXPECT_EQ(c.recno(), 0);
    c.add();
    ASSERT_NE(c.recno(), 0);
    EXPECT_EQ(phonebook_entries().size(), 1u);
    EXPECT_EQ(phonebook_current(), c.recno());
}

TEST_F(UserPhonebookTest, StepsInNameOrderAndHoldsAtBothEnds) {
    add("Bridge", "222");
    const qint64 weir = add("Weir", "333");
    add("Anchor", "111");
    phonebook_go(weir); // the row chosen in the connection page's list
    PhonebookCursor c;
    EXPECT_EQ(shown(c), "Weir");
    c.next();
    EXPECT_EQ(shown(c), "Weir");
    c.previous();
    EXPECT_EQ(shown(c), "Bridge");
    c.previous();
    c.previous();
    EXPECT_EQ(shown(c), "Anchor");
    EXPECT_EQ(phonebook_current(), c.recno());

    // New goes after the last entry; a name typed moves it into its place.
    c.add();
    phonebook_set(c.recno(), PhoneField::Name, "Lock");
    c.previous();
    EXPECT_EQ(shown(c), "Bridge");
}

TEST_F(UserPhonebookTest, ADeletedEntryStaysShownAndTheStepsGoOnAroundIt) {
    add("Anchor", "111");
    const qint64 bridge = add("Bridge", "222");
    add("Weir", "333");
    phonebook_go(bridge);
    PhonebookCursor c;

    s_.dialogs.answers = {Answer::No};
    EXPECT_FALSE(c.remove());
    EXPECT_EQ(names(), (QByteArrayList{"Anchor", "Bridge", "Weir"}));

    s_.dialogs.answers = {Answer::Yes};
    EXPECT_TRUE(c.remove());
    EXPECT_EQ(s_.dialogs.titles().last(), kDeleteTitle);
    EXPECT_EQ(c.recno(), bridge);
    EXPECT_EQ(names(), (QByteArrayList{"Anchor", "Weir"}));
    c.next();
    EXPECT_EQ(shown(c), "Weir");
    c.previous();
    EXPECT_EQ(shown(c), "Anchor");
}

} // namespace
} // namespace zelk::test
