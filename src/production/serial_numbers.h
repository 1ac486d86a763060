// Factory serial numbers: the monthly numbering kept in the two shared tables of issued
// numbers (kvrx_serial_num for types 100 and above, zn_e_serial_num for the others) in the
// factory folder `folder_serial`, and the write of a new number to the connected logger.
//
// A number is YY, MM and a sequence that starts each month at 501 or 201. Several stations
// share the tables, so a write holds the table's lock file (QLockFile "<table>.lck" beside it)
// from the moment it looks at the issued numbers until its record is appended: a box that still
// holds the station's proposal gets a fresh proposal under the lock, and a number typed by hand
// that is already issued is refused. Two stations therefore never issue one number twice.
// Numbers are compared as numbers: "02403201" is the issued 2403201. A write the logger did not
// confirm is read back: a number the logger took is recorded, and one whose fate is unknown is
// recorded too, so that no other logger is ever given a number a logger may hold.
//
// The logger keeps its serial number in 3 bytes: numbers above 16777215 are refused rather than
// cut to their low 24 bits.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zelk {

enum class SerialFamily { Kvrx, Zn };

inline constexpr qint64 kLargestSerial = 16777215;
inline constexpr int kSerialLockWaitMs = 15000;
inline constexpr int kSerialLockStaleMs = 120000;

// Types 100 and above are Kvrx.
SerialFamily serial_family(qint64 logtype);
const char* serial_table_name(SerialFamily family);     // "kvrx_serial_num", "zn_e_serial_num"
const char* serial_box_label(SerialFamily family);      // "KVRX & Vindra", "ZN & Zede"
const char* serial_first_sequence(SerialFamily family); // "501", "201"

// The proposal from the issued numbers in table order (blanks trimmed): the last one's month
// continued, or the month's first number, past every issued number a candidate is the
// beginning of or equal to.
QByteArray propose_serial(const QByteArrayList& issued, const QDate& today, SerialFamily family);

// The factory folder: a value set for this run (tests), else $ZELK7_FOLDER_SERIAL, else the key
// "factory/folder_serial" of "production.ini" in the system folder. No default.
class SerialSettings {
  public:
    QString folder_serial() const;
    void set_folder_serial(const QString& folder) { folder_ = folder; }

  private:
    QString folder_;
};
SerialSettings& serial_settings();

// The family's table file in `folder` (the name's letter case ignored); empty when none.
QString serial_table_path(const QString& folder, SerialFamily family);
// The issued numbers of a table, in table order; false when it cannot be read.
bool read_issued(const QString& table_path, QByteArrayList& issued);
// The box's proposal: YY, MM and "???" when the table is not found in folder_serial.
QByteArray serial_proposal(SerialFamily family);

// What the write appends beside the number.
struct SerialFacts {
    QByteArray oldserial;
    QByteArray firmware;
    qint64 logtype = 0;
    QDateTime now;
};

struct SerialWrite {
    enum class Outcome {
        Written,     // the logger holds it (confirmed, or read back), and it is recorded
        Unconfirmed, // sent, neither confirmed nor read back: recorded, as a logger may hold it
        NoTable,     // the family's table is not in folder_serial
        NotDigits,   // "Serial Number is not a digit"
        TooLarge,    // above 16777215
        Issued,      // typed by hand, and already in the table
        Busy,        // another station held the lock for too long
        WriteFailed, // the logger did not take it (errormessage)
        TableFailed, // written to the logger, but the table could not take its record
    };
    Outcome outcome = Outcome::NoTable;
    QByteArray number;      // the number written (or refused)
    QString reason;         // TableFailed, Busy: what went wrong
    bool read_back = false; // Written: the logger's confirmation failed, its read-back showed it
    bool ok() const { return outcome == Outcome::Written; }
};

// What the write to the logger did with a number.
enum class LoggerTook { Yes, NotSent, Unconfirmed };
struct SerialLogger {
    // Sends the number to the logger.
    std::function<LoggerTook(const QByteArray& number)> write;
    // The serial number the logger holds now; none when it could not be read.
    std::function<std::optional<qint64>()> read_back;
};

// Whether a box text is a number: with trailing blanks dropped, not empty and digits only.
bool serial_text_valid(const QByteArray& text);

// The write of `text` under the table's lock: `proposed` when the box still holds the proposal
// the station put there (it is then made again from the table as it is now). A number already
// issued is refused, proposed or typed. The record is appended when the logger confirmed the
// number, when its read-back after an unconfirmed write shows it, and when that read-back
// fails (Unconfirmed).
SerialWrite reserve_and_write(const QString& table_path, SerialFamily family,
                              const QByteArray& text, bool proposed, SerialFacts facts,
                              const SerialLogger& logger);

} // namespace zelk
