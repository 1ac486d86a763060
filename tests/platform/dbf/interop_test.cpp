// Tables shared with other tools: Debian's dbfread reads what the engine writes, and the engine
// reads (and extends) what the dbf package writes.
#include "dbf_test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

using namespace dbf_test;

namespace {

// Has the engine and two Python DBF libraries read the same table files and compares what they
// see. Tables created by the engine are dumped to JSON by a script, checked against literals, then
// compared record by record with the engine's own reading; tables made by another script are
// opened, changed, packed and dumped again. run_python() turns a failed process into a test
// failure, and dbfread() then hands back an empty object. Changed tables are closed before they
// are dumped, so that the script sees finished files. The last test needs no Python and builds its
// table byte by byte.
const QString kPython = QStringLiteral("/usr/bin/python3");

// The directory compiled in is the fallback when the environment variable is absent; otherwise the
// scripts come from the dbf directory below the variable's path.
QString script(const char* name) {
    const QString data =
        QProcessEnvironment::systemEnvironment().value("ZELK7_TEST_DATA", DBF_TEST_DATA);
    return data + "/dbf/" + name;
}

// Returns false, with a test failure recorded, on a timeout, a crash or an exit code other than 0.
// The output is stored before the exit check, so callers must go by the result and not by the
// bytes.
bool run_python(const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(kPython, args);
    // waitForFinished() also returns false for a program that could not be started, so a missing
    // interpreter ends up in this branch too.
    if (!p.waitForFinished(30000)) {
        p.kill();
        // Waits for the killed child to end, so that p is not destroyed while its process is still
        // running.
        p.waitForFinished();
        ADD_FAILURE() << "python did not finish";
        return false;
    }
    *out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    // An exit code has a meaning just after a normal exit, so a crash is tested first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python failed: " << err.toStdString();
        return false;
    }
    return true;
}

// Output that is not a JSON object gives an empty object as well, since fromJson() then yields a
// null document. Tests have to check the content before they index into it.
QJsonObject dbfread(const QString& path) {
    QByteArray out;
    if (!run_python({script("dbfread_dump.py"), path}, &out)) return {};
    return QJsonDocument::fromJson(out).object();
}

// Whether the engine's value is the one dbfread reports (a Latin-1 subset of cp1252 is used).
bool same(const Value& v, const QJsonValue& j, FieldType type) {
    // The JSON type picks the comparison. A key the script did not report comes as Undefined and
    // lands in the default branch, so it counts as different.
    switch (j.type()) {
    case QJsonValue::Null:
        // The engine reads a blank text or memo as empty Text, not as null, so both forms are
        // taken as equal to a JSON null.
        return v.is_null() || (v.kind() == Value::Kind::Text && v.text().isEmpty());
    case QJsonValue::Bool:
        return v.kind() == Value::Kind::Logical && v.logical() == j.toBool();
    case QJsonValue::Double:
        return !v.is_null() && std::abs(v.number() - j.toDouble()) < 1e-9;
    case QJsonValue::String:
        // JSON has no date type: dates arrive as strings, and the field type decides how the
        // engine's value is formatted for comparison.
        if (type == FieldType::Date) return v.date().toString(Qt::ISODate) == j.toString();
        if (type == FieldType::DateTime)
            return v.datetime().toString("yyyy-MM-ddTHH:mm:ss.zzz") == j.toString();
        return v.kind() == Value::Kind::Text && QString::fromLatin1(v.text()) == j.toString();
    default:
        return false;
    }
}

// Compares every record the engine shows with dbfread's records, deleted ones with its
// deleted list.
void expect_same_as_dbfread(Table& t, const QJsonObject& seen) {
    // Live and deleted records advance separate indexes, so both lists must be in file order. With
    // record 2 of 3 deleted, the records meet records[0], deleted[0] and records[1]. An index past
    // the end yields an undefined value, whose fields then fail in same().
    const QJsonArray records = seen["records"].toArray();
    const QJsonArray deleted = seen["deleted"].toArray();
    int live = 0, dead = 0;
    // Stays in force after the return: the caller's table goes on showing deleted records.
    t.set_deleted_hidden(false);
    // skip() succeeds when it steps past the last record, so eof() has to end the loop.
    for (bool ok = t.go_top(); ok && !t.eof(); ok = t.skip()) {
        SCOPED_TRACE(t.recno());
        const QJsonObject r = t.deleted() ? deleted[dead++].toObject() : records[live++].toObject();
        for (int i = 0; i < t.field_count(); ++i) {
            const FieldDef f = t.field(i);
            const QJsonValue j = r[QString::fromLatin1(f.name)];
            EXPECT_TRUE(same(t.get(i), j, f.type))
                << f.name.toStdString() << ": "
                << QJsonDocument(QJsonArray{j}).toJson().toStdString();
        }
    }
    // Catches records that dbfread lists and the engine did not show.
    EXPECT_EQ(live, records.size());
    EXPECT_EQ(dead, deleted.size());
}

// The order matters, because the tests address these fields by position: QTY must stay at index 1,
// and the values of the first row are listed in this order.
QList<FieldDef> fields_for(TableForm form) {
    QList<FieldDef> f = {
        character_field("NAME", 12),           numeric_field("QTY", 10, 3),
        {"RATIO", FieldType::Float, 12, 4},    typed_field("BORN", FieldType::Date),
        typed_field("OK", FieldType::Logical), typed_field("NOTES", FieldType::Memo)};
    if (form == TableForm::VisualFoxPro)
        f += {typed_field("CNT", FieldType::Integer), typed_field("STAMP", FieldType::DateTime),
              typed_field("DBL", FieldType::Double), typed_field("CUR", FieldType::Currency)};
    return f;
}

TEST(DbfInterop, TablesWrittenByTheEngineReadByDbfread) {
    struct Form {
        TableForm form;
        int version;
    };
    // The version is the table's first byte. The trace prints it in decimal, so 0xF5 shows up as
    // 245.
    for (const Form& form : {Form{TableForm::VisualFoxPro, 0x30}, Form{TableForm::FoxPro2, 0xF5},
                             Form{TableForm::DBase3, 0x83}}) {
        SCOPED_TRACE(form.version);
        QTemporaryDir dir;
        const QString path = dir.filePath("engine.dbf");
        const bool vfp = form.form == TableForm::VisualFoxPro;
        Table t;
        ASSERT_TRUE(t.create(path, fields_for(form.form), form.form)) << t.error().toStdString();
        std::vector<Value> first = {
            QByteArray("Caf\xE9 one"), 12.5, 0.125,
            QDate(2024, 2, 29),        true, QByteArray("first memo\r\nline two")};
        // 02:30 on this date does not exist in Central European local time, so a detour through
        // such a zone would show up as a shifted hour.
        if (vfp)
            first.insert(first.end(),
                         {7, QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15, 250), Qt::UTC),
                          1.0 / 3.0, 12.3456});
        // An empty field list means the fields in table order: 6 values here, 10 for Visual
        // FoxPro.
        ASSERT_TRUE(t.append_rows({}, first)) << t.error().toStdString();
        // Fills NAME and QTY and leaves the other fields blank. The appended record becomes the
        // current one, so delete_record() marks this one.
        ASSERT_TRUE(t.append_rows({0, 1}, std::vector<Value>{QByteArray("gone"), -1}));
        ASSERT_TRUE(t.delete_record());
        ASSERT_TRUE(t.append_blank());
        ASSERT_TRUE(t.replace("name", QByteArray("blank")));
        ASSERT_TRUE(t.close());

        const QJsonObject seen = dbfread(path);
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen["version"].toInt(), form.version);
        const QJsonArray fields = seen["fields"].toArray();
        ASSERT_EQ(fields.size(), fields_for(form.form).size());
        EXPECT_EQ(fields[1].toArray(), (QJsonArray{"QTY", "N", 10, 3}));
        const QJsonObject one = seen["records"].toArray()[0].toObject();
        EXPECT_EQ(one["NAME"].toString(), QString::fromLatin1("Caf\xE9 one"));
        EXPECT_EQ(one["QTY"].toDouble(), 12.5);
        EXPECT_EQ(one["RATIO"].toDouble(), 0.125);
        EXPECT_EQ(one["BORN"].toString(), "2024-02-29");
        EXPECT_EQ(one["OK"].toBool(), true);
        EXPECT_EQ(one["NOTES"].toString(), "first memo\r\nline two");
        if (vfp) {
            EXPECT_EQ(one["CNT"].toInt(), 7);
            EXPECT_EQ(one["STAMP"].toString(), "2024-03-31T02:30:15.250");
            EXPECT_EQ(one["DBL"].toDouble(), 1.0 / 3.0);
            EXPECT_EQ(one["CUR"].toDouble(), 12.3456);
        }
        // The blank record is third in the file but second here, since the deleted one is listed
        // apart.
        const QJsonObject blank = seen["records"].toArray()[1].toObject();
        for (const char* name : {"QTY", "BORN", "OK", "NOTES"})
            EXPECT_TRUE(blank[name].isNull()) << name;
        ASSERT_EQ(seen["deleted"].toArray().size(), 1);
        EXPECT_EQ(seen["deleted"].toArray()[0].toObject()["NAME"].toString(), "gone");

        ASSERT_TRUE(t.open(path, OpenMode::ReadOnly));
        expect_same_as_dbfread(t, seen);
    }
}

// dbfread looks for the memo beside the table with the extension replaced, as xBase engines do.
TEST(DbfInterop, DerivedTablesAreReadWithTheirMemoByDbfread) {
    QTemporaryDir dir;
    // With this extension the memo is found by replacing whatever extension the table has, not by
    // looking for .dbf.
    const QString path = dir.filePath("join.dds");
    Table t;
    ASSERT_TRUE(t.create(path, {numeric_field("SAMPLE", 10), typed_field("DDS", FieldType::Memo)}));
    ASSERT_TRUE(t.append_rows({}, std::vector<Value>{1, QByteArray("1,Temp:Pnt,1,C,3,")}));
    ASSERT_TRUE(t.close());
    const QJsonObject seen = dbfread(path);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen["records"].toArray()[0].toObject()["DDS"].toString(), "1,Temp:Pnt,1,C,3,");
}

TEST(DbfInterop, TablesWrittenByTheDbfPackageReadAndExtendedByTheEngine) {
    QTemporaryDir dir;
    QByteArray ignored;
    ASSERT_TRUE(run_python({script("dbf_write.py"), dir.path()}, &ignored));
    for (const char* kind : {"vfp", "fp", "db3"}) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QString::fromLatin1(kind) + ".dbf");
        Table t;
        ASSERT_TRUE(t.open(path)) << t.error().toStdString();
        // reccount() includes the deleted second record; count() leaves it out, and skip() below
        // passes from record 1 to 3.
        EXPECT_EQ(t.reccount(), 3);
        EXPECT_EQ(t.count(), 2);
        EXPECT_EQ(t.get("name"), Value(QByteArray("Caf\xE9 one")));
        EXPECT_EQ(t.get("qty"), Value(-12.5));
        EXPECT_EQ(t.get("notes"), Value(QByteArray("memo of one\r\nsecond line")));
        ASSERT_TRUE(t.skip());
        EXPECT_EQ(t.recno(), 3);
        // A dBASE III memo file has blocks of 512 bytes, so this text runs over several of them.
        EXPECT_EQ(t.get("notes"), Value(QByteArray(3000, 'x')));
        if (QByteArray(kind) == "vfp") {
            ASSERT_TRUE(t.go(1));
            EXPECT_EQ(t.get("cnt"), Value(qint64(42)));
            EXPECT_EQ(t.get("stamp"),
                      Value(QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15), Qt::UTC)));
            EXPECT_EQ(t.get("dbl"), Value(0.1));
        }
        expect_same_as_dbfread(t, dbfread(path));

        // The engine's changes to the other tool's files read back in dbfread.
        ASSERT_TRUE(t.go(1));
        ASSERT_TRUE(t.replace("notes", QByteArray("rewritten by the engine")));
        // NOTES has index 4 in the script's tables, unlike in fields_for(), where it has index 5.
        ASSERT_TRUE(t.append_rows(
            {0, 4}, std::vector<Value>{QByteArray("fourth"), QByteArray("y").repeated(700)}));
        ASSERT_TRUE(t.close());
        const QJsonObject seen = dbfread(path);
        const QJsonArray records = seen["records"].toArray();
        ASSERT_EQ(records.size(), 3);
        EXPECT_EQ(records[0].toObject()["NOTES"].toString(), "rewritten by the engine");
        // This memo was not touched, so it shows that rewriting one memo and adding another left
        // its blocks alone.
        EXPECT_EQ(records[1].toObject()["NOTES"].toString(), QString(3000, 'x'));
        EXPECT_EQ(records[2].toObject()["NOTES"].toString(), QString(700, 'y'));
        ASSERT_TRUE(t.open(path));
        // Drops the deleted record 2 and moves the later ones up; the live records, memo texts
        // included, must read as before.
        ASSERT_TRUE(t.pack());
        ASSERT_TRUE(t.close());
        EXPECT_EQ(dbfread(path)["records"].toArray(), records);
        EXPECT_TRUE(dbfread(path)["deleted"].toArray().isEmpty());
    }
}

// A Visual FoxPro table with a nullable field and its hidden _NullFlags column.
TEST(DbfInterop, NullFlagsOfVisualFoxProTables) {
    // The header has 32 bytes, two field descriptors of 32, the 0x0D terminator and the 263 bytes
    // Visual FoxPro adds: 360 in all.
    QByteArray b(32 + 2 * 32 + 1 + 263, '\0');
    b[0] = 0x30;
    put_le32_at(b, 4, 2);
    // Taken while b holds nothing but the header; after the records are added, its size would no
    // longer be the header length.
    put_le16_at(b, 8, quint16(b.size()));
    // One byte for the deletion mark, five for NAME and one for the null bits.
    put_le16_at(b, 10, 7);
    b[29] = 0x03;
    b.replace(32, 4, "NAME");
    b[32 + 11] = 'C';
    put_le32_at(b, 32 + 12, 1);
    b[32 + 16] = 5;
    b[32 + 18] = 0x02; // nullable
    b.replace(64, 10, "_NullFlags");
    b[64 + 11] = '0';
    put_le32_at(b, 64 + 12, 6);
    b[64 + 16] = 1;
    b[64 + 18] = 0x05;
    b[96] = 0x0D;
    // The lengths are given because a literal with a zero byte would otherwise end there. Bit 0 of
    // the last byte marks NAME as null: clear in record 1, set in record 2.
    b += QByteArray(" abc  \x00", 7) + QByteArray("      \x01", 7) + "\x1A";
    QTemporaryDir dir;
    const QString path = dir.filePath("nulls.dbf");
    write_file(path, b);
    Table t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    ASSERT_EQ(t.field_count(), 1); // the system column stays hidden
    EXPECT_EQ(t.get(0), Value(QByteArray("abc")));
    // The two records swap roles: record 1 becomes null and record 2 gets a text, so the bit is
    // both set and cleared.
    ASSERT_TRUE(t.replace(0, Value()));
    ASSERT_TRUE(t.go(2));
    EXPECT_TRUE(t.get(0).is_null());
    ASSERT_TRUE(t.replace(0, QByteArray("x")));
    ASSERT_TRUE(t.close());
    const QByteArray after = read_file(path);
    // b ends with 14 bytes of records and the end mark, so the records begin at 375 - 15 = 360. A
    // null leaves blanks in the text and 1 in the flag byte.
    EXPECT_EQ(after.mid(b.size() - 15, 14), QByteArray("      \x01 x    \x00", 14));
}

} // namespace
