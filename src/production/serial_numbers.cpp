/*
 * Proposes the next factory serial number from a shared table of issued ones and carries a number
 * through to the logger and back into that table. The proposal shown in a box is taken without a
 * lock and is only a preview. reserve_and_write reads the table again under the lock, settles the
 * number, sends it to the logger and then appends the record, and the lock is held across all of
 * these steps. Each early return leaves the table unchanged, and the outcome tells the caller how
 * far the write got.
 */
#include "production/serial_numbers.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/logger_family.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace zelk {

namespace {

// Both parts are padded to two digits, so the prefix is four characters for any month: March 2024
// gives "2403". propose_serial relies on this when it compares prefixes.
QByteArray year_month(const QDate& today) {
    return QByteArray::number(today.year() % 100).rightJustified(2, '0') +
           QByteArray::number(today.month()).rightJustified(2, '0');
}

// A value in the form the field of an outside table wants: text for character fields.
dbf::Value for_field(const dbf::Table& t, const char* name, const dbf::Value& value) {
    const int k = t.field_index(name);
    if (k < 0) return value;
    switch (t.field(k).type) {
    case dbf::FieldType::Character:
    case dbf::FieldType::Memo:
        // A date and time going into a text column is written out in this fixed day-first form;
        // other kinds use their plain text.
        return value.kind() == dbf::Value::Kind::DateTime
                   ? dbf::Value(value.datetime().toString("dd/MM/yyyy hh:mm:ss").toLatin1())
                   : dbf::Value(value.text());
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
    case dbf::FieldType::Double:
        return dbf::Value(value.number());
    case dbf::FieldType::Integer:
        return dbf::Value(value.integer());
    case dbf::FieldType::Date:
        return dbf::Value(value.date());
    default:
        return value;
    }
}

// The number a text of digits gives; none for any other text.
std::optional<qint64> serial_value(const QByteArray& text) {
    // Eighteen digits always fit in a qint64, so the conversion below cannot overflow. Longer
    // texts give no value and can then match an issued number only as identical text.
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return text.toLongLong();
}

// The check on `n` matters: without it a text that is no number would equal any issued entry that
// is no number either, since two empty optionals compare equal.
bool is_issued(const QByteArrayList& issued, const QByteArray& number) {
    const std::optional<qint64> n = serial_value(number);
    for (const QByteArray& s : issued)
        if (s == number || (n && serial_value(s) == n)) return true;
    return false;
}

bool append_issued(const QString& path, const QByteArray& number, const SerialFacts& facts,
                   QString& why) {
    dbf::Table t;
    if (!t.open(path)) {
        why = t.error();
        return false;
    }
    const std::pair<const char*, dbf::Value> fields[] = {
        {"newserial", dbf::Value(number)},        {"oldserial", dbf::Value(facts.oldserial)},
        {"firmware", dbf::Value(facts.firmware)}, {"datetime", dbf::Value(facts.now)},
        {"logtype", dbf::Value(facts.logtype)},
    };
    bool ok = t.append_blank();
    // Columns the table lacks are skipped, so tables with fewer fields still take the record.
    // After the first failed replace the remaining fields are left alone.
    for (const auto& [name, value] : fields)
        if (ok && t.field_index(name) >= 0) ok = t.replace(name, for_field(t, name, value));
    // close() stands first so that it runs even when an earlier step failed, and a failing close
    // also makes the append count as failed.
    ok = t.close() && ok;
    if (!ok) why = t.error();
    return ok;
}

} // namespace

SerialFamily serial_family(qint64 logtype) {
    return is_multichannel(logtype) ? SerialFamily::Kvrx : SerialFamily::Zn;
}

const char* serial_table_name(SerialFamily family) {
    return family == SerialFamily::Kvrx ? "kvrx_serial_num" : "zn_e_serial_num";
}

const char* serial_box_label(SerialFamily family) {
    return family == SerialFamily::Kvrx ? "KVRX & Vindra" : "ZN & Zede";
}

const char* serial_first_sequence(SerialFamily family) {
    return family == SerialFamily::Kvrx ? "501" : "201";
}

QByteArray propose_serial(const QByteArrayList& issued, const QDate& today, SerialFamily family) {
    const QByteArray ym = year_month(today);
    // Only the last number in table order decides whether the month is continued. With "2403207"
    // last in March 2024 the search starts at 208; with a February number last it starts at the
    // family's first sequence.
    const bool this_month = !issued.isEmpty() && issued.last().startsWith(ym);
    qint64 n = this_month ? issued.last().right(3).toLongLong() + 1
                          : QByteArray(serial_first_sequence(family)).toLongLong();
    // The month's first number too is checked: a number issued earlier in the month is never
    // proposed again after a number of another month was typed.
    const auto taken = [&issued](const QByteArray& candidate) {
        for (const QByteArray& s : issued)
            if (s.startsWith(candidate)) return true;
        return is_issued(issued, candidate);
    };
    // Example for Zn in March 2024: with 2403201, 2403202 and then 2402250 issued, the search
    // starts at 201, passes 201 and 202 and proposes 2403203. An issued 24032015 would also block
    // 2403201, because the candidate is its beginning.
    while (taken(ym + QByteArray::number(n)))
        ++n;
    return ym + QByteArray::number(n);
}

QString SerialSettings::folder_serial() const {
    if (!folder_.isEmpty()) return folder_;
    if (const QString e = qEnvironmentVariable("ZELK7_FOLDER_SERIAL"); !e.isEmpty()) return e;
    const QString system = app().publics.folder_system;
    // The file name is joined on directly, so folder_system has to end with a path separator.
    const QString ini = system + "production.ini";
    if (system.isEmpty() || !QFileInfo::exists(ini)) return {};
    return QSettings(ini, QSettings::IniFormat).value("factory/folder_serial").toString();
}

SerialSettings& serial_settings() {
    return app().service<SerialSettings>();
}

QString serial_table_path(const QString& folder, SerialFamily family) {
    if (folder.isEmpty()) return {};
    const QDir dir(folder);
    const QString wanted = QString::fromLatin1(serial_table_name(family)) + ".dbf";
    // The folder is listed instead of building the path, because on a case-sensitive file system a
    // table stored as "ZN_E_SERIAL_NUM.DBF" would not be found under the lower-case name.
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
    return {};
}

bool read_issued(const QString& table_path, QByteArrayList& issued) {
    // Cleared before the table is opened, so a failed read leaves an empty list and not the
    // numbers of an earlier call.
    issued.clear();
    dbf::Table t;
    if (!t.open(table_path, dbf::OpenMode::ReadOnly)) return false;
    t.set_deleted_hidden(true);
    const int k = t.field_index("newserial");
    if (k < 0) return false;
    t.scan([&](const dbf::RecordView& r) {
        issued << r.value(k).text().trimmed();
        return true;
    });
    return true;
}

QByteArray serial_proposal(SerialFamily family) {
    const QDate today = app().clock().now().date();
    const QString path = serial_table_path(serial_settings().folder_serial(), family);
    QByteArrayList issued;
    // The question marks keep this text from passing serial_text_valid, so it cannot be written as
    // if it were a typed number.
    if (path.isEmpty() || !read_issued(path, issued)) return year_month(today) + "???";
    return propose_serial(issued, today, family);
}

bool serial_text_valid(const QByteArray& text) {
    QByteArray t = text;
    while (t.endsWith(' '))
        t.chop(1);
    if (t.isEmpty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

SerialWrite reserve_and_write(const QString& table_path, SerialFamily family,
                              const QByteArray& text, bool proposed, SerialFacts facts,
                              const SerialLogger& logger) {
    SerialWrite result;
    result.number = text;
    // The result starts out as NoTable, so returning it untouched reports a missing table.
    if (table_path.isEmpty() || !QFileInfo::exists(table_path)) return result;
    if (!proposed && !serial_text_valid(text)) {
        result.outcome = SerialWrite::Outcome::NotDigits;
        return result;
    }
    // The lock is released by its destructor, so every return below frees the table for the other
    // stations.
    QLockFile lock(QFileInfo(table_path).path() + "/" + serial_table_name(family) + ".lck");
    // QLockFile may treat a lock older than this as abandoned, so the work done under it,
    // including the logger write and read-back, has to stay well below two minutes.
    lock.setStaleLockTime(kSerialLockStaleMs);
    if (!lock.tryLock(kSerialLockWaitMs)) {
        result.outcome = SerialWrite::Outcome::Busy;
        result.reason = "The serial number table is in use by another station";
        return result;
    }
    QByteArrayList issued;
    // Read only after the lock is held: a list read earlier could miss a number another station
    // has just appended.
    if (!read_issued(table_path, issued)) {
        result.outcome = SerialWrite::Outcome::Busy;
        result.reason = "The serial number table could not be read";
        return result;
    }
    QByteArray number = text;
    while (number.endsWith(' '))
        number.chop(1);
    if (proposed) number = propose_serial(issued, facts.now.date(), family);
    result.number = number;
    if (!serial_text_valid(number)) {
        result.outcome = SerialWrite::Outcome::NotDigits;
        return result;
    }
    bool fits = false;
    // A text too long for a qint64 converts to 0, which would pass the size test, so `fits` is
    // checked as well. The limit also stops a four-digit sequence: 24031000 is above 16777215.
    if (number.toLongLong(&fits) > kLargestSerial || !fits) {
        result.outcome = SerialWrite::Outcome::TooLarge;
        return result;
    }
    if (is_issued(issued, number)) {
        result.outcome = SerialWrite::Outcome::Issued;
        return result;
    }
    const LoggerTook took = logger.write(number);
    // Nothing was sent, so nothing is recorded and the number stays free for the next attempt.
    if (took == LoggerTook::NotSent) {
        result.outcome = SerialWrite::Outcome::WriteFailed;
        return result;
    }
    SerialWrite::Outcome recorded = SerialWrite::Outcome::Written;
    if (took == LoggerTook::Unconfirmed) {
        // The number went out: the logger may hold it although it did not say so.
        const std::optional<qint64> held = logger.read_back ? logger.read_back() : std::nullopt;
        // The logger answered with a different number, so it did not take this one. Returning
        // before the append leaves the number unissued.
        if (held && held != serial_value(number)) {
            result.outcome = SerialWrite::Outcome::WriteFailed;
            return result;
        }
        result.read_back = held.has_value();
        if (!held) recorded = SerialWrite::Outcome::Unconfirmed;
    }
    QString why;
    if (append_issued(table_path, number, facts, why)) {
        result.outcome = recorded;
    } else {
        // The logger already carries the number at this point, so the reason names it: the table
        // has no record that would keep it from being proposed again.
        result.outcome = SerialWrite::Outcome::TableFailed;
        result.reason = "Serial Number " + QString::fromLatin1(number) +
                        " was written to the logger but could not be recorded in " +
                        QFileInfo(table_path).fileName() + ": " + why;
    }
    return result;
}

} // namespace zelk
