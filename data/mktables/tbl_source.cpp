/*
 * Turns a line-based table source into typed values in memory and then into a DBF file. Directives
 * at the top of the text set the table's name, place, flavour and fields; after the line "rows",
 * each remaining line that is neither blank nor a comment is one record. A record is cut at its
 * bars, each part is unescaped and encoded, and the result is converted by its field's type. One
 * Parser runs through these steps, so a failure at any depth names the current line, and the first
 * failure ends the parse. Writing relies on the parse having given every row one value per field.
 */
#include "tbl_source.h"

#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zelk::tables {
namespace {

// Lives for one parse. The main loop advances the line and the helpers get the same object by
// reference, so they report positions without being told them.
struct Parser {
    QString file;
    int line = 0;
    QString* error;

    // The result is constantly false, so a bool helper can report and return in one statement.
    // Callers that return an optional drop it with the comma operator and give std::nullopt
    // instead.
    bool fail(const QString& why) {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(why);
        return false;
    }
};

// The letter is the enum's own value, hence the plain cast; the list of known letters keeps other
// bytes from becoming a type.
std::optional<dbf::FieldType> field_type(const QByteArray& letter) {
    static const QByteArray known = "CNFDLMITB";
    if (letter.size() != 1 || !known.contains(letter[0]))
        return std::nullopt;
    return dbf::FieldType(letter[0]);
}

// Splits a row at bars that are not escaped; escapes stay for decode_value.
QList<QByteArray> split_row(const QByteArray& row) {
    QList<QByteArray> parts{QByteArray()};
    for (qsizetype i = 0; i < row.size(); ++i) {
        // A backslash takes the next byte along unseen, so a\|b|c gives the two parts a\|b and c.
        // A lone backslash at the end of the row is kept as text, and decode_value then refuses
        // it.
        if (row[i] == '\\' && i + 1 < row.size()) {
            parts.back().append(row.mid(i, 2));
            ++i;
        } else if (row[i] == '|') {
            parts.append(QByteArray());
        } else {
            parts.back().append(row[i]);
        }
    }
    return parts;
}

// Undoes the escapes of a UTF-8 value and encodes it in cp1252.
bool decode_value(const QByteArray& raw, Parser& p, QByteArray* out) {
    // Stands for empty only as the whole value; inside a longer one it is an unknown escape. It
    // lets a table of one field hold an empty record, since a blank line would be skipped.
    if (raw == "\\e") {
        out->clear();
        return true;
    }
    QByteArray bytes;
    // Bytes are gathered until an escape or the end, so a character of several UTF-8 bytes is
    // never encoded in pieces.
    QByteArray plain; // UTF-8 run waiting for encoding
    auto flush = [&]() {
        bool ok = true;
        bytes += to_cp1252(QString::fromUtf8(plain), &ok);
        plain.clear();
        return ok;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            plain.append(raw[i]);
            continue;
        }
        // The waiting run must go out before the escape's byte, or the two would change places in
        // the result.
        if (!flush())
            return p.fail(QStringLiteral("a character has no cp1252 code"));
        const char e = i + 1 < raw.size() ? raw[i + 1] : '\0';
        ++i;
        switch (e) {
        case '\\': bytes += '\\'; break;
        case '|': bytes += '|'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case '#': bytes += '#'; break;
        // The byte goes into the result as it is, past the encoder, so it is a cp1252 code and not
        // UTF-8. In \x41z the digits are read behind the x, i moves onto the 1, and the loop goes
        // on at z.
        case 'x': {
            bool ok = false;
            const int v = raw.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || raw.mid(i + 1, 2).size() != 2)
                return p.fail(QStringLiteral("bad \\x escape"));
            bytes += char(v);
            i += 2;
            break;
        }
        default: return p.fail(QStringLiteral("unknown escape \\%1").arg(QChar(e)));
        }
    }
    if (!flush())
        return p.fail(QStringLiteral("a character has no cp1252 code"));
    *out = bytes;
    return true;
}

bool convert(const dbf::FieldDef& f, const QByteArray& raw, Parser& p, dbf::Value* value) {
    QByteArray text;
    if (!decode_value(raw, p, &text))
        return false;
    if (f.type == dbf::FieldType::Character || f.type == dbf::FieldType::Memo) {
        // The width is compared after encoding, so é counts as one byte though the source holds
        // two. Spaces around text are kept and count too; the other types are trimmed below.
        if (f.type == dbf::FieldType::Character && text.size() > f.length)
            return p.fail(QStringLiteral("text longer than field %1").arg(QString(f.name)));
        *value = text.isEmpty() ? dbf::Value() : dbf::Value(text);
        return true;
    }
    const QByteArray t = text.trimmed();
    // A blank value is stored as an empty dbf::Value whatever the type, so no type below has to
    // deal with empty text.
    if (t.isEmpty()) {
        *value = dbf::Value();
        return true;
    }
    bool ok = false;
    switch (f.type) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float: {
        static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        const auto m = number.match(QString::fromLatin1(t));
        if (!m.hasMatch())
            return p.fail(QStringLiteral("not a number: %1").arg(QString(t)));
        // The captured group includes the point: for 12.50 it is ".50", three long, which gives 2
        // decimals. Trailing zeros therefore count, and a field with 1 decimal refuses the value
        // instead of rounding it.
        const int decimals = m.capturedLength(1) > 0 ? int(m.capturedLength(1)) - 1 : 0;
        if (decimals > f.decimals)
            return p.fail(QStringLiteral("too many decimals for %1").arg(QString(f.name)));
        const double v = t.toDouble();
        // Measures the number as printed with all the field's decimals. With length 5 and 2
        // decimals, 12 becomes 12.00 and fits, while 123.45 needs six places and is refused.
        if (QByteArray::number(v, 'f', f.decimals).size() > f.length)
            return p.fail(QStringLiteral("%1 does not fit %2").arg(QString(t), QString(f.name)));
        *value = v;
        return true;
    }
    case dbf::FieldType::Integer: {
        const qint64 v = t.toLongLong(&ok);
        // Parsing in 64 bits first lets a value such as 3000000000 be read and then refused by
        // range.
        if (!ok || v < INT32_MIN || v > INT32_MAX)
            return p.fail(QStringLiteral("not a 32-bit integer: %1").arg(QString(t)));
        *value = v;
        return true;
    }
    case dbf::FieldType::Double: {
        const double v = t.toDouble(&ok);
        if (!ok)
            return p.fail(QStringLiteral("not a number: %1").arg(QString(t)));
        *value = v;
        return true;
    }
    case dbf::FieldType::Logical:
        if (t != "T" && t != "F")
            return p.fail(QStringLiteral("a logical is T or F"));
        *value = (t == "T");
        return true;
    case dbf::FieldType::Date: {
        const QDate d = QDate::fromString(QString::fromLatin1(t), Qt::ISODate);
        if (!d.isValid())
            return p.fail(QStringLiteral("not a date: %1").arg(QString(t)));
        *value = d;
        return true;
    }
    case dbf::FieldType::DateTime: {
        QDateTime dt = QDateTime::fromString(QString::fromLatin1(t), "yyyy-MM-dd HH:mm:ss");
        if (!dt.isValid())
            return p.fail(QStringLiteral("not a date and time: %1").arg(QString(t)));
        // Relabels the parsed reading as UTC without converting it to another hour.
        dt.setTimeSpec(Qt::UTC);
        *value = dt;
        return true;
    }
    default: return p.fail(QStringLiteral("field type without values"));
    }
}

} // namespace

std::optional<TableSource> parse_table_source(const QByteArray& text, const QString& file,
                                              QString* error) {
    Parser p{file, 0, error};
    TableSource t;
    bool in_rows = false;
    bool has_flavour = false;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        ++p.line;
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        // Holds for rows too: a record whose first value begins with # must write it as \#, or the
        // whole line is taken for a comment.
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (in_rows) {
            // Splits the untrimmed line, because spaces at either end may belong to a text value.
            const QList<QByteArray> parts = split_row(line);
            if (parts.size() != t.fields.size())
                return p.fail(QStringLiteral("%1 values for %2 fields")
                                  .arg(parts.size())
                                  .arg(t.fields.size())),
                       std::nullopt;
            QList<dbf::Value> row;
            for (int k = 0; k < parts.size(); ++k) {
                dbf::Value v;
                if (!convert(t.fields[k], parts[k], p, &v))
                    return std::nullopt;
                row.append(v);
            }
            t.rows.append(row);
            continue;
        }
        QByteArray directive = trimmed;
        // Only directives may carry a comment at their end; in a row, a later # is data. Something
        // is left before the # here, since lines starting with one were skipped, so the key is
        // never empty.
        if (const qsizetype hash = directive.indexOf('#'); hash >= 0)
            directive = directive.left(hash).trimmed();
        const QList<QByteArray> w = directive.simplified().split(' ');
        const QByteArray& key = w[0];
        if (key == "rows") {
            in_rows = true;
        } else if (key == "table" && w.size() == 2) {
            t.name = w[1];
        } else if (key == "ships" && w.size() == 2) {
            // shipped_path builds a folder from this word without checking it again, so a new
            // place has to be added here and considered there.
            if (!QList<QByteArray>{"program", "system", "dbf", "hex"}.contains(w[1]))
                return p.fail(QStringLiteral("unknown place %1").arg(QString(w[1]))), std::nullopt;
            t.ships = w[1];
        } else if (key == "flavour" && w.size() == 2) {
            if (w[1] != "foxpro" && w[1] != "vfp")
                return p.fail(QStringLiteral("unknown flavour")), std::nullopt;
            t.form = w[1] == "vfp" ? dbf::TableForm::VisualFoxPro : dbf::TableForm::FoxPro2;
            has_flavour = true;
        } else if (key == "origin" || key == "index") {
            // Record order already follows the tag; the engine keeps no index files.
        } else if (key == "field" && w.size() >= 3) {
            const auto type = field_type(w[2]);
            if (!type)
                return p.fail(QStringLiteral("unknown field type %1").arg(QString(w[2]))),
                       std::nullopt;
            if (!has_flavour)
                return p.fail(QStringLiteral("flavour must come before the fields")), std::nullopt;
            dbf::FieldDef f{w[1], *type, 0, 0};
            int at = 3;
            // Takes the next word as a number, or leaves the default 0 when the words have run out
            // or "binary" comes next. For "field NOTE C 10 binary" the first call reads 10 and the
            // second leaves the decimals at 0.
            auto number = [&](int* out) {
                bool ok = false;
                if (at < w.size() && w[at] != "binary") {
                    *out = w[at].toInt(&ok);
                    ++at;
                    return ok;
                }
                return true;
            };
            if (!number(&f.length) || !number(&f.decimals))
                return p.fail(QStringLiteral("bad width or decimals")), std::nullopt;
            f.binary = w.contains("binary");
            if (f.type != dbf::FieldType::Character && f.type != dbf::FieldType::Numeric &&
                f.type != dbf::FieldType::Float && f.type != dbf::FieldType::Double)
                f.length = 0; // fixed-width types
            if (f.name.size() > 10)
                return p.fail(QStringLiteral("field name longer than 10")), std::nullopt;
            t.fields.append(f);
        } else {
            return p.fail(QStringLiteral("unknown directive %1").arg(QString(key))), std::nullopt;
        }
    }
    // Checked only after the last line, so this failure carries the number of the final line. A
    // source without any rows passes.
    if (t.name.isEmpty() || t.ships.isEmpty() || !has_flavour)
        return p.fail(QStringLiteral("table, ships and flavour are required")), std::nullopt;
    return t;
}

std::optional<TableSource> read_table_source(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read").arg(path);
        return std::nullopt;
    }
    return parse_table_source(f.readAll(), path, error);
}

bool write_table(const TableSource& source, const QString& path, QString* error) {
    dbf::Table table;
    bool ok = table.create(path, source.fields, source.form);
    // All records go to the engine in one call as a flat list, row after row: with 3 fields, the
    // second record starts at index 3.
    QList<dbf::Value> values;
    for (const auto& row : source.rows)
        values += row;
    if (ok && !source.rows.isEmpty())
        ok = table.append_rows({}, std::span<const dbf::Value>(values.constData(), values.size()));
    // Closing counts as part of the write: if it fails, the table is reported as failed.
    if (ok)
        ok = table.close();
    if (!ok && error)
        *error = table.error();
    return ok;
}

QString shipped_path(const QString& program_dir, const TableSource& source) {
    const QString file = QString::fromLatin1(source.name) + ".dbf";
    if (source.ships == "program")
        return program_dir + "/" + file;
    if (source.ships == "hex")
        return program_dir + "/hex/" + file;
    // Reached for "system" and "dbf", whose word is also the folder name: a table units that ships
    // to system becomes templates/system/units.dbf.
    return program_dir + "/templates/" + QString::fromLatin1(source.ships) + "/" + file;
}

} // namespace zelk::tables
