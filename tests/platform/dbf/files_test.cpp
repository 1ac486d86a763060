// Header upkeep, buffered appends and the whole-table operations.
#include "dbf_test_support.h"

#include <QDir>

using namespace dbf_test;

namespace {

// Work files of the whole-table operations that are still in the directory. QDir::Hidden is needed
// to list names starting with a dot as well; an empty result means the operation cleaned up after
// itself.
QStringList leftovers(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList({"*.tmp", "*.memo"}, QDir::Files | QDir::Hidden);
}

// Looks NAME up by name, so it works wherever the field stands, and returns the texts in record
// order.
QList<QByteArray> names_of(Table& t) {
    QList<QByteArray> out;
    for (const Value& v : t.column(t.field_index("NAME")))
        out.append(v.text());
    return out;
}

// A table with a memo: NAME, N and NOTES ("notes of rN", empty for record 3).
void make_with_memo(Table& t, const QString& path, int rows) {
    ASSERT_TRUE(t.create(path, {character_field("NAME", 8), numeric_field("N", 5),
                                typed_field("NOTES", FieldType::Memo)}));
    for (int i = 1; i <= rows; ++i) {
        // The empty memo of record 3 must read back as empty text, not as null; several tests
        // below rely on that difference.
        const QByteArray notes = i == 3 ? QByteArray() : "notes of r" + QByteArray::number(i);
        ASSERT_TRUE(t.append_rows({}, std::vector<Value>{"r" + QByteArray::number(i), i, notes}));
    }
}

TEST(DbfFiles, AppendsAreBufferedAndFlushKeepsTheHeaderRight) {
    QTemporaryDir dir;
    const QString path = dir.filePath("buffered.dbf");
    Table t;
    ASSERT_TRUE(t.create(path, {numeric_field("N", 8)}));
    std::vector<Value> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back(i);
    // One call takes a flat list of values and cuts it into records by the number of fields. With
    // a single field, 3000 values make 3000 records.
    ASSERT_TRUE(t.append_rows({}, rows));
    // The table's own count and position include the pending rows, while the count at byte 4 of
    // the file still says 0.
    EXPECT_EQ(t.reccount(), 3000);
    EXPECT_EQ(t.recno(), 3000);
    EXPECT_EQ(le32_at(read_file(path), 4), 0u); // no header rewrite per record
    {
        Table reader; // a second reader sees only what was flushed
        ASSERT_TRUE(reader.open(path, OpenMode::ReadOnly));
        EXPECT_EQ(reader.reccount(), 0);
    }
    ASSERT_TRUE(t.flush());
    const QByteArray file = read_file(path);
    const int header_length = 32 + 32 + 1 + 263;
    EXPECT_EQ(le32_at(file, 4), 3000u);
    // A record is the deleted flag plus 8 digits, 9 bytes, and one end-of-file byte closes the
    // file: 328 + 27000 + 1 = 27329.
    EXPECT_EQ(file.size(), header_length + 3000 * 9 + 1);
    EXPECT_EQ(file.back(), '\x1A');
    const QDate today = QDate::currentDate();
    // The header stores the year as years since 1900, so 124 stands for 2024.
    EXPECT_EQ(int(uchar(file[1])) + 1900, today.year());
    EXPECT_EQ(int(uchar(file[2])), today.month());
    EXPECT_EQ(int(uchar(file[3])), today.day());
    const std::vector<double> back = t.column_numbers(0);
    ASSERT_EQ(back.size(), 3000u);
    EXPECT_EQ(back[2999], 2999.0);
}

TEST(DbfFiles, PackRemovesDeletedRecordsAndCompactsTheMemo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pack.dbf");
    Table t;
    make_with_memo(t, path, 5);
    for (int n : {2, 4}) {
        ASSERT_TRUE(t.go(n));
        ASSERT_TRUE(t.delete_record());
    }
    ASSERT_TRUE(t.go(1)); // a memo rewritten often leaves dead blocks behind
    // The text grows from 100 to 290 bytes and keeps outgrowing its place. With 64-byte blocks and
    // 8 bytes of block header, the first takes 2 blocks (108 bytes) and the last 5 (298 bytes).
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(t.replace("NOTES", QByteArray(100 + 10 * i, 'x')));
    ASSERT_TRUE(t.replace("NOTES", QByteArray("notes of r1")));
    // Flushed first, so that the size taken next is that of a fully written memo file.
    ASSERT_TRUE(t.flush());
    const qint64 memo_before = QFileInfo(t.memo_path()).size();
    ASSERT_TRUE(t.pack()) << t.error().toStdString();
    EXPECT_EQ(t.reccount(), 3);
    EXPECT_EQ(names_of(t), (QList<QByteArray>{"r1", "r3", "r5"}));
    // Reading NOTES after the pack shows that each kept record points to its own text in the
    // rewritten memo file.
    EXPECT_EQ(t.column(2),
              (QList<Value>{QByteArray("notes of r1"), QByteArray(""), QByteArray("notes of r5")}));
    EXPECT_LT(QFileInfo(t.memo_path()).size(), memo_before);
    EXPECT_TRUE(leftovers(dir).isEmpty()) << leftovers(dir).join(",").toStdString();
    ASSERT_TRUE(t.zap());
    EXPECT_EQ(t.reccount(), 0);
    // An empty table is at both ends at once.
    EXPECT_TRUE(t.eof() && t.bof());
    ASSERT_TRUE(t.close());
    EXPECT_EQ(le32_at(read_file(path), 4), 0u);
    // Only the 512-byte header of the memo file is left.
    EXPECT_EQ(QFileInfo(dir.filePath("pack.fpt")).size(), 512);
}

// Zapped in place: the same file as a zap leaves, pending appends and all; a kill between the
// header and the cut leaves an empty table whose old bytes the next rows overwrite.
TEST(DbfFiles, ZapInPlaceLeavesWhatZapLeaves) {
    QTemporaryDir dir;
    Table a, b;
    make_numbered(a, dir.filePath("a.dbf"), 40);
    make_numbered(b, dir.filePath("b.dbf"), 40);
    // Only a is flushed, so the two tables may reach their zaps with different amounts on disk.
    // The files must come out equal all the same.
    ASSERT_TRUE(a.flush());
    for (Table* t : {&a, &b})
        ASSERT_TRUE(t->append_rows({}, std::vector<Value>{QByteArray("pending"), 41}));
    ASSERT_TRUE(a.zap());
    ASSERT_TRUE(b.zap_in_place()) << b.error().toStdString();
    EXPECT_EQ(b.reccount(), 0);
    EXPECT_TRUE(b.eof() && b.bof());
    for (Table* t : {&a, &b}) {
        ASSERT_TRUE(t->append_rows({}, std::vector<Value>{QByteArray("new"), 1}));
        ASSERT_TRUE(t->close());
    }
    // Compared byte for byte after both are closed, so neither an old row nor a differing header
    // field may remain in b.
    EXPECT_EQ(read_file(dir.filePath("b.dbf")), read_file(dir.filePath("a.dbf")));
    EXPECT_TRUE(leftovers(dir).isEmpty()) << leftovers(dir).join(",").toStdString();

    // Killed after the header was written: the old records are still in the file.
    Table c;
    make_numbered(c, dir.filePath("c.dbf"), 5);
    ASSERT_TRUE(c.close());
    QByteArray bytes = read_file(dir.filePath("c.dbf"));
    // Zeroes the record count and leaves the five records behind it, the state between the two
    // writes of a zap in place.
    put_le32_at(bytes, 4, 0);
    write_file(dir.filePath("c.dbf"), bytes);
    // A file longer than its count calls for is accepted; the reverse, a count larger than the
    // file, is what open refuses.
    ASSERT_TRUE(c.open(dir.filePath("c.dbf"))) << c.error().toStdString();
    EXPECT_EQ(c.reccount(), 0);
    ASSERT_TRUE(c.append_rows({}, std::vector<Value>{QByteArray("new"), 1}));
    ASSERT_TRUE(c.close());
    // Opened again so that the names come from the file. Just "new" may show up: the old r2 to r5
    // must not come back as records.
    ASSERT_TRUE(c.open(dir.filePath("c.dbf")));
    EXPECT_EQ(names_of(c), QList<QByteArray>{"new"});
}

TEST(DbfFiles, AWholeTableOperationThatFailsLeavesTheFilesAsTheyWere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("safe.dbf");
    Table t;
    make_with_memo(t, path, 3);
    // Gives pack a record to drop ahead of record 3, whose memo it then fails to copy.
    ASSERT_TRUE(t.go(2));
    ASSERT_TRUE(t.delete_record());
    ASSERT_TRUE(t.close());
    // Record 3 gets a memo pointer past the end of the memo file.
    QByteArray bytes = read_file(path);
    const int header_length = 32 + 3 * 32 + 1 + 263;
    const int record_length = 1 + 8 + 5 + 4;
    // The pointer of record 3 lies after two whole records, a deleted flag, NAME and N: 392 + 2 *
    // 18 + 14 = 442.
    put_le32_at(bytes, header_length + 2 * record_length + 14, 999999);
    write_file(path, bytes);
    const QByteArray memo = read_file(dir.filePath("safe.fpt"));

    ASSERT_TRUE(t.open(path));
    EXPECT_FALSE(t.pack());
    EXPECT_TRUE(t.error().contains("safe.fpt")) << t.error().toStdString();
    // The new structure keeps NOTES, so this change has to copy the broken memo too and fails like
    // the pack.
    EXPECT_FALSE(
        t.change_structure({character_field("NAME", 8), typed_field("NOTES", FieldType::Memo)}));
    // The next three fail for reasons of their own: a target folder that does not exist, a field
    // name already taken, and a name that starts with a digit.
    EXPECT_FALSE(t.copy_to(dir.filePath("nofolder/copy.dbf")));
    EXPECT_FALSE(t.add_fields({character_field("NAME", 3)})); // already there
    EXPECT_FALSE(t.change_structure({character_field("9BAD", 3)}));
    ASSERT_TRUE(t.close());
    // The expected bytes are those with the bad pointer in them, so a failed operation may not
    // mend the table either. Checked after close, which must not write anything of its own.
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_EQ(read_file(dir.filePath("safe.fpt")), memo);
    EXPECT_TRUE(leftovers(dir).isEmpty()) << leftovers(dir).join(",").toStdString();
}

TEST(DbfFiles, CopyToChosenFieldsAndRecords) {
    QTemporaryDir dir;
    Table t;
    make_with_memo(t, dir.filePath("src.dbf"), 5);
    ASSERT_TRUE(t.go(5));
    ASSERT_TRUE(t.delete_record());
    CopyOptions odd;
    // Names match in any letter case, and their order here becomes the field order of the copy:
    // NOTES first, then NAME.
    odd.fields = {"notes", "name"};
    // The filter sees the source record, so index 1 is N although N is not copied. It lets 1, 3
    // and 5 through, and 5 then drops out as a hidden deleted record.
    odd.filter = [](const RecordView& r) { return int(r.number(1)) % 2 == 1; };
    ASSERT_TRUE(t.copy_to(dir.filePath("odd.dbf"), odd)) << t.error().toStdString();
    Table c;
    ASSERT_TRUE(c.open(dir.filePath("odd.dbf")));
    ASSERT_EQ(c.field_count(), 2);
    EXPECT_EQ(c.field(0).name, QByteArray("NOTES"));
    EXPECT_EQ(names_of(c), (QList<QByteArray>{"r1", "r3"})); // r5 is deleted
    EXPECT_EQ(c.column(0), (QList<Value>{QByteArray("notes of r1"), QByteArray("")}));
    ASSERT_TRUE(c.close());

    t.set_deleted_hidden(false); // shown deleted records travel with their mark
    ASSERT_TRUE(t.copy_to(dir.filePath("all.dbf")));
    ASSERT_TRUE(c.open(dir.filePath("all.dbf")));
    EXPECT_EQ(c.reccount(), 5);
    // reccount() counts every record in the file, while count() leaves out deleted ones as long as
    // they are hidden: 5 against 4.
    EXPECT_EQ(c.count(), 4);
    ASSERT_TRUE(c.go(5));
    EXPECT_TRUE(c.deleted());
    // A table cannot be copied onto its own file, which is still being read as the source.
    EXPECT_FALSE(t.copy_to(dir.filePath("src.dbf")));
}

TEST(DbfFiles, AppendFromMatchesFieldsByNameAndConverts) {
    QTemporaryDir dir;
    Table src;
    make_with_memo(src, dir.filePath("src.dbf"), 3);
    // Record 2 is deleted in the source, so two of the three records arrive.
    ASSERT_TRUE(src.go(2));
    ASSERT_TRUE(src.delete_record());
    ASSERT_TRUE(src.close());
    Table dst;
    // N arrives as text, NAME as a shorter text, NOTES as a memo; EXTRA stays blank.
    ASSERT_TRUE(
        dst.create(dir.filePath("dst.dbf"),
                   {character_field("N", 6), character_field("name", 2),
                    typed_field("EXTRA", FieldType::Date), typed_field("NOTES", FieldType::Memo)}));
    ASSERT_TRUE(dst.append_from(dir.filePath("src.dbf"))) << dst.error().toStdString();
    EXPECT_EQ(dst.reccount(), 2);
    // The numbers arrive as plain digits, "1" and not padded to the width of either field.
    EXPECT_EQ(dst.column(0), (QList<Value>{QByteArray("1"), QByteArray("3")}));
    EXPECT_EQ(dst.column(1), (QList<Value>{QByteArray("r1"), QByteArray("r3")}));
    // No source field is called EXTRA, and a blank date reads as null.
    EXPECT_EQ(dst.column(2), (QList<Value>{Value(), Value()}));
    EXPECT_EQ(dst.column(3), (QList<Value>{QByteArray("notes of r1"), QByteArray("")}));
    // Back the other way: texts become numbers.
    Table back;
    ASSERT_TRUE(back.create(dir.filePath("back.dbf"), {numeric_field("N", 4, 1)}));
    // Takes an open table instead of a path. Appending a table to itself is refused below, as the
    // source would grow while being read.
    ASSERT_TRUE(back.append_from(dst));
    EXPECT_EQ(back.column_numbers(0), (std::vector<double>{1.0, 3.0}));
    EXPECT_FALSE(back.append_from(back));
}

TEST(DbfFiles, StructureExtendedRoundTrip) {
    QTemporaryDir dir;
    const QList<FieldDef> fields = {
        character_field("NAME", 30), numeric_field("SAMPLE", 10), numeric_field("SI1PNT", 20, 10),
        typed_field("DATETIME", FieldType::DateTime), typed_field("DDS", FieldType::Memo)};
    Table t;
    ASSERT_TRUE(t.create(dir.filePath("t.dbf"), fields));
    // Describes the structure as data, one row for each field, so the five fields give five
    // records.
    ASSERT_TRUE(t.copy_structure_extended(dir.filePath("stru.dbf")));
    Table stru;
    ASSERT_TRUE(stru.open(dir.filePath("stru.dbf")));
    EXPECT_EQ(stru.reccount(), 5);
    // Records count from 1 and the field list from 0, so record 3 describes fields[2].
    ASSERT_TRUE(stru.go(3));
    EXPECT_EQ(stru.get("FIELD_NAME"), Value(QByteArray("SI1PNT")));
    EXPECT_EQ(stru.get("FIELD_TYPE"), Value(QByteArray("N")));
    EXPECT_EQ(stru.get("FIELD_LEN").number(), 20);
    EXPECT_EQ(stru.get("FIELD_DEC").number(), 10);
    ASSERT_TRUE(
        stru.replace("FIELD_NAME", QByteArray("Ch1Pnt"))); // a row renamed, as newtable does
    Table made;
    ASSERT_TRUE(made.create_from_structure(dir.filePath("made.dbf"), stru))
        << made.error().toStdString();
    QList<FieldDef> expected = fields;
    // Field names are stored in capitals: "Ch1Pnt" comes back as "CH1PNT".
    expected[2].name = "CH1PNT";
    // A created table reports the stored widths, 8 bytes for a date-time and 4 for a memo pointer,
    // whatever length typed_field left in the definition.
    expected[3].length = 8;
    expected[4].length = 4;
    EXPECT_EQ(made.fields(), expected);
    EXPECT_TRUE(made.memo_path().endsWith("made.fpt"));
    // The given order is kept, so SAMPLE comes before NAME. Neither is a memo field, and so no
    // memo file may appear beside the new table.
    ASSERT_TRUE(t.copy_structure(dir.filePath("two.dbf"), {"sample", "name"}));
    Table two;
    ASSERT_TRUE(two.open(dir.filePath("two.dbf")));
    EXPECT_EQ(two.fields(), (QList<FieldDef>{fields[1], fields[0]}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("two.fpt")));
}

TEST(DbfFiles, AddAndDropColumnsKeepTheData) {
    QTemporaryDir dir;
    Table t;
    make_with_memo(t, dir.filePath("s.dbf"), 4);
    ASSERT_TRUE(t.go(2));
    ASSERT_TRUE(t.delete_record());
    ASSERT_TRUE(
        t.add_fields({numeric_field("SI1PNT", 12, 3), typed_field("WHEN", FieldType::DateTime)}));
    EXPECT_EQ(t.field_count(), 5);
    EXPECT_EQ(t.reccount(), 4); // deleted records stay, with their mark
    // go() reaches a record by its number even if it is deleted and hidden, and the replace below
    // works on it too.
    ASSERT_TRUE(t.go(2));
    EXPECT_TRUE(t.deleted());
    ASSERT_TRUE(t.replace("SI1PNT", 25.0));
    // NOTES was the only memo field, so dropping it must clear the memo path and delete s.fpt as
    // well.
    ASSERT_TRUE(t.drop_fields({"n", "notes"}));
    EXPECT_EQ(t.field_count(), 3);
    EXPECT_TRUE(t.memo_path().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("s.fpt")));
    // Record 2 still carries its deleted mark and would be missing from the names otherwise.
    t.set_deleted_hidden(false);
    EXPECT_EQ(names_of(t), (QList<QByteArray>{"r1", "r2", "r3", "r4"}));
    ASSERT_TRUE(t.go(2));
    EXPECT_EQ(t.get("SI1PNT"), Value(25.0));
    // Narrowing a text field cuts it; a number that no longer fits refuses the change.
    ASSERT_TRUE(t.change_structure({character_field("NAME", 1), numeric_field("SI1PNT", 3, 1)}));
    EXPECT_EQ(t.get("NAME"), Value(QByteArray("r")));
    // One character cannot hold 25 without losing the value. The refusal keeps the earlier
    // structure, which is why record 2 can be checked afterwards.
    EXPECT_FALSE(t.change_structure({character_field("NAME", 1), numeric_field("SI1PNT", 1)}));
    ASSERT_TRUE(t.go(2));
    EXPECT_EQ(t.get("SI1PNT"), Value(25.0));
    // These are all the fields that remain, and a table must keep at least one.
    EXPECT_FALSE(t.drop_fields({"name", "si1pnt"}));
    EXPECT_FALSE(t.drop_fields({"nosuch"}));
}

TEST(DbfFiles, TwoHundredFiftyFiveFields) {
    QTemporaryDir dir;
    QList<FieldDef> fields = {numeric_field("SAMPLE", 10),
                              typed_field("DATETIME", FieldType::DateTime)};
    // Two fields exist already, so the loop adds 253 and ends with CH253PNT.
    for (int i = 1; fields.size() < 255; ++i)
        fields.append(numeric_field("CH" + QByteArray::number(i) + "PNT", 12, 3));
    Table t;
    ASSERT_TRUE(t.create(dir.filePath("wide.dbf"), fields)) << t.error().toStdString();
    std::vector<Value> row = {1, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)};
    // The value follows the position in the row: CH253PNT is at index 254 and holds 254.125, which
    // three decimals store exactly.
    for (int i = 2; i < 255; ++i)
        row.push_back(i + 0.125);
    ASSERT_TRUE(t.append_rows({}, row));
    ASSERT_TRUE(t.close());
    ASSERT_TRUE(t.open(dir.filePath("wide.dbf"), OpenMode::ReadOnly));
    ASSERT_EQ(t.field_count(), 255);
    EXPECT_EQ(t.get("ch253pnt").number(), 254.125);
    // The 256th field is one more than a table may have.
    fields.append(numeric_field("ONEMORE", 3));
    EXPECT_FALSE(t.create(dir.filePath("wider.dbf"), fields));
}

TEST(DbfFiles, ReadOnlyTablesRefuseChanges) {
    QTemporaryDir dir;
    Table t;
    make_numbered(t, dir.filePath("ro.dbf"), 2);
    ASSERT_TRUE(t.close());
    const QByteArray before = read_file(dir.filePath("ro.dbf"));
    ASSERT_TRUE(t.open(dir.filePath("ro.dbf"), OpenMode::ReadOnly));
    EXPECT_FALSE(t.replace("N", 9));
    // Checked right after the refused replace, before a later call can set another error.
    EXPECT_TRUE(t.error().contains("read-only"));
    EXPECT_FALSE(t.append_blank());
    EXPECT_FALSE(t.delete_record());
    EXPECT_FALSE(t.pack());
    EXPECT_FALSE(t.zap());
    EXPECT_TRUE(t.close());
    // Not even the date in the header may change when a read-only table is closed.
    EXPECT_EQ(read_file(dir.filePath("ro.dbf")), before);
}

TEST(DbfFiles, MemoFilesOfOtherExtensionsAndForms) {
    QTemporaryDir dir;
    Table t;
    // A derived dataset table keeps its memo where other readers look, join1.fpt; its backup
    // copy never shares it.
    make_with_memo(t, dir.filePath("join1.dds"), 1);
    // The extension .dds gives way to .fpt. The copy join1.last keeps its full name in front
    // instead, so the two memo files stay apart.
    EXPECT_EQ(t.memo_path(), dir.filePath("join1.fpt"));
    ASSERT_TRUE(t.copy_to(dir.filePath("join1.last")));
    ASSERT_TRUE(t.close());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("join1.last.fpt")));
    // One written earlier under its full name (join2.dds.fpt) still opens.
    QFile::rename(dir.filePath("join1.last"), dir.filePath("join2.dds"));
    // Renaming the copy and its memo produces the older layout, with no join2.fpt present.
    QFile::rename(dir.filePath("join1.last.fpt"), dir.filePath("join2.dds.fpt"));
    ASSERT_TRUE(t.open(dir.filePath("join2.dds"))) << t.error().toStdString();
    EXPECT_EQ(t.get("NOTES"), Value(QByteArray("notes of r1")));
    // Written again, it moves to join2.fpt and the stale memo goes.
    ASSERT_TRUE(t.copy_to(dir.filePath("join2.new")));
    // Releases join2.dds before it is overwritten by the copy below.
    ASSERT_TRUE(t.close());
    Table again;
    ASSERT_TRUE(again.open(dir.filePath("join2.new")));
    ASSERT_TRUE(again.copy_to(dir.filePath("join2.dds")));
    ASSERT_TRUE(again.close());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("join2.fpt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("join2.dds.fpt")));
    ASSERT_TRUE(t.open(dir.filePath("join2.dds")));
    EXPECT_EQ(t.get("NOTES"), Value(QByteArray("notes of r1")));
    ASSERT_TRUE(t.close());
    // dBase III and FoxPro 2 forms.
    for (TableForm form : {TableForm::DBase3, TableForm::FoxPro2}) {
        const QString path = dir.filePath(form == TableForm::DBase3 ? "d3.dbf" : "fp.dbf");
        ASSERT_TRUE(t.create(
            path, {character_field("NAME", 4), typed_field("NOTES", FieldType::Memo)}, form));
        ASSERT_TRUE(
            t.append_rows({}, std::vector<Value>{QByteArray("a"), QByteArray("memo text")}));
        ASSERT_TRUE(t.close());
        ASSERT_TRUE(t.open(path));
        // 0x83 marks a dBase III table with a memo file, 0xF5 a FoxPro 2 one.
        EXPECT_EQ(t.version(), form == TableForm::DBase3 ? 0x83 : 0xF5);
        EXPECT_TRUE(t.memo_path().endsWith(form == TableForm::DBase3 ? ".dbt" : ".fpt"));
        EXPECT_EQ(t.get("NOTES"), Value(QByteArray("memo text")));
        // Byte 0x1A ends a memo text in a .dbt file, so a text containing it would be cut short
        // when read and must be refused. An .fpt block stores its length, and there the result is
        // left open.
        EXPECT_FALSE(t.replace("NOTES", QByteArray("a\x1A")) && form == TableForm::DBase3);
    }
    // The FoxPro 2 form has no date-time type.
    EXPECT_FALSE(t.create(dir.filePath("x.dbf"), {typed_field("T", FieldType::DateTime)},
                          TableForm::FoxPro2));
}

// A derived table and a data table of the same stem never share "name.fpt": whichever comes
// second, the derived table's memo is kept under its full name.
TEST(DbfFiles, DerivedAndDataTablesOfOneStemKeepTheirMemosApart) {
    QTemporaryDir dir;
    // Opens the table anew for each check. A failed open returns the error as text, so the
    // comparison that fails shows why.
    const auto notes = [](const QString& path) {
        Table t;
        if (!t.open(path, OpenMode::ReadOnly))
            return QByteArray("cannot open: ") + t.error().toUtf8();
        return t.get("NOTES").text();
    };
    // The derived table first, then a data table without memos, then one with memos.
    Table t;
    make_with_memo(t, dir.filePath("a.dds"), 1);
    ASSERT_TRUE(t.close());
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("a.fpt")));
    // Creating a.dbf moves the derived table's memo out of a.fpt although this a.dbf has no memo
    // field, so the name is free before a data table needs it.
    ASSERT_TRUE(t.create(dir.filePath("a.dbf"), {numeric_field("N", 5)}));
    ASSERT_TRUE(t.close());
    EXPECT_EQ(notes(dir.filePath("a.dds")), "notes of r1");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.dds.fpt")));
    ASSERT_TRUE(t.create(dir.filePath("a.dbf"), {typed_field("NOTES", FieldType::Memo)}));
    ASSERT_TRUE(t.append_rows({}, std::vector<Value>{QByteArray("data table's")}));
    ASSERT_TRUE(t.close());
    EXPECT_EQ(notes(dir.filePath("a.dds")), "notes of r1");
    EXPECT_EQ(notes(dir.filePath("a.dbf")), "data table's");

    // The data table first: the derived table is written with its memo apart at once.
    ASSERT_TRUE(t.create(dir.filePath("b.dbf"), {typed_field("NOTES", FieldType::Memo)}));
    ASSERT_TRUE(t.append_rows({}, std::vector<Value>{QByteArray("data table's")}));
    ASSERT_TRUE(t.close());
    make_with_memo(t, dir.filePath("b.dds"), 1);
    EXPECT_EQ(t.memo_path(), dir.filePath("b.dds.fpt"));
    ASSERT_TRUE(t.close());
    EXPECT_EQ(notes(dir.filePath("b.dds")), "notes of r1");
    EXPECT_EQ(notes(dir.filePath("b.dbf")), "data table's");
    // The answer depends on what is on disk: b.dbf exists, so b.dds gets its full name, while
    // nothing called c stands in the way of c.fpt. The new extension takes over the capitals of
    // the old one.
    EXPECT_EQ(fpt_memo_path(dir.filePath("b.dds")), dir.filePath("b.dds.fpt"));
    EXPECT_EQ(fpt_memo_path(dir.filePath("c.dds")), dir.filePath("c.fpt"));
    EXPECT_EQ(fpt_memo_path(dir.filePath("C.DDS")), dir.filePath("C.FPT"));
}

TEST(DbfFiles, AutoIncrementFieldsOfVisualFoxProTables) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.dbf");
    Table t;
    ASSERT_TRUE(
        t.create(path, {typed_field("ID", FieldType::Integer), character_field("NAME", 4)}));
    ASSERT_TRUE(t.close());
    QByteArray bytes = read_file(path);
    // Turns the plain integer field into an auto-increment one by editing the header: version
    // 0x31, then in the first descriptor the flags at +18, the next value in four bytes from +19
    // and the step at +23.
    bytes[0] = char(0x31);
    bytes[32 + 18] = char(0x0C); // auto-increment, next value 10, step 5
    put_le32_at(bytes, 32 + 19, 10);
    bytes[32 + 23] = char(5);
    write_file(path, bytes);
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(t.append_blank());
    // The list {1} says that the values are for NAME alone. ID is left out and takes the next
    // number, as it does for the blank record before.
    ASSERT_TRUE(t.append_rows({1}, std::vector<Value>{QByteArray("b")}));
    EXPECT_EQ(t.column(0), (QList<Value>{qint64(10), qint64(15)}));
    ASSERT_TRUE(t.close());
    // Two records used 10 and 15, so the header must now hold 20, or the next session would hand
    // out a number twice.
    EXPECT_EQ(le32_at(read_file(path), 32 + 19), 20u);
}

} // namespace
