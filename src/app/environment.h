// The environment zelk_set fixes for the run: the program-wide date and time format (from the
// options' dateformat and timeformat, set again by the options window), four-digit years,
// hidden deleted records, and whether the diagnostic keys are bound. Every date or time the
// windows show or parse goes through the format here.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace zelk {

// Day and month order of every date shown or parsed; the options' dateformat 1 or 2.
enum class DateOrder { DayMonthYear = 1, MonthDayYear = 2 };
// Form of every time shown or parsed; the options' timeformat 1 or 2.
enum class ClockHours { Twelve = 1, TwentyFour = 2 };

struct DateTimeFormat {
    // Without a valid setting: month-day-year and the 12-hour clock.
    DateOrder order = DateOrder::MonthDayYear;
    ClockHours hours = ClockHours::Twelve;

    // Takes the options' codes; a code other than 1 or 2 leaves that part as it is.
    void apply_codes(qint64 dateformat, qint64 timeformat);

    // "dd/MM/yyyy" or "MM/dd/yyyy"; years always have four digits.
    QString date_pattern() const;
    // "hh:mm:ss AP" or "HH:mm:ss".
    QString time_pattern() const;
    QString date_text(const QDate& date) const;
    QString time_text(const QTime& time) const;
    QString datetime_text(const QDateTime& datetime) const; // date, one blank, time
    // Parses a text in the current form; an invalid date or date-time when it does not fit.
    QDate parse_date(const QString& text) const;
    QDateTime parse_datetime(const QString& text) const;
};

struct Environment {
    DateTimeFormat date_time;
    bool four_digit_years = true;
    bool deleted_hidden = true; // every table opened by the shared tables hides them
    bool diagnostic_on = false; // "diagnostic.on" was in the program folder at start
};

} // namespace zelk
