// Field codecs: the bytes of one field to a value and back.
#include "platform/dbf/format.h"
#include "platform/dbf/number_text.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace zelk::dbf::detail {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kJulianDay1970 = 2440588;
constexpr qint64 kLastJulianDay = 5373484; // 9999-12-31

qint32 le32s(const char* p) {
    quint32 v;
    std::memcpy(&v, p, 4);
    return qint32(qFromLittleEndian(v));
}
void put_le32(char* p, quint32 v) {
    v = qToLittleEndian(v);
    std::memcpy(p, &v, 4);
}
qint64 le64s(const char* p) {
    quint64 v;
    std::memcpy(&v, p, 8);
    return qint64(qFromLittleEndian(v));
}
void put_le64(char* p, quint64 v) {
    v = qToLittleEndian(v);
    std::memcpy(p, &v, 8);
}
double le_double(const char* p) {
    const quint64 bits = quint64(le64s(p));
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

bool is_pad(char c) {
    return c == ' ' || c == '\0';
}

// Decimal text of an N or F field; false for a blank or unreadable one ("*****").
bool parse_number(const char* p, int len, double* out) {
    const char* e = p + len;
    // The usual field in one pass: right-aligned digits with an optional point, up to 15
    // digits. Both the digits and the power of ten are exact doubles, so the one division is
    // correctly rounded.
    {
        const char* q = p;
        while (q < e && *q == ' ')
            ++q;
        const bool negative = q < e && *q == '-';
        q += negative;
        quint64 mantissa = 0;
        int digits = 0;
        const char* point = nullptr;
        for (; q < e; ++q) {
            const unsigned d = unsigned(uchar(*q)) - unsigned('0');
            if (d < 10) {
                mantissa = mantissa * 10 + d;
                ++digits;
            } else if (*q == '.' && !point) {
                point = q;
            } else {
                break;
            }
        }
        if (q == e && digits > 0 && digits <= 15) {
            const int decimals = point ? int(e - point - 1) : 0;
            const double m = double(mantissa);
            const double v = decimals ? m / kPowers[decimals] : m;
            *out = negative ? -v : v;
            return true;
        }
    }
    const char* b = p;
    while (b < e && is_pad(*b))
        ++b;
    while (e > b && is_pad(e[-1]))
        --e;
    if (b < e && *b == '+') ++b;
    if (b == e) return false;
    // Fast path: up to 15 digits with an optional point. Both the digits and the power of ten
    // are exact doubles, so the one division is correctly rounded.
    {
        const char* q = b;
        const bool negative = *q == '-';
        if (negative) ++q;
        quint64 mantissa = 0;
        int digits = 0, decimals = 0;
        bool point = false, plain = q < e;
        for (; q < e; ++q) {
            const char c = *q;
            if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + quint64(c - '0');
                ++digits;
                decimals += point;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && digits > 0 && digits <= 15) {
            const double m = double(mantissa);
            const double v = decimals ? m / kPowers[decimals] : m;
            *out = negative ? -v : v;
            return true;
        }
    }
    auto r = std::from_chars(b, e, *out);
    if (r.ec == std::errc() && r.ptr == e) return true;
    // Some writers put a decimal comma.
    char buf[32];
    const int n = int(e - b);
    if (n >= int(sizeof buf)) return false;
    std::memcpy(buf, b, size_t(n));
    char* comma = static_cast<char*>(std::memchr(buf, ',', size_t(n)));
    if (!comma) return false;
    *comma = '.';
    r = std::from_chars(buf, buf + n, *out);
    return r.ec == std::errc() && r.ptr == buf + n;
}

// The common case without the general formatter: |v| x 10^dec well inside the exact range of
// doubles and not close to a rounding tie, where scaling and rounding give the same digits as
// correctly rounded decimal formatting. The text ends at `end` when it takes at most `room`
// characters; its length, 0 (nothing written) leaving the case to the general path. `dec` is
// 0 to 18.
int text_fast_within(double v, int dec, char* end, int room) {
    const double scaled = std::fabs(v) * kPowers[dec];
    if (!(scaled < 1099511627776.0)) // 2^40
        return 0;
    const quint64 whole = quint64(scaled); // scaled is not negative: truncation is floor
    const double fraction = scaled - double(whole);
    if (std::fabs(fraction - 0.5) < 1e-3) return 0;
    quint64 digits = whole + (fraction > 0.5 ? 1 : 0);
    const bool negative = v < 0 && digits != 0; // no negative zero
    // The whole part takes a digit at least; all the digits, those after the point included,
    // must fit beside the sign and the point.
    static constexpr auto kTens = [] {
        std::array<quint64, 14> tens{};
        quint64 ten = 1;
        for (quint64& t : tens)
            t = std::exchange(ten, ten * 10);
        return tens;
    }();
    const int marks = (negative ? 1 : 0) + (dec > 0 ? 1 : 0);
    const int most = room - marks; // digits
    if (most < dec + 1 || (most < int(kTens.size()) && digits >= kTens[size_t(most)])) return 0;
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    char* p = end;
    int left = dec; // digits still to write after the point
    for (; left >= 2; left -= 2) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (digits % 100), 2);
        digits /= 100;
    }
    if (left == 1) {
        *--p = char('0' + digits % 10);
        digits /= 10;
    }
    if (dec > 0) *--p = '.';
    for (; digits >= 100; digits /= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (digits % 100), 2);
    }
    if (digits >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * digits, 2);
    } else {
        *--p = char('0' + digits);
    }
    if (negative) *--p = '-';
    return int(end - p);
}

} // namespace

// The text ends at `end`, with room for 32 characters before it.
int text_fast(double v, int dec, char* end) {
    return text_fast_within(v, dec, end, 32);
}

// The decimal text of a number field of `len` characters, not padded, in `buf` (64 characters)
// from buf + *start on: drops decimals when the number is too long for them, as xBase does; -1
// when even the whole part does not fit.
int numeric_text(double v, int len, int dec, char* buf, int* start) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e20) return -1;
    if (dec <= 18) {
        const int n = text_fast(v, dec, buf + 32);
        *start = 32 - n;
        if (n > 0 && n <= len) return n;
    }
    *start = 0;
    char* out = buf;
    for (int d = dec; d >= 0; --d) {
        auto r = std::to_chars(out, out + 64, v, std::chars_format::fixed, d);
        if (r.ec != std::errc()) return -1;
        int n = int(r.ptr - out);
        if (out[0] == '-') {
            bool zero = true;
            for (int i = 1; i < n && zero; ++i)
                zero = out[i] == '0' || out[i] == '.';
            if (zero) {
                std::memmove(out, out + 1, size_t(n - 1));
                --n;
            }
        }
        if (n <= len) return n;
    }
    return -1;
}

// Right-aligned decimal text; drops decimals when the number is too long for them, as xBase
// does, and fails when even the whole part does not fit.
namespace {

// n bytes (at most 16) by two overlapping fixed-size moves: the usual field is a few characters,
// and a call for each would cost more than the copy.
void copy_short(char* to, const char* from, int n) {
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (int i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

bool format_number(double v, int len, int dec, char* out) {
    static constexpr char kBlanks[] = "                ";
    // The common case straight into the field: a text built aside would be read back at once,
    // before its digits have left the store buffer.
    if (dec <= 18 && std::isfinite(v) && std::fabs(v) < 1e20) {
        if (const int n = text_fast_within(v, dec, out + len, len)) {
            if (len - n <= 16)
                copy_short(out, kBlanks, len - n);
            else
                std::memset(out, ' ', size_t(len - n));
            return true;
        }
    }
    char text[64];
    int start = 0;
    const int n = numeric_text(v, len, dec, text, &start);
    if (n < 0) return false;
    const int pad = len - n;
    if (pad <= 16)
        copy_short(out, kBlanks, pad);
    else
        std::memset(out, ' ', size_t(pad));
    if (n <= 16)
        copy_short(out + pad, text + start, n);
    else
        std::memcpy(out + pad, text + start, size_t(n));
    return true;
}

QDate parse_date(const char* p) {
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int pos = 0;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < widths[k]; ++i, ++pos) {
            const char c = p[pos];
            if (c < '0' || c > '9') return {};
            v[k] = v[k] * 10 + (c - '0');
        }
    }
    return QDate(v[0], v[1], v[2]);
}

const char* kind_name(Value::Kind k) {
    switch (k) {
    case Value::Kind::Null:
        return "nothing";
    case Value::Kind::Text:
        return "a text";
    case Value::Kind::Number:
    case Value::Kind::Integer:
        return "a number";
    case Value::Kind::Logical:
        return "a logical";
    case Value::Kind::Date:
        return "a date";
    case Value::Kind::DateTime:
        return "a date-time";
    }
    return "a value";
}

QString field_name(const FieldLayout& f) {
    return QStringLiteral("%1 (%2 %3)")
        .arg(QString::fromLatin1(f.name), QChar::fromLatin1(f.type))
        .arg(f.length);
}

bool mismatch(const FieldLayout& f, Value::Kind kind, QString* why) {
    if (why)
        *why = QStringLiteral("data type mismatch: field %1 cannot hold %2")
                   .arg(field_name(f), QLatin1String(kind_name(kind)));
    return false;
}
bool mismatch(const FieldLayout& f, const Value& v, QString* why) {
    return mismatch(f, v.kind(), why);
}

bool too_big(const FieldLayout& f, QString* why) {
    if (why) *why = QStringLiteral("overflow: the value does not fit field %1").arg(field_name(f));
    return false;
}

// Text fields show an overflow as asterisks, binary ones hold zeros.
bool overflow(const FieldLayout& f, char* p, QString* why) {
    std::memset(p, '*', size_t(f.length));
    return too_big(f, why);
}

bool is_number(const Value& v) {
    return v.kind() == Value::Kind::Number || v.kind() == Value::Kind::Integer;
}

} // namespace

void blank_field(const FieldLayout& f, char* record) {
    char* p = record + f.offset;
    const bool zeros = f.memo == MemoPointer::Binary || f.type == 'I' || f.type == 'T' ||
                       f.type == 'Y' || f.type == '0' ||
                       (f.type == 'B' && f.memo == MemoPointer::None) ||
                       (f.type == 'C' && (f.flags & kFieldFlagBinary) != 0);
    std::memset(p, zeros ? 0 : ' ', size_t(f.length));
}

QByteArray blank_record(const Layout& layout) {
    QByteArray r(layout.record_length, ' ');
    for (const FieldLayout& f : layout.fields)
        blank_field(f, r.data());
    return r;
}

bool is_null_flagged(const Layout& layout, const FieldLayout& f, const char* record) {
    if (f.null_bit < 0 || layout.nullflags_offset < 0) return false;
    const uchar b = uchar(record[layout.nullflags_offset + f.null_bit / 8]);
    return (b >> (f.null_bit % 8)) & 1;
}

void set_null_flag(const Layout& layout, const FieldLayout& f, char* record, bool null) {
    if (f.null_bit < 0 || layout.nullflags_offset < 0) return;
    char& b = record[layout.nullflags_offset + f.null_bit / 8];
    const char mask = char(1 << (f.null_bit % 8));
    b = null ? char(b | mask) : char(b & ~mask);
}

Value decode(const Layout& layout, const FieldLayout& f, const char* record) {
    const char* p = record + f.offset;
    if (f.memo != MemoPointer::None || is_null_flagged(layout, f, record)) return {};
    switch (f.type) {
    case 'N':
    case 'F': {
        double d;
        if (parse_number(p, f.length, &d)) return d;
        return {};
    }
    case 'D':
        return parse_date(p);
    case 'L':
        switch (*p) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            return {};
        }
    case 'I':
        return qint64(le32s(p));
    case 'T': {
        const qint32 day = le32s(p);
        const qint32 ms = le32s(p + 4);
        if (day <= 0 || day > kLastJulianDay || ms < 0)
            return {}; // VFP's empty date-time is zeros, some writers put blanks
        return Value::from_msecs((day - kJulianDay1970) * kMsecsPerDay + ms);
    }
    case 'B':
        return le_double(p);
    case 'Y':
        return double(le64s(p)) / 10000.0;
    default: {
        int n = f.length;
        if (f.type != 'C' || (f.flags & kFieldFlagBinary) == 0)
            while (n > 0 && is_pad(p[n - 1]))
                --n;
        return QByteArray(p, n);
    }
    }
}

bool well_formed(const Layout& layout, const FieldLayout& f, const char* record) {
    const char* p = record + f.offset;
    if (is_null_flagged(layout, f, record)) return true;
    const auto all = [&](auto test) { return std::all_of(p, p + f.length, test); };
    switch (f.type) {
    case 'N':
    case 'F': {
        double d;
        // Blank, a number, or the '*' fill of one that did not fit.
        return all(is_pad) || all([](char c) { return c == '*'; }) || parse_number(p, f.length, &d);
    }
    case 'D':
        return all(is_pad) || parse_date(p).isValid();
    case 'L':
        return is_pad(*p) || QByteArrayView("TtYyFfNn?").contains(*p);
    case 'T': {
        if (all([](char c) { return c == '\0'; }) || all([](char c) { return c == ' '; }))
            return true;
        const qint32 day = le32s(p);
        const qint32 ms = le32s(p + 4);
        return day > 0 && day <= kLastJulianDay && ms >= 0 && ms < kMsecsPerDay;
    }
    default:
        return true; // every byte pattern is a value (or a memo pointer checked on reading)
    }
}

double decode_number(const Layout& layout, const FieldLayout& f, const char* record,
                     double null_value) {
    const char* p = record + f.offset;
    if (is_null_flagged(layout, f, record)) return null_value;
    switch (f.type) {
    case 'N':
    case 'F': {
        double d;
        return parse_number(p, f.length, &d) ? d : null_value;
    }
    case 'I':
        return double(le32s(p));
    case 'B':
        return f.memo == MemoPointer::None ? le_double(p) : null_value;
    case 'Y':
        return double(le64s(p)) / 10000.0;
    default: {
        const Value v = decode(layout, f, record);
        return v.is_null() ? null_value : v.number();
    }
    }
}

namespace {

// A number d; of kind Integer, `whole` is its exact value.
bool encode_numeric(const Layout& layout, const FieldLayout& f, double d, qint64 whole,
                    Value::Kind kind, char* record, QString* why) {
    char* p = record + f.offset;
    if (f.null_bit >= 0) set_null_flag(layout, f, record, false);
    switch (f.type) {
    case 'N':
    case 'F':
        if (!format_number(d, f.length, f.decimals, p)) return overflow(f, p, why);
        return true;
    case 'I':
        if (!std::isfinite(d) || d < -2147483648.0 || d > 2147483647.0) {
            std::memset(p, 0, 4);
            return too_big(f, why);
        }
        // A number is rounded, as Value::integer() rounds it.
        put_le32(p, quint32(qint32(kind == Value::Kind::Integer ? whole : std::llround(d))));
        return true;
    case 'B': {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        put_le64(p, bits);
        return true;
    }
    case 'Y': {
        const double scaled = std::round(d * 10000.0);
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) {
            std::memset(p, 0, 8);
            return too_big(f, why);
        }
        put_le64(p, quint64(qint64(scaled)));
        return true;
    }
    default:
        return mismatch(f, kind, why);
    }
}

// Values of the kinds that are not numbers.
bool encode_other(const Layout& layout, const FieldLayout& f, const Value& v, char* record,
                  QString* why) {
    char* p = record + f.offset;
    if (f.null_bit >= 0) set_null_flag(layout, f, record, false);
    switch (f.type) {
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y':
        return mismatch(f, v, why);
    case 'D': {
        if (v.kind() != Value::Kind::Date && v.kind() != Value::Kind::DateTime)
            return mismatch(f, v, why);
        const QDate d = v.date();
        if (d.year() < 1 || d.year() > 9999) return overflow(f, p, why);
        const QByteArray t = d.toString(u"yyyyMMdd").toLatin1();
        std::memcpy(p, t.constData(), 8);
        return true;
    }
    case 'L':
        if (v.kind() != Value::Kind::Logical) return mismatch(f, v, why);
        *p = v.logical() ? 'T' : 'F';
        return true;
    case 'T': {
        if (v.kind() != Value::Kind::Date && v.kind() != Value::Kind::DateTime)
            return mismatch(f, v, why);
        const qint64 ms = v.msecs();
        const qint64 days = ms / kMsecsPerDay - (ms % kMsecsPerDay < 0 ? 1 : 0);
        const qint64 day = days + kJulianDay1970;
        if (day <= 0 || day > kLastJulianDay) {
            std::memset(p, 0, 8);
            return too_big(f, why);
        }
        put_le32(p, quint32(day));
        put_le32(p + 4, quint32(ms - days * kMsecsPerDay));
        return true;
    }
    default: {
        if (v.kind() != Value::Kind::Text) return mismatch(f, v, why);
        const QByteArray t = v.text();
        const int n = int(qMin<qsizetype>(t.size(), f.length));
        std::memcpy(p, t.constData(), size_t(n));
        const bool binary = f.type == 'C' && (f.flags & kFieldFlagBinary) != 0;
        std::memset(p + n, binary ? 0 : ' ', size_t(f.length - n));
        return true;
    }
    }
}

} // namespace

bool store_plain_number(const FieldLayout& f, double v, char* record) {
    return format_number(v, f.length, f.decimals, record + f.offset);
}

bool encode_number(const Layout& layout, const FieldLayout& f, double v, char* record,
                   QString* why) {
    return encode_numeric(layout, f, v, 0, Value::Kind::Number, record, why);
}

bool encode_integer(const Layout& layout, const FieldLayout& f, qint64 v, char* record,
                    QString* why) {
    return encode_numeric(layout, f, double(v), v, Value::Kind::Integer, record, why);
}

bool encode(const Layout& layout, const FieldLayout& f, const Value& v, char* record,
            QString* why) {
    if (v.is_null()) {
        blank_field(f, record);
        set_null_flag(layout, f, record, true);
        return true;
    }
    if (v.kind() == Value::Kind::Number) return encode_number(layout, f, v.number(), record, why);
    if (v.kind() == Value::Kind::Integer)
        return encode_integer(layout, f, v.integer(), record, why);
    return encode_other(layout, f, v, record, why);
}

bool memo_block(const FieldLayout& f, const char* record, quint32* block) {
    const char* p = record + f.offset;
    if (f.memo == MemoPointer::Binary) {
        *block = quint32(le32s(p));
        return true;
    }
    quint64 v = 0;
    bool any = false;
    for (int i = 0; i < f.length; ++i) {
        const char c = p[i];
        if (is_pad(c)) {
            if (any) // digits then blanks: only trailing blanks are allowed
                for (int j = i; j < f.length; ++j)
                    if (!is_pad(p[j])) return false;
            if (any) break;
            continue;
        }
        if (c < '0' || c > '9') return false;
        any = true;
        v = v * 10 + quint64(c - '0');
        if (v > 0xFFFFFFFFull) return false;
    }
    *block = quint32(v);
    return true;
}

void set_memo_block(const FieldLayout& f, char* record, quint32 block) {
    char* p = record + f.offset;
    if (f.memo == MemoPointer::Binary) {
        put_le32(p, block);
        return;
    }
    std::memset(p, ' ', size_t(f.length));
    if (block == 0) return;
    const QByteArray digits = QByteArray::number(block);
    std::memcpy(p + f.length - digits.size(), digits.constData(), size_t(digits.size()));
}

Value convert_for(const FieldLayout& f, const Value& v) {
    if (v.is_null()) return v;
    using K = Value::Kind;
    switch (f.type) {
    case 'N':
    case 'F':
    case 'B':
    case 'Y':
    case 'I':
        if (f.memo != MemoPointer::None) return v.text();
        if (is_number(v)) return v;
        if (v.kind() == K::Logical) return v.logical() ? 1.0 : 0.0;
        if (v.kind() == K::Text) {
            double d;
            const QByteArray t = v.text();
            if (parse_number(t.constData(), int(t.size()), &d)) return d;
        }
        return {};
    case 'D':
        return v.date();
    case 'T':
        if (v.kind() == K::Text) {
            const QString t = QString::fromLatin1(v.text().trimmed());
            const Value dt = QDateTime::fromString(t, u"yyyyMMddHHmmss");
            return dt.is_null() ? Value(QDate::fromString(t, u"yyyyMMdd")) : dt;
        }
        return v.datetime();
    case 'L':
        return v.logical();
    default:
        return v.text();
    }
}

bool same_storage(const FieldLayout& a, const FieldLayout& b) {
    return a.type == b.type && a.length == b.length && a.decimals == b.decimals &&
           a.memo == MemoPointer::None && b.memo == MemoPointer::None && a.null_bit < 0 &&
           b.null_bit < 0;
}

} // namespace zelk::dbf::detail

namespace zelk::dbf {

bool format_numeric(double value, int length, int decimals, char* out) {
    return detail::format_number(value, length, decimals, out);
}

int numeric_text(double value, int length, int decimals, char* buffer, int* start) {
    return detail::numeric_text(value, length, decimals, buffer, start);
}

bool parse_numeric(const char* text, int length, double* out) {
    return detail::parse_number(text, length, out);
}

} // namespace zelk::dbf
