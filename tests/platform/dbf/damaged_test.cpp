// Damaged tables and memo files: refused with a reason naming the file, never read past.
#include "dbf_test_support.h"

#include <QRandomGenerator>

#include <functional>

using namespace dbf_test;

namespace {

// bad.dbf: NAME C8, N N5, NOTES M; three records with memos "memo 1" .. "memo 3".
constexpr int kHeaderLength = 32 + 3 * 32 + 1 + 263;
constexpr int kRecordLength = 1 + 8 + 5 + 4;
// The leading 1 is the deleted flag in front of the fields. The memo pointer of record 1 therefore
// sits at byte 392 + 14 = 406 of a Visual FoxPro table.
constexpr int kMemoOffset = 1 + 8 + 5;

// Builds a valid table with its memo file, closes it and keeps both as byte arrays. A test edits
// the arrays and calls save() to put them on disk; until then the files stay valid. The directory
// is removed with the fixture.
struct Fixture {
    QTemporaryDir dir;
    QString dbf, fpt;
    QByteArray table, memo;

    explicit Fixture(TableForm form = TableForm::VisualFoxPro) {
        dbf = dir.filePath("bad.dbf");
        fpt = dir.filePath("bad.fpt");
        Table t;
        EXPECT_TRUE(t.create(dbf,
                             {character_field("NAME", 8), numeric_field("N", 5),
                              typed_field("NOTES", FieldType::Memo)},
                             form));
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(t.append_rows(
                {}, std::vector<Value>{QByteArray("r"), i, "memo " + QByteArray::number(i)}));
        // Closing writes out buffered rows and the header, so the bytes read next are a complete
        // table.
        EXPECT_TRUE(t.close());
        table = read_file(dbf);
        memo = read_file(fpt);
    }
    // A null memo, not merely an empty one, stands for "no memo file". The file made by the
    // constructor has to be removed then, or open would still find it.
    void save() {
        write_file(dbf, table);
        if (!memo.isNull())
            write_file(fpt, memo);
        else
            QFile::remove(fpt);
    }
};

struct Damage {
    const char* what;
    std::function<void(Fixture&)> harm;
    const char* reason; // part of the error text
    const char* file;   // the file the error names
};

TEST(DbfDamaged, RefusedAtOpenWithTheReason) {
    // Offsets patched below: byte 0 is the version, 4 the record count, 8 the header length, 10
    // the record length. Field descriptors of 32 bytes start at 32, 64 and 96, each with its type
    // at +11 and its length at +16. A count of 0xFFFFFFFF must be reported as 4294967295, so it
    // may not pass through a signed 32-bit number, where it would be -1.
    const Damage cases[] = {
        {"empty file", [](Fixture& f) { f.table.clear(); }, "shorter than a table header",
         "bad.dbf"},
        {"short header", [](Fixture& f) { f.table.truncate(20); }, "shorter than a table header",
         "bad.dbf"},
        {"unknown version", [](Fixture& f) { f.table[0] = char(0x99); },
         "unknown table version 0x99", "bad.dbf"},
        {"field list cut off by the end of the file", [](Fixture& f) { f.table.truncate(80); },
         "runs past the end of the file", "bad.dbf"},
        {"header length past the file", [](Fixture& f) { put_le16_at(f.table, 8, 0xFFFF); },
         "runs past the end of the file", "bad.dbf"},
        {"header too short for its fields", [](Fixture& f) { put_le16_at(f.table, 8, 40); },
         "field 1 runs past the header", "bad.dbf"},
        {"field list without its end mark",
         [](Fixture& f) {
             // Byte 128 = 32 + 3 * 32 follows the last descriptor and held the end mark. With the
             // header length cut to 128 as well, the header stops there and the list runs out
             // without a mark.
             f.table[128] = 'X';
             put_le16_at(f.table, 8, 128);
         },
         "no end mark", "bad.dbf"},
        {"record length shorter than the fields", [](Fixture& f) { put_le16_at(f.table, 10, 5); },
         "record length 5 does not hold the fields", "bad.dbf"},
        {"record count larger than the file", [](Fixture& f) { put_le32_at(f.table, 4, 1000); },
         "counts 1000 records but the file holds only 3", "bad.dbf"},
        {"huge record count", [](Fixture& f) { put_le32_at(f.table, 4, 0xFFFFFFFF); },
         "counts 4294967295 records", "bad.dbf"},
        {"field of length 0", [](Fixture& f) { f.table[32 + 16] = 0; },
         "field 1 (NAME) has length 0", "bad.dbf"},
        {"memo field of odd length", [](Fixture& f) { f.table[96 + 16] = 7; },
         "field 3 (NOTES) is a memo field of length 7", "bad.dbf"},
        {"date field of odd length",
         [](Fixture& f) {
             f.table[64 + 11] = 'D';
             // N was created with length 5 already, so the change of type alone does the damage: a
             // date takes 8 characters.
             f.table[64 + 16] = 5;
         },
         "field 2 (N) of type D has length 5", "bad.dbf"},
        {"memo file missing", [](Fixture& f) { f.memo = QByteArray(); }, "memo file", "bad.fpt"},
        {"memo file shorter than its header", [](Fixture& f) { f.memo.truncate(10); },
         "shorter than its header", "bad.fpt"},
        {"memo block size 0", [](Fixture& f) { put_le16_at(f.memo, 6, 0); }, "block size of 0",
         "bad.fpt"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps one damage from adding to the next.
        Fixture f;
        c.harm(f);
        f.save();
        // Read after save(), so it holds the damaged bytes. The open below asks for write access,
        // and a refusal must still leave the file as it found it.
        const QByteArray before = read_file(f.dbf);
        Table t;
        EXPECT_FALSE(t.open(f.dbf));
        EXPECT_FALSE(t.is_open());
        EXPECT_TRUE(t.error().contains(c.reason)) << t.error().toStdString();
        EXPECT_TRUE(t.error().contains(c.file)) << t.error().toStdString();
        EXPECT_EQ(read_file(f.dbf), before);
    }
}

// These faults sit in a record or in the memo's own blocks, so open succeeds and the trouble shows
// when that memo is read. Blocks are 64 bytes: block 1 would start at byte 64, inside the 512-byte
// memo header, and block 999999 far past the end.
TEST(DbfDamaged, BrokenMemoPointersReadNullWithTheReason) {
    const Damage cases[] = {
        {"pointer past the memo file",
         [](Fixture& f) { put_le32_at(f.table, kHeaderLength + kMemoOffset, 999999); },
         "memo block 999999 lies outside the memo file", "bad.fpt"},
        {"pointer into the memo header",
         [](Fixture& f) { put_le32_at(f.table, kHeaderLength + kMemoOffset, 1); },
         "memo block 1 lies outside", "bad.fpt"},
        {"length past the end of the memo file",
         [](Fixture& f) {
             // Block number times 64 gives the block's place in the memo file. Its first four
             // bytes are the type and the next four the length, high byte first, so 0x7F at +4
             // turns the length 6 of "memo 1" into 0x7F000006, about 2 GB.
             const int block = int(le32_at(f.table, kHeaderLength + kMemoOffset));
             f.memo[block * 64 + 4] = char(0x7F);
         },
         "claims", "bad.fpt"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.harm(f);
        f.save();
        Table t;
        ASSERT_TRUE(t.open(f.dbf)) << t.error().toStdString();
        // The table stands on record 1 after opening. Null by itself would not tell damage from a
        // missing value, so the error text is checked with it.
        EXPECT_TRUE(t.get("NOTES").is_null());
        EXPECT_TRUE(t.error().contains(c.reason)) << t.error().toStdString();
        EXPECT_TRUE(t.error().contains(c.file)) << t.error().toStdString();
        EXPECT_TRUE(t.error().contains("record 1")) << t.error().toStdString();
        ASSERT_TRUE(t.go(2)); // the other records read on
        EXPECT_EQ(t.get("NOTES"), Value(QByteArray("memo 2")));
    }
    // FoxPro 2 keeps the pointer as digits.
    Fixture f(TableForm::FoxPro2);
    // This form lacks the 263 bytes that follow the end mark in a Visual FoxPro header, so records
    // start at 129 instead of 392.
    const int header_length = 32 + 3 * 32 + 1;
    // The pointer is ten characters wide here. The replacement is ten long too, which keeps the
    // record and file lengths right and leaves the letters as the only fault.
    f.table.replace(header_length + kMemoOffset, 10, "     12ab ");
    f.save();
    Table t;
    ASSERT_TRUE(t.open(f.dbf));
    EXPECT_TRUE(t.get("NOTES").is_null());
    EXPECT_TRUE(t.error().contains("not a number")) << t.error().toStdString();
}

// Every cut and a few thousand byte changes of a valid table: open either refuses or reads
// every record and memo; nothing crashes or reads outside the file.
TEST(DbfDamaged, CutsAndFlippedBytesNeverCrash) {
    Fixture good;
    // Has no expectations on values: a refused open and a full read are both fine, and the test
    // passes by getting through.
    auto try_read = [](Fixture& f) {
        f.save();
        Table t;
        if (!t.open(f.dbf, OpenMode::ReadOnly)) return;
        // A changed byte may hit a deleted flag. With deleted records hidden, that record would be
        // skipped and its fields and memo left unread.
        t.set_deleted_hidden(false);
        for (bool more = t.go_top(); more && !t.eof(); more = t.skip())
            for (int i = 0; i < t.field_count(); ++i)
                t.get(i);
    };
    Fixture f;
    // The bound is inclusive, so the last round reads the whole table: 392 + 3 * 18 + 1 = 447
    // bytes.
    for (int cut = 0; cut <= good.table.size(); ++cut) {
        f.table = good.table.left(cut);
        f.memo = good.memo;
        try_read(f);
    }
    // Seven shares no factor with the 64-byte block, so the cuts fall at shifting places within
    // the blocks.
    for (int cut = 0; cut <= good.memo.size(); cut += 7) {
        f.table = good.table;
        f.memo = good.memo.left(cut);
        try_read(f);
    }
    // The fixed seed gives the same changes on every run, so a failing round can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        f.table = good.table;
        f.memo = good.memo;
        const int changes = 1 + int(random.bounded(4));
        for (int k = 0; k < changes; ++k) {
            QByteArray& target = random.bounded(4) == 0 ? f.memo : f.table;
            // An offset in the table is folded into its first 140 bytes about half the time: 430
            // becomes 430 % 140 = 10, the low byte of the record length.
            const int at = int(random.bounded(qsizetype(target.size())));
            // Most hits on the header, where lengths and counts live.
            const int pos = &target == &f.table && random.bounded(2) ? at % 140 : at;
            target[pos] = char(random.bounded(256));
        }
        try_read(f);
    }
}

// Damage inside a field reads as a blank; well_formed tells the two apart.
TEST(DbfDamaged, AFieldTellsDamagedBytesFromBlanks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fields.dbf");
    {
        Table t;
        ASSERT_TRUE(
            t.create(path,
                     {numeric_field("N", 6, 1), typed_field("D", FieldType::Date),
                      typed_field("L", FieldType::Logical), typed_field("T", FieldType::DateTime),
                      typed_field("I", FieldType::Integer), character_field("C", 4)},
                     TableForm::VisualFoxPro));
        ASSERT_TRUE(t.append_rows({}, std::vector<Value>{12.5, QDate(2024, 3, 7), true,
                                                         QDateTime(QDate(2024, 3, 7), QTime(9, 0)),
                                                         7, QByteArray("ab")}));
        // Record 2, read by the last scan of this test.
        ASSERT_TRUE(t.append_blank());
        ASSERT_TRUE(t.close());
    }
    const QByteArray good = read_file(path);
    // The header length is stored low byte first: 232 and 1 give 232 + 256 = 488, which is 32 + 6
    // * 32 + 1 + 263.
    const int header = quint8(good[8]) | quint8(good[9]) << 8;
    const int first = header + 1; // the first record's fields, after its deleted flag
    struct Case {
        const char* what;
        // The offset counts from the first field, so it is the sum of the widths before it: T
        // follows N (6), D (8) and L (1) and starts at 15.
        int field, at;
        QByteArray bytes;
        bool well_formed;
    } cases[] = {
        {"a number", 0, 0, "  12.5", true},
        {"letters in a number", 0, 0, "  1a.5", false},
        {"a number that did not fit", 0, 0, "******", true},
        {"a date that is none", 1, 6, "20241399", false},
        {"a date of letters", 1, 6, "2024ab07", false},
        {"a logical of another letter", 2, 14, "x", false},
        {"a date-time of 0xFF bytes", 3, 15, QByteArray(8, '\xff'), false},
        {"a date-time of blanks", 3, 15, QByteArray(8, ' '), true},
        {"any integer", 4, 23, QByteArray(4, '\xff'), true},
        {"any text", 5, 27, "\x01\xfe\x7f ", true},
    };
    for (const Case& c : cases) {
        // Each case starts from the good bytes and replaces as many as it inserts, so one field is
        // touched and the others stay in place.
        QByteArray bytes = good;
        bytes.replace(first + c.at, c.bytes.size(), c.bytes);
        write_file(path, bytes);
        Table t;
        ASSERT_TRUE(t.open(path, OpenMode::ReadOnly)) << c.what;
        // Without this flag a scan that visits no record would pass unnoticed.
        bool checked = false;
        t.scan([&](const RecordView& r) {
            EXPECT_EQ(r.well_formed(c.field), c.well_formed) << c.what;
            checked = true;
            return false;
        });
        EXPECT_TRUE(checked);
    }
    // A blank record is blanks everywhere, not damage.
    write_file(path, good);
    Table t;
    ASSERT_TRUE(t.open(path, OpenMode::ReadOnly));
    t.scan(2, [&](const RecordView& r) {
        for (int f = 0; f < 6; ++f)
            EXPECT_TRUE(r.well_formed(f)) << f;
        return false;
    });
}

} // namespace
