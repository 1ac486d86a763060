#include "platform/dbf/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zelk::dbf {

namespace {

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324"
                               "25262728293031323334353637383940414243444546474849"
                               "50515253545556575859606162636465666768697071727374"
                               "75767778798081828384858687888990919293949596979899";

constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                              1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};

// Writes "[-]whole.decimals" of the digits of N = |value| x 10^decimals (most significant first).
char* write_scaled(char* out, bool negative, const char* digits, int count, int decimals) {
    while (count > 1 && *digits == '0') // leading zeros
        ++digits, --count;
    const bool zero = count == 1 && *digits == '0';
    if (negative && !zero) *out++ = '-';
    // Byte by byte: the usual number is a few characters, shorter than a library call is worth.
    const int whole = count - decimals;
    if (whole <= 0) *out++ = '0';
    for (int i = 0; i < whole; ++i)
        *out++ = digits[i];
    if (decimals > 0) {
        *out++ = '.';
        for (int i = whole; i < 0; ++i)
            *out++ = '0';
        for (int i = std::max(whole, 0); i < count; ++i)
            *out++ = digits[i];
    }
    return out;
}

} // namespace

char* decimal_chars(char* out, double value, int decimals) {
    if (!std::isfinite(value)) return out;
    decimals = std::clamp(decimals, 0, 20);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Away from a tie the value's own digits round as its decimal text does: the text lies
    // within half a unit of the last place of the value, far less than the margin here.
    const double scaled = magnitude * kPowers[decimals];
    if (scaled < 1099511627776.0) { // 2^40: exact in whole numbers, with room for the margin
        const quint64 whole = quint64(scaled); // not negative: truncation is floor
        const double fraction = scaled - double(whole);
        if (std::fabs(fraction - 0.5) >= 1e-3) {
            quint64 n = whole + (fraction > 0.5 ? 1 : 0);
            const bool zero = n == 0;
            // The digits from the last, two at a time, with the zeros before them that the
            // decimals need; the buffer has room to copy 16 and 24 bytes at once from them.
            char buffer[48];
            char* const end = buffer + 24;
            char* p = end;
            for (; n >= 100; n /= 100) {
                p -= 2;
                std::memcpy(p, kDigitPairs + 2 * (n % 100), 2);
            }
            if (n >= 10) {
                p -= 2;
                std::memcpy(p, kDigitPairs + 2 * n, 2);
            } else {
                *--p = char('0' + n);
            }
            while (end - p < decimals + 1)
                *--p = '0';
            if (negative && !zero) *out++ = '-';
            // `out` has kDecimalRoom characters: whole copies of 16 and 24 stay within them.
            const int whole_digits = int(end - p) - decimals;
            std::memcpy(out, p, 16);
            if (whole_digits > 16) std::memcpy(out + 16, p + 16, size_t(whole_digits - 16));
            out += whole_digits;
            if (decimals == 0) return out;
            *out++ = '.';
            std::memcpy(out, p + whole_digits, 24);
            return out + decimals;
        }
    }
    // The shortest text of the value, its digits s and exponent e: |value| = 0.s x 10^(e + 1).
    char text[40];
    const auto r =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    char digits[kDecimalRoom];
    int count = 0, exponent = 0;
    const char* p = text;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    // N = s x 10^shift; a negative shift drops digits, rounding half away from zero.
    const int shift = exponent + 1 + decimals - count;
    if (shift >= 0) {
        std::memset(digits + count, '0', size_t(shift));
        count += shift;
    } else {
        const int keep = count + shift;
        if (keep < 0) {
            digits[0] = '0';
            count = 1;
        } else {
            const bool up = digits[keep] >= '5';
            count = keep;
            if (up) {
                int i = count - 1;
                for (; i >= 0 && digits[i] == '9'; --i)
                    digits[i] = '0';
                if (i >= 0) {
                    ++digits[i];
                } else {
                    std::memmove(digits + 1, digits, size_t(count));
                    digits[0] = '1';
                    ++count;
                }
            }
            if (count == 0) digits[count++] = '0';
        }
    }
    return write_scaled(out, negative, digits, count, decimals);
}

QByteArray decimal_text(double value, int decimals) {
    char buffer[kDecimalRoom];
    return QByteArray(buffer, decimal_chars(buffer, value, decimals) - buffer);
}

char* shortest_chars(char* out, double value) {
    if (!std::isfinite(value)) return out;
    if (value == 0) value = 0; // no "-0"
    return std::to_chars(out, out + kDecimalRoom, value, std::chars_format::fixed).ptr;
}

} // namespace zelk::dbf
