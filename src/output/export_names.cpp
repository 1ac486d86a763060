/*
 * Builds table column names of at most 10 characters that differ from one another, and from SAMPLE
 * and DATETIME, without regard to case. A name is first made by the plain rule; on a clash it is
 * rebuilt around its whole number tail, with letter marks tried in front of the tail until a free
 * name turns up.
 */
#include "output/export_names.h"

#include <QSet>

namespace zelk {

namespace {

constexpr int kFieldName = 10;

bool ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Rules 2 and 3 on a text.
QByteArray mapped(const QByteArray& text) {
    QByteArray out;
    if (!text.isEmpty() && digit(text[0])) out += 'C';
    for (char c : text) {
        if (ascii_letter(c) || digit(c) || c == '_')
            out += c;
        else if (c == '%')
            out += "pc";
        else
            out += '_';
    }
    return out;
}

// A, B ... Z, AA, AB ...
QByteArray letters(int k) {
    // Counts from 0 without a zero digit, hence the shift by one: 25 gives Z and 26 gives AA.
    QByteArray out;
    for (++k; k > 0; k = (k - 1) / 26)
        out.prepend(char('A' + (k - 1) % 26));
    return out;
}

} // namespace

QByteArray export_column_name(const QByteArray& seed, int n) {
    return mapped(seed.left(7) + "_" + QByteArray::number(n)).left(kFieldName);
}

std::vector<QByteArray> export_column_names(const std::vector<QByteArray>& seeds) {
    QSet<QByteArray> used = {"SAMPLE", "DATETIME"};
    std::vector<QByteArray> names;
    for (size_t k = 0; k < seeds.size(); ++k) {
        const int n = int(k + 1);
        QByteArray name = export_column_name(seeds[k], n);
        if (used.contains(name.toUpper())) {
            // Seeds starting "Tempera" clash at 100 columns: "Tempera_100" is cut to "Tempera_10",
            // column 10's name, so column 100 becomes "Temper_100".
            const QByteArray tail = "_" + QByteArray::number(n);
            const QByteArray head = mapped(seeds[k].left(7) + tail);
            // Mapping leaves "_" and digits alone, so the tail has kept its length.
            const QByteArray prefix = head.left(head.size() - tail.size());
            name = prefix.left(kFieldName - tail.size()) + tail;
            for (int i = 0; used.contains(name.toUpper()); ++i) {
                const QByteArray mark = letters(i);
                name =
                    prefix.left(qMax(0, kFieldName - int(tail.size() + mark.size()))) + mark + tail;
                if (!ascii_letter(name[0]) && name[0] != '_') name = mark + tail;
            }
        }
        used.insert(name.toUpper());
        names.push_back(name);
    }
    return names;
}

} // namespace zelk
