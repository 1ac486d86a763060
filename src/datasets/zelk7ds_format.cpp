/*
 * Builds the fixed header of a dataset file and checks such files before their contents are used.
 * The header builder and the layout reader mirror each other: five-byte lengths written one after
 * the other are read back and added up to the offsets of the images. Unpacking works from cheap
 * checks to costly ones: magic, lengths and end marker first, then the images copied out to a
 * folder, then each opened as a table and its fields and records tested. The first failure ends
 * the work, and its reason travels back as text beside a result code.
 */
#include "datasets/zelk7ds_format.h"

#include "datasets/dataset_files.h"
#include "platform/dbf/table.h"

#include <QFile>

namespace zelk {

namespace {

// Stores the low 32 bits, so v must lie between 0 and 4294967295. A length of 300 becomes the
// bytes 44, 1, 0, 0, 0.
void put_length(QByteArray& out, qint64 v) {
    for (int i = 0; i < 4; ++i)
        out += char((quint64(v) >> (8 * i)) & 0xff);
    out += char(0);
}

// Takes the fifth byte into the value as well, so the result is never negative and stays below
// 2^40. The caller must make sure that at + 5 bytes are there.
qint64 get_length(const QByteArray& in, qsizetype at) {
    quint64 v = 0;
    // The step through quint8 keeps a byte above 127 from being sign-extended and filling the
    // higher bits.
    for (int i = 0; i < 5; ++i)
        v |= quint64(quint8(in[at + i])) << (8 * i);
    return qint64(v);
}

// The offsets and lengths of a refused layout stay 0, so a caller must look at error before using
// them.
Zelk7dsLayout refused(Zelk7dsError error, const QString& why) {
    Zelk7dsLayout l;
    l.error = error;
    l.why = why;
    return l;
}

// Field types told apart by what a reader gets from them.
enum class Family { Text, Number, Date, Logical, Other };

// Types outside the listed ones share Other, so two of them compare as equal here.
Family family(dbf::FieldType t) {
    switch (t) {
    case dbf::FieldType::Character:
    case dbf::FieldType::Memo:
        return Family::Text;
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
    case dbf::FieldType::Integer:
    case dbf::FieldType::Double:
    case dbf::FieldType::Currency:
        return Family::Number;
    case dbf::FieldType::Date:
    case dbf::FieldType::DateTime:
        return Family::Date;
    case dbf::FieldType::Logical:
        return Family::Logical;
    default:
        return Family::Other;
    }
}

// The type is tested by its letter, since a FieldType read from a file may hold a value that has
// no enumerator.
bool known_type(dbf::FieldType t) {
    return QByteArrayView("CNFDLMGITBY").contains(char(t));
}

QString field_name(const dbf::FieldDef& f) {
    return QString::fromLatin1(f.name);
}

// Every field of a known type, and of the type the registry holds under the same name.
QString check_types(const dbf::Table& t, const QList<dbf::FieldDef>& registry) {
    // Comparing families rather than exact types lets a Float field stand where the registry has a
    // Numeric one. A field the registry lacks passes, and with an empty registry list only the
    // letter test remains.
    for (const dbf::FieldDef& f : t.fields()) {
        if (!known_type(f.type))
            return QStringLiteral("field %1 has the unknown type '%2'")
                .arg(field_name(f), QChar::fromLatin1(char(f.type)));
        for (const dbf::FieldDef& r : registry)
            if (r.name.compare(f.name, Qt::CaseInsensitive) == 0 &&
                family(r.type) != family(f.type))
                return QStringLiteral("field %1 is of type '%2' where the registry holds '%3'")
                    .arg(field_name(f), QChar::fromLatin1(char(f.type)),
                         QChar::fromLatin1(char(r.type)));
    }
    return {};
}

// The first record: every field blanks or a value of its type.
QString check_record(dbf::Table& t) {
    const QList<dbf::FieldDef> fields = t.fields();
    QString why;
    // The callback returns false after its first call, which ends the scan at one record. The loop
    // stops at the first bad field, so why names that one.
    t.scan([&](const dbf::RecordView& r) {
        for (int i = 0; i < fields.size() && why.isEmpty(); ++i)
            if (!r.well_formed(i))
                why = QStringLiteral("field %1 holds no value of its type")
                          .arg(field_name(fields[i]));
        return false;
    });
    return why;
}

// The data table as the views read it: Sample and DateTime, then numbers; each row with its
// sample number and time, and every value readable.
QString check_data(dbf::Table& t) {
    const QList<dbf::FieldDef> fields = t.fields();
    // The size test must come first, as it guards the access to fields 0 and 1.
    if (fields.size() < 2 || fields[0].name.compare("SAMPLE", Qt::CaseInsensitive) != 0 ||
        fields[1].name.compare("DATETIME", Qt::CaseInsensitive) != 0)
        return QStringLiteral("it does not begin with the fields Sample and DateTime");
    for (int i = 0; i < fields.size(); ++i)
        if (family(fields[i].type) != (i == 1 ? Family::Date : Family::Number))
            return QStringLiteral("field %1 is of type '%2'")
                .arg(field_name(fields[i]), QChar::fromLatin1(char(fields[i].type)));
    QString why;
    t.scan([&](const dbf::RecordView& r) {
        for (int i = 0; i < fields.size(); ++i) {
            // The first two columns must hold a value, while a blank in a later column passes. A
            // table without rows passes too, because the callback is then never called.
            if (!r.well_formed(i) || (i < 2 && r.value(i).is_null())) {
                why = QStringLiteral("record %1, field %2 holds no value of its type")
                          .arg(r.recno())
                          .arg(field_name(fields[i]));
                return false;
            }
        }
        return true;
    });
    return why;
}

} // namespace

QByteArray zelk7ds_date_text(const QDateTime& when, bool day_first) {
    const QString date = when.toString(day_first ? "dd/MM/yyyy" : "MM/dd/yyyy");
    // 10 characters of date, a blank, 8 of time and a blank make exactly 20. The justification
    // holds that width even for an invalid time, whose texts are empty.
    return (date + ' ' + when.toString("HH:mm:ss") + ' ').toLatin1().leftJustified(20, ' ', true);
}

// The pieces add up to kZelk7dsHeaderSize: 8 + 20 + 2 + 6 x 5 + 40 = 100. Changing a width here
// moves the offsets that zelk7ds_layout reads.
QByteArray build_zelk7ds_header(const QByteArray& date_text, qint64 master_length,
                                qint64 submaster_length, qint64 data_length) {
    QByteArray h = kZelk7dsMagic;
    // Pads or cuts the text, so a caller's text of another length cannot shift the lengths behind
    // it.
    h += date_text.leftJustified(20, ' ', true);
    h += char(1);
    h += char(1);
    put_length(h, master_length);
    put_length(h, submaster_length);
    put_length(h, 0);
    put_length(h, 0);
    put_length(h, 0);
    put_length(h, data_length);
    h += QByteArray(40, '?');
    return h;
}

Zelk7dsLayout zelk7ds_layout(const QByteArray& head, qint64 file_size) {
    // The magic is tested before the size, so a short file of another kind is reported as
    // NotZelk7ds and only one with the right start as Corrupt.
    if (!head.startsWith(kZelk7dsMagic))
        return refused(Zelk7dsError::NotZelk7ds, "the file does not begin with \"Zelk7DS \"");
    // The 3 extra bytes are the end marker. This test also covers the get_length reads below, the
    // last of which ends at byte 59.
    if (head.size() < kZelk7dsHeaderSize || file_size < kZelk7dsHeaderSize + 3)
        return refused(Zelk7dsError::Corrupt, "the file is shorter than its header");
    Zelk7dsLayout l;
    qint64 at = kZelk7dsHeaderSize;
    for (int i = 0; i < 6; ++i) {
        l.lengths[size_t(i)] = get_length(head, 30 + 5 * i);
        // Each length is checked on its own first, so the sum below cannot overflow.
        if (l.lengths[size_t(i)] > file_size)
            return refused(Zelk7dsError::Corrupt,
                           QStringLiteral("a part length (%1) exceeds the file size (%2)")
                               .arg(l.lengths[size_t(i)])
                               .arg(file_size));
    }
    l.master_at = at;
    at += l.lengths[0];
    l.submaster_at = at;
    // The reserved parts are added although they are written as 0, so a file that fills them still
    // gives the right data offset. Lengths 500, 400, 0, 0, 0 and 1000 put the submaster at 600,
    // the data at 1000 and the marker at 2000.
    at += l.lengths[1] + l.lengths[2] + l.lengths[3] + l.lengths[4];
    l.data_at = at;
    at += l.lengths[5];
    l.eof_at = at;
    // Bytes after the end marker are allowed; only a file too short for it is refused.
    if (at + 3 > file_size)
        return refused(Zelk7dsError::Corrupt,
                       QStringLiteral("the parts end at byte %1, past the end of the file (%2)")
                           .arg(at + 3)
                           .arg(file_size));
    if (l.lengths[0] == 0 || l.lengths[1] == 0 || l.lengths[5] == 0)
        return refused(Zelk7dsError::Corrupt, "a registry or data image is empty");
    return l;
}

// left and mid return shorter arrays when the file is short, so this needs no size test of its
// own.
Zelk7dsLayout check_zelk7ds(const QByteArray& file) {
    Zelk7dsLayout l = zelk7ds_layout(file.left(kZelk7dsHeaderSize), file.size());
    if (l.error == Zelk7dsError::None && file.mid(l.eof_at, 3) != "EOF")
        return refused(Zelk7dsError::Corrupt, "the end of file marker was not found");
    return l;
}

Zelk7dsUnpacked unpack_zelk7ds(const QString& path, const QString& folder,
                               const Zelk7dsRegistryFields& registry) {
    Zelk7dsUnpacked u;
    // Fills the shared u and returns a copy, so a refusal made after the size is known also
    // carries the large flag.
    const auto result = [&u](Zelk7dsCheck r, const QString& why) {
        u.result = r;
        u.why = why;
        return u;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result(Zelk7dsCheck::CannotOpen, file.errorString());
    const qint64 size = file.size();
    u.large = size >= kZelk7dsSmallLimit;
    // A file shorter than the header yields fewer bytes here, which zelk7ds_layout refuses.
    const Zelk7dsLayout l = zelk7ds_layout(file.read(kZelk7dsHeaderSize), size);
    if (l.error == Zelk7dsError::NotZelk7ds) return result(Zelk7dsCheck::NotZelk7ds, l.why);
    if (l.error == Zelk7dsError::Corrupt) return result(Zelk7dsCheck::Corrupt, l.why);
    if (!file.seek(l.eof_at) || file.read(3) != "EOF")
        return result(Zelk7dsCheck::Corrupt, "the end of file marker was not found");
    // The output file closes when the lambda returns, so its bytes are written out before the
    // table engine opens it by name.
    const auto extract = [&](qint64 at, qint64 length, const char* name) {
        QFile out(folder + "/" + name);
        return out.open(QIODevice::WriteOnly) && copy_file_part(file, at, length, out);
    };
    if (!extract(l.master_at, l.master_length(), "m.dbf") ||
        !extract(l.submaster_at, l.submaster_length(), "s.dbf") ||
        !extract(l.data_at, l.data_length(), "d.dbf"))
        return result(Zelk7dsCheck::Damaged, "the parts could not be unpacked");
    // The engine refuses an image whose header does not agree with its size.
    const char* const names[] = {"m.dbf", "s.dbf", "d.dbf"};
    const char* const what[] = {"registry image", "second registry image", "data table image"};
    // The data image has no counterpart in the registry, hence the null entry, which becomes an
    // empty field list below.
    const QList<dbf::FieldDef>* expected[] = {&registry.master, &registry.submaster, nullptr};
    for (int i = 0; i < 3; ++i) {
        dbf::Table t;
        if (!t.open(folder + "/" + names[i], dbf::OpenMode::ReadOnly))
            return result(
                Zelk7dsCheck::Damaged,
                QStringLiteral("the %1 is not a sound table: %2").arg(what[i], t.error()));
        // Without this test an empty registry image would pass, since check_record finds no fault
        // when there is no record to scan.
        if (i < 2 && t.count() < 1)
            return result(Zelk7dsCheck::Damaged,
                          QStringLiteral("the %1 holds no record").arg(what[i]));
        // Values that read as blanks or as another type would register a dataset no reader
        // can use.
        QString why = check_types(t, expected[i] ? *expected[i] : QList<dbf::FieldDef>());
        // Values are read only once the field types are accepted, and the type fault is the one
        // reported when both exist.
        if (why.isEmpty()) why = i < 2 ? check_record(t) : check_data(t);
        if (!why.isEmpty())
            return result(Zelk7dsCheck::Damaged, QStringLiteral("the %1: %2").arg(what[i], why));
    }
    return u;
}

} // namespace zelk
