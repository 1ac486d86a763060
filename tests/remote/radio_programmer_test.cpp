// The radio module programmer against the simulated module on the bench: its frames, the read
// of the 76 set-up bytes into radiomemmap, the write back, the destination change, and the
// replies of the wrong length. A set-up byte outside 0-255 is refused, never cut.
#include "app/publics.h"
#include "platform/dbf/table.h"
#include "remote/radio_programmer.h"
#include "remote_fixture.h"

namespace zelk::test {
namespace {

// The module stands alone here, with no logger behind it. The constructor reloads radiomemmap
// before each test, so the values start at 0 and a test can tell a stored byte from an untouched
// one. The programmer and the module share the modem port.
class RadioProgrammerTest : public RemoteTest {
  protected:
    RadioProgrammerTest() : radio(add_radio(radio_guard_prefix(), kModemPort, false)) {
        EXPECT_TRUE(reload_radiomemmap()) << publics().errormessage.data();
        programmer.set_port(kModemPort);
    }
    // Takes the values in row order, so index 0 is row 1 and index 75 is row 76.
    std::vector<qint64> values() {
        std::vector<qint64> out;
        for (const SetupRowValue& r : radiomemmap_rows())
            out.push_back(r.value);
        return out;
    }
    // The count is padded to ten places, as in the box: 77 becomes eight blanks and "77".
    static QByteArray length_text(const char* what, int count) {
        return QByteArray("Data Sentence Too ") + what +
               QByteArray::number(count).rightJustified(10);
    }
    // Gives an empty text when no box was shown, so the comparison fails instead of reading from
    // an empty list.
    QByteArray last_box() {
        return display().boxes.empty() ? QByteArray() : display().boxes.back().text;
    }

    sim::SimRadio& radio;
    RadioProgrammer programmer;
};

TEST_F(RadioProgrammerTest, TheReloadedTableHasTheShippedRows) {
    // The shipped table is opened directly and read only, as an independent source for the row
    // names.
    dbf::Table shipped;
    ASSERT_TRUE(
        shipped.open(app().paths().program_dir + "radiomemmap.dbf", dbf::OpenMode::ReadOnly));
    QByteArrayList shipped_names;
    shipped.scan([&](const dbf::RecordView& r) {
        shipped_names << r.value("descript").text();
        // Returning true keeps the scan going to the next record.
        return true;
    });
    QByteArrayList ours;
    for (const SetupRowValue& r : radiomemmap_rows()) {
        ours << r.descript;
        EXPECT_EQ(r.value, 0);
    }
    EXPECT_EQ(ours.size(), kRadioSetupRows);
    EXPECT_EQ(ours, shipped_names);
    // Rows count from 1 here, so 76 is the last one.
    EXPECT_EQ(radiomemmap_descript(17), "Hop1 Destination");
    EXPECT_EQ(radiomemmap_descript(76), "Hop30 Next Hop");
}

TEST_F(RadioProgrammerTest, AReadOf78BytesFillsRowsOneTo76) {
    // Falling values make neighbouring rows differ: row 1 gets 200 and row 76 gets 200 - 75 = 125.
    // A shift by one byte would show at both ends.
    QByteArray setup;
    for (int i = 0; i < kRadioSetupRows; ++i)
        setup += char(200 - i);
    radio.set_setup(setup);
    // The version travels in tenths, so 15 is shown as 1.5.
    radio.set_firmware_tenths(15);
    const auto box = programmer.read_setup();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Radio Setup");
    EXPECT_EQ(box->text, "Good Radio Setup Read\r\rCurrent Destination = " +
                             QByteArray("1").rightJustified(10) + "\r\rFirmware Version  =   1.5");
    EXPECT_EQ(display().boxes.back().icon, MessageIcon::Warning);
    const std::vector<qint64> v = values();
    ASSERT_EQ(v.size(), size_t(kRadioSetupRows));
    EXPECT_EQ(v.front(), 200); // reply byte 3
    EXPECT_EQ(v.back(), 125);  // reply byte 78
    ASSERT_EQ(radio.frames().size(), 1);
    EXPECT_EQ(radio.frames()[0].command, 1);
    EXPECT_EQ(radio.frames()[0].parameter, 128);
    EXPECT_EQ(radio.bad_frames(), 0);
    // The raw bytes are checked because the parsed frames do not show the two bytes of 255 and the
    // guard prefix that go ahead of them.
    EXPECT_TRUE(radio.received().startsWith(QByteArray(2, char(255)) + radio_guard_prefix()));
}

TEST_F(RadioProgrammerTest, AReplyOfTheWrongLengthChangesNothing) {
    // One byte under the 78 of a full reply. The nines would stand out against the zeros if part
    // of it were stored.
    radio.set_setup_answer(QByteArray(77, char(9)));
    programmer.read_setup();
    EXPECT_EQ(last_box(), length_text("Short", 77));
    EXPECT_EQ(display().boxes.back().title, "Radio Setup Read Error");
    EXPECT_EQ(values(), std::vector<qint64>(kRadioSetupRows, 0));

    radio.set_setup_answer(QByteArray(79, char(9)));
    programmer.read_setup();
    EXPECT_EQ(last_box(), length_text("Long", 79));
    EXPECT_EQ(values(), std::vector<qint64>(kRadioSetupRows, 0));

    // The RS485 kind sends nothing and so hears nothing.
    programmer.set_kind(ModuleKind::Rs485);
    // The two reads above already sent frames, so the count is taken now and must not grow.
    const qsizetype frames = radio.frames().size();
    programmer.read_setup();
    EXPECT_EQ(last_box(), length_text("Short", 0));
    EXPECT_EQ(radio.frames().size(), frames);
    EXPECT_FALSE(programmer.write_setup());
    EXPECT_FALSE(programmer.change_destination());
}

TEST_F(RadioProgrammerTest, TheDestinationChange) {
    programmer.set_destination(42);
    // A good reply is three bytes: the new address, then "OK".
    programmer.change_destination();
    EXPECT_EQ(last_box(), "Destination Address Updated OK");
    EXPECT_EQ(radio.destination(), 42);

    // The address and the "OK" are right, but the carriage return makes four bytes, and the length
    // is judged first.
    radio.set_setup_answer(QByteArray(1, char(42)) + "OK\r");
    programmer.change_destination();
    EXPECT_EQ(last_box(), length_text("Long", 4));

    // The length is right but the byte is 41, not the 42 asked for, so "OK" alone is not enough.
    radio.set_setup_answer(QByteArray(1, char(41)) + "OK");
    programmer.change_destination();
    EXPECT_EQ(last_box(), "Destination Address Update Failed");
}

TEST_F(RadioProgrammerTest, TheWriteSendsTheTableAndReadsOk) {
    // Each row gets its own value, from 101 in row 1 to 176 in row 76, so a wrong order would
    // show.
    for (int row = 1; row <= kRadioSetupRows; ++row)
        ASSERT_TRUE(set_radiomemmap_value(row, row + 100));
    programmer.write_setup();
    EXPECT_EQ(last_box(), "Radio Configeration Update OK");
    ASSERT_EQ(radio.frames().size(), 1);
    EXPECT_EQ(radio.frames()[0].command, 2);
    EXPECT_EQ(radio.frames()[0].parameter, 255);
    // The cast is needed where char is signed, since a byte of 176 would then compare as a
    // negative number.
    EXPECT_EQ(quint8(radio.setup()[0]), 101);
    EXPECT_EQ(quint8(radio.setup()[75]), 176);

    radio.set_setup_answer("O");
    programmer.write_setup();
    EXPECT_EQ(last_box(), "Radio Configeration Update Failed");
}

TEST_F(RadioProgrammerTest, ASetUpByteAbove255IsRefusedNotCut) {
    EXPECT_FALSE(set_radiomemmap_value(3, 256));
    EXPECT_FALSE(set_radiomemmap_value(3, -1));
    EXPECT_TRUE(set_radiomemmap_value(3, 255));
    // The two refused writes stored nothing and 255 is the highest value taken. Index 2 is row 3.
    EXPECT_EQ(values()[2], 255);

    // A table that holds one anyway (written by another program) is not sent.
    {
        // Writing through the table itself goes round the range check of set_radiomemmap_value.
        // The table is closed before write_setup() reads the rows.
        dbf::Table t;
        ASSERT_TRUE(t.open(publics().folder_system + "radiomemmap.dbf"));
        t.go(5);
        t.replace("value", dbf::Value(300));
        t.close();
    }
    programmer.write_setup();
    // The bad value is in row 5, yet not even the four good bytes before it go out: the rows are
    // checked before a frame is sent.
    EXPECT_TRUE(radio.frames().isEmpty());
    EXPECT_TRUE(last_box().startsWith("Set-up byte 5 (PowerDown Level) is 300"))
        << last_box().data();
}

} // namespace
} // namespace zelk::test
