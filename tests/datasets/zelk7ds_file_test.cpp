// The Zelk7DS file: the header byte by byte, the images it carries, opening it (twice, under a
// taken or reserved name) and refusing damaged copies without touching the registry.
#include "app/publics.h"
#include "datasets/dataset_files.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "datasets/zelk7ds_format.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace zelk::test {
namespace {

// Bytes from the hex fixture: pairs of hex digits; blanks, line ends and "#" comments ignored.
QByteArray hex_fixture(const char* name) {
    // The folder comes from the environment variable ZELK7_TEST_DATA. A missing file is reported
    // here but does not stop the caller: it gets an empty array, and its own comparison then fails
    // as well.
    QFile f(qEnvironmentVariable("ZELK7_TEST_DATA") + "/datasets/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "missing fixture " << name;
    QByteArray digits;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The text after "#" is cut before the digits are joined, since letters such as "a" or "d"
        // in a remark would otherwise be read as hex digits.
        const qsizetype hash = line.indexOf('#');
        digits += (hash < 0 ? line : line.left(hash)).simplified().replace(" ", "");
    }
    return QByteArray::fromHex(digits);
}

// A field of a DBF image as its header places it.
struct ImageField {
    int descriptor = -1; // offset of its 32-byte descriptor
    int offset = 0;      // in a record, after the deleted flag's byte
    int length = 0;
};
// Walks the 32-byte descriptors from byte 32 to the carriage return that ends them, adding up the
// field lengths. The sum starts at 1 because the deleted flag fills byte 0 of a record: after a
// first field of 10 bytes the second lies at 11. Names are compared with their case, so callers
// pass capitals. An unknown name gives descriptor -1, which must not be used as an index.
ImageField image_field(const QByteArray& image, const QByteArray& name) {
    int offset = 1;
    for (int d = 32; d + 32 <= image.size() && image[d] != '\r'; d += 32) {
        // Read as unsigned, since a length above 127 would turn negative as a signed char and move
        // every later offset.
        const int length = quint8(image[d + 16]);
        // The name fills 11 bytes padded with zeros, so it ends at the first zero byte.
        if (QByteArray(image.constData() + d, 11).split('\0').first() == name)
            return {d, offset, length};
        offset += length;
    }
    return {};
}
// Where record `recno` (from 1) of an image begins.
int record_at(const QByteArray& image, int recno) {
    const int header = quint8(image[8]) | quint8(image[9]) << 8;
    const int length = quint8(image[10]) | quint8(image[11]) << 8;
    return header + (recno - 1) * length;
}

class Zelk7dsTest : public StoreTest {
  protected:
    // A downloaded dataset of `samples` saved at 7 March 2024 13:05:08; the file's path.
    QString saved(int samples = 25) {
        s().connect_and_download(1, samples);
        // The clock is set after the download and before the save, so the time the save reads is
        // the same in every run and the header can be compared with a fixed fixture.
        static_cast<ManualClock&>(s().app().clock())
            .set_now(QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8)));
        EXPECT_TRUE(saveas("DefaultFileName")) << s().publics().errormessage.data();
        return s().publics().full_data_file_name;
    }
    // The file with its images replaced (an empty one keeps the file's own).
    static QByteArray rebuilt(const QByteArray& file, QByteArray m, QByteArray sm, QByteArray d) {
        // The layout is taken from the intact file, so `file` must be a valid one: its offsets
        // decide which bytes stand in for an image left empty.
        const Zelk7dsLayout l = check_zelk7ds(file);
        if (m.isEmpty()) m = file.mid(l.master_at, l.master_length());
        if (sm.isEmpty()) sm = file.mid(l.submaster_at, l.submaster_length());
        if (d.isEmpty()) d = file.mid(l.data_at, l.data_length());
        // The first 28 bytes are kept from the file. The header built here supplies the rest, with
        // lengths that fit the new images, so its own opening bytes, made from an empty argument,
        // are dropped. Without the new lengths a replaced image would be refused for its size and
        // its content would not be reached.
        return file.left(28) + build_zelk7ds_header({}, m.size(), sm.size(), d.size()).mid(28) + m +
               sm + d + "EOF";
    }
    // A data image of another writer: Sample a number field of 10 digits.
    QByteArray numeric_sample_image(const QByteArrayList& samples) {
        const QString path = s().app().publics.folder_temp + "numeric.dbf";
        dbf::Table t;
        EXPECT_TRUE(t.create(path,
                             {dbf::numeric_field("Sample", 10),
                              dbf::typed_field("DateTime", dbf::FieldType::DateTime),
                              dbf::numeric_field("Ch1Pnt", 10),
                              dbf::typed_field("Si1Pnt", dbf::FieldType::Double)},
                             dbf::TableForm::VisualFoxPro));
        for (qint64 n = 1; n <= samples.size(); ++n) {
            t.append_blank();
            t.replace("Sample", dbf::Value(n));
            t.replace("DateTime", dbf::Value(QDateTime(QDate(2024, 3, 7), QTime(9, 0))));
            t.replace("Ch1Pnt", dbf::Value(qint64(100 + n)));
            t.replace("Si1Pnt", dbf::Value(1.5 * double(n)));
        }
        // Closed before its bytes are read back, so that the file is complete on disk.
        EXPECT_TRUE(t.close());
        QByteArray image = read_bytes(path);
        // The damaged-copies test expects an empty temporary folder at its end, so this helper
        // must not leave its table there.
        QFile::remove(path);
        const ImageField f = image_field(image, "SAMPLE");
        // The table takes numbers, so text such as "3a7" can get into a numeric field only by
        // patching the image. Each text is padded on the left to the field's width, here seven
        // blanks and "3a7". It must not be longer than the field, or the replacement would shift
        // all bytes after it.
        for (int n = 1; n <= samples.size(); ++n)
            image.replace(record_at(image, n) + f.offset, f.length,
                          samples[n - 1].rightJustified(f.length, ' '));
        return image;
    }
};

TEST_F(Zelk7dsTest, HeaderMatchesTheFormatByteForByte) {
    const QString path = saved();
    EXPECT_TRUE(path.endsWith("/ZN-5_SN0001234_Trip1.Zelk7DS"));
    const QByteArray file = read_bytes(path);
    // 103 is the 100 header bytes compared below plus the 3 bytes of "EOF".
    ASSERT_GE(file.size(), 103);
    EXPECT_EQ(file.left(100).toHex(' '), hex_fixture("zelk7ds_header.hex").toHex(' '));

    // The lengths lead from image to image: two one-record tables, the data table, "EOF".
    const Zelk7dsLayout l = check_zelk7ds(file);
    ASSERT_EQ(l.error, Zelk7dsError::None) << l.why.toStdString();
    EXPECT_EQ(l.eof_at + 3, file.size());
    // Declared before the tables, so it is destroyed after them: they release their files before
    // the folder is removed.
    QTemporaryDir dir;
    // Cuts one image out of the file and opens it as an ordinary table. Its offset serves as the
    // file name, which keeps the three copies apart.
    const auto image = [&](qint64 at, qint64 length) {
        const QString p = dir.filePath(QString::number(at) + ".dbf");
        write_bytes(p, file.mid(at, length));
        auto t = std::make_unique<dbf::Table>();
        EXPECT_TRUE(t->open(p, dbf::OpenMode::ReadOnly)) << t->error().toStdString();
        return t;
    };
    auto m = image(l.master_at, l.master_length());
    EXPECT_EQ(m->reccount(), 1);
    EXPECT_EQ(m->get("filename").text(), "Connected Logger");
    EXPECT_EQ(m->get("serialnum").text(), "0001234");
    auto sm = image(l.submaster_at, l.submaster_length());
    EXPECT_EQ(sm->reccount(), 1);
    // The same sync value in both records is what ties the submaster record to its master record.
    EXPECT_EQ(sm->get("sync").text(), m->get("sync").text());
    auto d = image(l.data_at, l.data_length());
    EXPECT_EQ(d->reccount(), 25);
    EXPECT_EQ(d->field(0).name, "SAMPLE");
}

TEST_F(Zelk7dsTest, TheDateTextIsTwentyBytesInEitherOrder) {
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 8));
    // 10 characters of date, a blank, 8 of time and a closing blank make 20. Day and month are
    // padded with zeros, and the flag puts the day first.
    EXPECT_EQ(zelk7ds_date_text(t, true), "07/03/2024 09:05:08 ");
    EXPECT_EQ(zelk7ds_date_text(t, false), "03/07/2024 09:05:08 ");
}

TEST_F(Zelk7dsTest, OpeningTheSameFileTwiceGivesTwoDatasets) {
    const QString path = saved();
    // Taken before the restart, to be compared with the rows that come back from the file alone.
    const StoreApp::Rows rows = s().active_rows();
    // On another computer: the file alone, without the saved copy of its table.
    QFile::remove(s().dbf("Zn-5_sn0001234_trip1.dbf"));
    restart();
    ASSERT_TRUE(open_dataset(path));
    ASSERT_TRUE(open_dataset(path));
    const QByteArrayList names = s().names();
    EXPECT_TRUE(names.contains("ZN-5_SN0001234_Trip1"));
    EXPECT_TRUE(names.contains("ZN-5_SN0001234_Trip1_V2"));
    EXPECT_TRUE(QFileInfo::exists(s().dbf("ZN-5_SN0001234_Trip1.dbf")));
    EXPECT_TRUE(QFileInfo::exists(s().dbf("ZN-5_SN0001234_Trip1_V2.dbf")));
    // The second is shown: active, not live, not derived, its own table, a key of its own.
    EXPECT_EQ(s().active_name(), "ZN-5_SN0001234_Trip1_V2");
    dbf::Table& m = s().master();
    EXPECT_FALSE(m.get("live").logical());
    EXPECT_FALSE(m.get("is_dds").logical());
    EXPECT_EQ(m.get("descript").text(), "ZN-5_SN0001234_Trip1_V2");
    EXPECT_EQ(m.get("sync").text(), s().submaster().get("sync").text());
    EXPECT_EQ(s().active_rows(), rows);
    // Opening has to add to both registry tables alike, or a master record would be left without
    // its partner.
    EXPECT_EQ(m.count(), s().submaster().count());
    EXPECT_TRUE(s().display.last_status().endsWith("Load Successful"));
}

TEST_F(Zelk7dsTest, AFileNamedLikeAReservedRecordNeverBecomesOne) {
    const QString path = saved();
    // "Connected Logger" is the name in the master record of a live logger, so a dataset opened
    // under it has to get a name of its own.
    QFile::copy(path, s().data("Connected Logger.Zelk7DS"));
    restart();
    ASSERT_TRUE(open_dataset(s().data("Connected Logger.Zelk7DS")));
    EXPECT_EQ(s().active_name(), "Connected Logger_V2");
}

TEST_F(Zelk7dsTest, DamagedCopiesAreRefusedWithAMessageNamingThem) {
    const QString path = saved();
    const QByteArray file = read_bytes(path);
    const Zelk7dsLayout l = check_zelk7ds(file);
    QByteArray wrong_length = file;
    wrong_length[55] = char(quint8(wrong_length[55]) + 1); // D one byte too long
    QByteArray huge_length = file;
    huge_length[33] = char(0x7f); // L1 far beyond the file
    QByteArray bad_image = file;
    // With the low byte first these four bytes read 2,147,483,647 records, far more than the image
    // can hold, while all lengths in the file header still agree.
    bad_image.replace(l.master_at + 4, 4, QByteArray("\xff\xff\xff\x7f", 4)); // record count
    QByteArray not_ours = file;
    // Eight bytes replace eight, so nothing behind them moves and the identification is the one
    // thing that differs.
    not_ours.replace(0, 8, "Zelk6DS ");
    // Images that open as tables but hold what no reader can use.
    QByteArray q_type = file;
    const QByteArray data = file.mid(l.data_at, l.data_length());
    // Byte 11 of a descriptor holds the field's type letter.
    q_type[l.data_at + image_field(data, "SI1PNT").descriptor + 11] = 'Q';
    QByteArray no_time = file;
    // Overwrites the 8 bytes of the time in the second record; the first record stays readable, so
    // checking the first row would not be enough to find this.
    no_time.replace(l.data_at + record_at(data, 2) + image_field(data, "DATETIME").offset, 8,
                    QByteArray(8, '\xff'));
    const QByteArray master = file.mid(l.master_at, l.master_length());
    QByteArray random_record = file;
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(20240307u);
    // Begins one byte into the record and stops one byte before the image ends, leaving the
    // deleted flag and the last byte as they were. The record therefore still counts as present
    // and only its field contents are noise.
    for (int i = record_at(master, 1) + 1; i < l.master_length() - 1; ++i)
        random_record[l.master_at + i] = char(rng() & 0xff);
    QByteArray text_type = file;
    text_type[l.master_at + image_field(master, "LOGTYPE").descriptor + 11] = 'C';
    const QByteArray letters = rebuilt(file, {}, {}, numeric_sample_image({"1", "2", "3a7"}));
    // The texts separate three stages: a file without the right identification is not a dataset,
    // one whose lengths do not fit is corrupt, and one whose images cannot be used is damaged. A
    // file cut to 60 bytes keeps its identification and is corrupt; an empty one has none.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"cut.Zelk7DS", file.left(file.size() - 1000), "Data file is corrupt"},
        {"header.Zelk7DS", file.left(60), "Data file is corrupt"},
        {"length.Zelk7DS", wrong_length, "Data file is corrupt"},
        {"huge.Zelk7DS", huge_length, "Data file is corrupt"},
        {"image.Zelk7DS", bad_image, "damaged"},
        {"other.Zelk7DS", not_ours, "This is not a valid Zelk7 Data Set File"},
        {"empty.Zelk7DS", QByteArray(), "This is not a valid Zelk7 Data Set File"},
        {"type.Zelk7DS", q_type, "damaged"},
        {"time.Zelk7DS", no_time, "damaged"},
        {"random.Zelk7DS", random_record, "damaged"},
        {"logtype.Zelk7DS", text_type, "damaged"},
        {"letters.Zelk7DS", letters, "damaged"},
    };
    // Names and table files are noted once, before the loop. A case that left something behind
    // would show at its own check.
    const QByteArrayList before = s().names();
    const QStringList tables = files_in(s().dbf());
    for (const Case& c : cases) {
        write_bytes(s().data(c.name), c.bytes);
        s().display.boxes.clear();
        EXPECT_FALSE(open_dataset(s().data(c.name))) << c.name;
        // Stops the test here on a wrong count, because the first box is read next.
        ASSERT_EQ(s().display.boxes.size(), 1u) << c.name;
        const auto& box = s().display.boxes[0];
        EXPECT_TRUE(box.text.contains(c.text)) << c.name << ": " << box.text.data();
        EXPECT_TRUE(box.text.contains(c.name)) << box.text.data();
        EXPECT_EQ(box.icon, MessageIcon::Stop);
        EXPECT_EQ(s().names(), before) << c.name;
        EXPECT_EQ(files_in(s().dbf()), tables) << c.name;
    }
    EXPECT_TRUE(files_in(s().app().publics.folder_temp).isEmpty());
    // The same file with every sample number a number opens.
    write_bytes(s().data("numbers.Zelk7DS"),
                rebuilt(file, {}, {}, numeric_sample_image({"1", "2", "3"})));
    EXPECT_TRUE(open_dataset(s().data("numbers.Zelk7DS"))) << s().publics().errormessage.data();
    // The rebuilt file differs from the refused one in the text of its third sample alone, so its
    // success shows that the letters, not the rebuilding, caused that refusal.
    EXPECT_EQ(s().active_rows().sample, (std::vector<qint64>{1, 2, 3}));
}

TEST_F(Zelk7dsTest, TheOpenCommandAsksInTheDataFolder) {
    const QString path = saved();
    get_zelk7ds_and_open(); // cancelled
    ASSERT_EQ(s().requests.size(), 1u);
    EXPECT_EQ(s().requests[0].title, "Select Zelk7 Dataset to Open");
    EXPECT_EQ(s().requests[0].folder, s().data());
    // The cancelled request leaves the two names that were there; the file chosen next makes them
    // three.
    EXPECT_EQ(s().names().size(), 2);
    s().chosen = {path};
    get_zelk7ds_and_open();
    EXPECT_EQ(s().names().size(), 3);
}

} // namespace
} // namespace zelk::test
