#pragma once
// One field value of a DBF table.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <concepts>

namespace zelk::dbf {

// Kinds by field type when read:
// - C, M, G and unknown types: Text, the raw single-byte (cp1252) bytes; never converted to
//   another character set. C fields lose their trailing blanks; an empty memo is an empty Text.
// - N, F, B, Y: Number (double); I: Integer (qint64).
// - L: Logical; D: Date; T: DateTime.
// - Null: a blank N, F, D or L field, an empty T field, a VFP field whose null flag is set,
//   and a memo whose block pointer or length is broken.
// Date-times are wall-clock values without a zone: the engine hands them out with Qt::UTC as
// time spec, so that no daylight-saving rule can shift them, and stores date() and time() of
// whatever it is given without converting.
class Value {
  public:
    enum class Kind { Null, Text, Number, Integer, Logical, Date, DateTime };

    Value() = default;
    Value(const QByteArray& text) : kind_(Kind::Text), text_(text) {}
    Value(QByteArray&& text) : kind_(Kind::Text), text_(std::move(text)) {}
    Value(const char* text) : kind_(Kind::Text), text_(text) {}
    template <std::floating_point T>
    Value(T number) : kind_(Kind::Number), number_(double(number)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T number)
        : kind_(Kind::Integer), integer_(qint64(number)) {}
    // A template so that a pointer does not turn into a logical.
    template <std::same_as<bool> T> Value(T logical) : kind_(Kind::Logical), logical_(logical) {}
    Value(const QDate& date);         // an invalid date gives Null
    Value(const QDateTime& datetime); // an invalid date-time gives Null
    // A date-time from milliseconds since 1970-01-01 00:00 of the wall clock.
    static Value from_msecs(qint64 msecs);

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }

    // Lenient readers in xBase manner: Null reads as empty, 0, false or an invalid date.
    QByteArray text() const;    // numbers in shortest form, dates "YYYYMMDD", logicals "T"/"F"
    double number() const;      // texts are parsed, logicals give 1 or 0
    qint64 integer() const;     // numbers are rounded
    bool logical() const;       // texts "T", "t", "Y", "y" are true; numbers other than 0
    QDate date() const;         // date part of a date-time; texts "YYYYMMDD"
    QDateTime datetime() const; // a date gives its midnight; always Qt::UTC
    qint64 msecs() const;       // a date-time (or date) as milliseconds since 1970-01-01 00:00

    friend bool operator==(const Value& a, const Value& b);

  private:
    Kind kind_ = Kind::Null;
    union {
        double number_;
        qint64 integer_ = 0; // also the Julian day of a date and the msecs of a date-time
        bool logical_;
    };
    QByteArray text_;
};

} // namespace zelk::dbf
