// The names of the export table's value columns.
#pragma once

#include <QByteArray>

#include <vector>

namespace zelk {

// The column-name rule for value column n (from 1) with seed name `seed` (cp1252): the first 7
// characters of the seed, "_" and n; "C" in front when that begins with a digit; letters,
// digits and "_" kept, "%" as "pc", every other character "_" (letters outside ASCII too, which
// a table's field name cannot hold); then cut to the table's 10 characters.
QByteArray export_column_name(const QByteArray& seed, int n);

// The names of all value columns, seed k being column k + 1. Where the cut makes a name equal to
// an earlier one (or to Sample or DateTime), the later one keeps its "_" and number whole and
// gives up characters of its seed instead, with a letter to tell it apart if need be.
std::vector<QByteArray> export_column_names(const std::vector<QByteArray>& seeds);

} // namespace zelk
