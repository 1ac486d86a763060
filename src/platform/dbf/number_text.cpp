#include "platform/dbf/number_text.h"

#include "platform/dbf/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zelk::dbf {

namespace {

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
    // Away from a tie the value's own digits round as its decimal text does: the text lies
    // within half a unit of the last place of the value, far less than the margin there.
    if (decimals <= 18) {
        char buffer[80];
        char* const end = buffer + 32;
        if (const int n = detail::text_fast(value, decimals, end)) {
            // `out` has kDecimalRoom characters, and the buffer 48 from the text's start.
            std::memcpy(out, end - n, 48);
            return out + n;
        }
    }
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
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
