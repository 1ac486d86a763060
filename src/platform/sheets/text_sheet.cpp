// The text export types: comma-separated values (a first line of column names), blank-delimited
// text (no name line, as the table engine writes it), DIF, and SYLK in its Excel form and in
// Multiplan's form.
#include "platform/sheets/sheet_file.h"
#include "platform/sheets/sheet_writer.h"

#include <vector>

namespace zelk::sheets::detail {

namespace {
constexpr char kEol[] = "\r\n";
constexpr qint64 kProgressRows = 256; // as write_sheet tells its progress
} // namespace

// One writer for five types, told apart by type_; the default branches of its switches are the two
// SYLK forms. It is driven in two ways. write_sheet calls row for each row, which builds the text
// in line_ and hands it to file_. write_delimited calls delimited_block instead, which formats
// straight into the buffer of file_ and leaves line_ and row_ alone. Both share begin, finish and
// cancel, and both must give the same bytes for the same cells, so a change to the delimited form
// has to be made in both paths.
class TextWriter : public SheetWriter {
  public:
    TextWriter(SheetType type, const QString& path, const SheetOptions& options)
        : type_(type), file_(path), options_(options) {}

    // The DIF and SYLK headers state the size of the table before its data, so `rows` must be the
    // number of rows that will really follow.
    bool begin(const std::vector<SheetColumn>& columns, qint64 rows) override {
        columns_ = columns;
        if (!file_.open()) return false;
        line_.reserve(4096);
        switch (type_) {
        case SheetType::Csv:
            names_line(',');
            break;
        case SheetType::Blank:
            break;
        case SheetType::Dif:
            dif_header(rows);
            break;
        default:
            sylk_header(rows);
            break;
        }
        return true;
    }

    void row(const std::vector<Cell>& cells) override {
        // Keeps the reserved room from row to row. row_ is advanced before the row is built, so
        // the first data row sees 1.
        line_.resize(0);
        ++row_;
        switch (type_) {
        case SheetType::Csv:
            delimited(cells, ',');
            break;
        case SheetType::Blank:
            delimited(cells, ' ');
            break;
        case SheetType::Dif:
            dif_row(cells);
            break;
        default:
            sylk_row(cells);
            break;
        }
        file_.put(line_);
    }

    // DIF and SYLK need an end marker after the last row; the delimited types simply stop.
    bool finish() override {
        if (type_ == SheetType::Dif) file_.put("-1,0\r\nEOD\r\n");
        if (type_ == SheetType::Sylk || type_ == SheetType::Multiplan) file_.put("E\r\n");
        return file_.commit();
    }
    void cancel() override { file_.cancel(); }
    QString error() const override { return file_.error(); }
    // Rows of a block source (the delimited types): false when cancelled (`cancelled` set) or
    // stopped by the source (`failed` set).
    bool delimited_block(BlockSource& source, qint64 rows, std::span<const double> values,
                         qint64& written, qint64 total, bool& cancelled, bool& failed);

  private:
    // --- Delimited ------------------------------------------------------------------------
    void quoted_if_needed(QByteArrayView text, char delimiter) {
        // With blanks as delimiters an empty text is written as two quotes, which tells it from an
        // Empty cell, for which nothing is written. In comma-separated text the two look alike.
        bool quote = text.isEmpty() && delimiter == ' ';
        for (char c : text)
            if (c == delimiter || c == '"' || c == '\r' || c == '\n') quote = true;
        // Blanks at either end are quoted, as a reader may otherwise trim them.
        if (!text.isEmpty() && (text.front() == ' ' || text.back() == ' ')) quote = true;
        if (!quote) {
            line_ += text;
            return;
        }
        line_ += '"';
        for (char c : text) {
            // A quote inside is doubled: say "hi" becomes "say ""hi""".
            if (c == '"') line_ += '"';
            line_ += c;
        }
        line_ += '"';
    }

    void names_line(char delimiter) {
        line_.resize(0);
        for (size_t k = 0; k < columns_.size(); ++k) {
            if (k) line_ += delimiter;
            // The guard goes on before the quoting, so its mark ends up inside the quotes: the
            // name =A,B is written as "'=A,B".
            quoted_if_needed(guarded_text(columns_[k].name), delimiter);
        }
        line_ += kEol;
        file_.put(line_);
    }

    void delimited(const std::vector<Cell>& cells, char delimiter) {
        for (size_t k = 0; k < cells.size(); ++k) {
            // The delimiter is written even when the cell is Empty, so later cells keep their
            // column: 1, Empty, x gives 1,,x.
            if (k) line_ += delimiter;
            const Cell& c = cells[k];
            switch (c.kind) {
            case CellKind::Number:
                // Numbers are neither guarded nor quoted, so a negative one keeps its leading
                // minus and still reads as a number.
                append_fixed(line_, c.number, columns_[k].decimals);
                break;
            case CellKind::DateTime:
                // The text has blanks inside, so it is quoted in the blank-delimited type and left
                // bare in the comma-separated one.
                quoted_if_needed(datetime_text(c.msecs, options_.date_time), delimiter);
                break;
            case CellKind::Text:
                quoted_if_needed(guarded_text(c.text), delimiter);
                break;
            case CellKind::Empty:
                break;
            }
        }
        line_ += kEol;
    }

    // --- DIF: vectors are columns, tuples rows; the names are the first tuple ----------------
    void dif_string(const QByteArray& text) {
        line_ += "1,0\r\n\"";
        for (char c : text) {
            // The string has to stay on one line. Each character of a line break becomes a blank,
            // so a CR LF pair leaves two.
            if (c == '\r' || c == '\n') c = ' ';
            if (c == '"') line_ += '"';
            line_ += c;
        }
        line_ += "\"\r\n";
    }

    // The names count as a tuple, hence rows + 1: 3 columns and 10 rows give VECTORS 0,3 and
    // TUPLES 0,11.
    void dif_header(qint64 rows) {
        QByteArray head = "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0," +
                          QByteArray::number(qsizetype(columns_.size())) +
                          "\r\n\"\"\r\nTUPLES\r\n0," + QByteArray::number(rows + 1) +
                          "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n";
        // Opens the tuple of names. A tuple has no end mark of its own; the next BOT, or the EOD
        // from finish, closes it.
        line_ = head + "-1,0\r\nBOT\r\n";
        for (const SheetColumn& c : columns_)
            dif_string(c.name);
        file_.put(line_);
    }

    void dif_row(const std::vector<Cell>& cells) {
        line_ += "-1,0\r\nBOT\r\n";
        for (size_t k = 0; k < cells.size(); ++k) {
            const Cell& c = cells[k];
            switch (c.kind) {
            case CellKind::Number:
                line_ += "0,";
                append_fixed(line_, c.number, columns_[k].decimals);
                line_ += "\r\nV\r\n";
                break;
            case CellKind::DateTime:
                dif_string(datetime_text(c.msecs, options_.date_time));
                break;
            case CellKind::Text:
                dif_string(c.text);
                break;
            case CellKind::Empty:
                // DIF values carry no coordinates, so an Empty cell must still write a value, here
                // an empty string, or the rest of the row would shift left.
                dif_string({});
                break;
            }
        }
    }

    // --- SYLK --------------------------------------------------------------------------------
    bool multiplan() const { return type_ == SheetType::Multiplan; }

    void sylk_string(const QByteArray& text) {
        line_ += "K\"";
        for (char c : text) {
            if (c == '\r' || c == '\n') c = ' ';
            // A semicolon separates the fields of a record, so one in the text is doubled: a;b
            // becomes a;;b.
            if (c == ';') line_ += ';';
            line_ += c;
        }
        line_ += '"';
    }

    // Excel's form names its number formats in P records: 0 General, then one per decimal
    // count 0-15 (index 1 + d). Multiplan's has no pictures: its F records carry a fixed
    // format with the decimals. Date-times are texts in the program's form in both.
    void sylk_header(qint64 rows) {
        line_ = multiplan() ? "ID;PMP\r\n" : "ID;PZELK7;N;E\r\n";
        if (!multiplan()) {
            line_ += "P;PGeneral\r\n";
            // The order matters, since F records refer to these pictures by position: two decimals
            // write P;P0.00 at index 3.
            for (int d = 0; d <= 15; ++d)
                line_ += "P;P0" + (d ? "." + QByteArray(d, '0') : QByteArray()) + kEol;
        }
        // The bounds include the name row, so the height is rows + 1.
        line_ += "B;Y" + QByteArray::number(rows + 1) + ";X" +
                 QByteArray::number(qsizetype(columns_.size())) + kEol;
        for (size_t k = 0; k < columns_.size(); ++k) {
            line_ += "C;Y1;X" + QByteArray::number(qsizetype(k + 1)) + ";";
            sylk_string(columns_[k].name);
            line_ += kEol;
        }
        file_.put(line_);
    }

    void sylk_row(const std::vector<Cell>& cells) {
        // Sheet rows count from 1 and the names hold row 1, so the first data row is written as
        // Y2.
        const QByteArray y = QByteArray::number(row_ + 1);
        for (size_t k = 0; k < cells.size(); ++k) {
            const Cell& c = cells[k];
            // Nothing is needed to hold the place, as the records of the other cells carry their
            // own coordinates.
            if (c.kind == CellKind::Empty) continue;
            const QByteArray x = QByteArray::number(qsizetype(k + 1));
            const int d = std::clamp(columns_[k].decimals, 0, 15);
            // A number takes two records. F sets the format and the position, and the C after it
            // has no coordinates because it applies to the cell F has just selected, so the two
            // must stay together. In Excel's form 1.5 with two decimals in the third column of the
            // first data row gives F;P3;FF2R;Y2;X3 and then C;K1.50.
            if (c.kind == CellKind::Number) {
                line_ += multiplan() ? "F;FF" + QByteArray::number(d) + "R"
                                     : "F;P" + QByteArray::number(1 + d) + ";FF" +
                                           QByteArray::number(d) + "R";
                line_ += ";Y" + y + ";X" + x + kEol + "C;K";
                append_fixed(line_, c.number, d);
                line_ += kEol;
            } else {
                line_ += "C;Y" + y + ";X" + x + ";";
                // Empty cells were skipped above, so what is not a Text here is a DateTime.
                sylk_string(c.kind == CellKind::Text ? c.text
                                                     : datetime_text(c.msecs, options_.date_time));
                line_ += kEol;
            }
        }
    }

    SheetType type_;
    SheetFile file_;
    SheetOptions options_;
    std::vector<SheetColumn> columns_;
    QByteArray line_;
    qint64 row_ = 0;              // data rows so far; the name row is row 1
};

std::unique_ptr<SheetWriter> text_writer(SheetType type, const QString& path,
                                         const SheetOptions& options) {
    return std::make_unique<TextWriter>(type, path, options);
}

// `written` runs on from block to block, so it serves both as the row number passed to number_text
// and as the count for the progress calls.
bool TextWriter::delimited_block(BlockSource& source, qint64 rows, std::span<const double> values,
                                 qint64& written, qint64 total, bool& cancelled, bool& failed) {
    const char delimiter = type_ == SheetType::Csv ? ',' : ' ';
    const size_t n = columns_.size();
    // Each cell takes at most kFixedRoom characters (a date-time quoted fewer), and its delimiter;
    // the row is written where the file's buffer has room for that.
    const qsizetype room = qsizetype(n) * (kFixedRoom + 1) + 2;
    for (qint64 r = 0; r < rows; ++r) {
        // Asked before the row is written, at 0, 256, 512 and so on, so a cancelled row adds
        // nothing to the buffer.
        if (options_.progress && written % kProgressRows == 0 &&
            !options_.progress(written, total)) {
            cancelled = true;
            return false;
        }
        // Fetched anew for each row, since growing or draining the buffer can invalidate the
        // pointer. Nothing else may be put into file_ until keep_until has been called.
        char* const line = file_.room(room);
        char* p = line;
        for (size_t k = 0; k < n; ++k) {
            if (k) *p++ = delimiter;
            const double v = values[k * size_t(rows) + size_t(r)];
            // Only NaN differs from itself. The delimiter is already in place, so the column stays
            // in line.
            if (v != v) continue; // empty
            if (columns_[k].kind == CellKind::DateTime) {
                // No comma, quote or line break, no blank at either end; blanks inside.
                const bool quote = delimiter == ' ';
                // Has to agree with quoted_if_needed, which quotes a date-time for the blank
                // delimiter only.
                if (quote) *p++ = '"';
                p += datetime_chars(qint64(v), options_.date_time, p);
                if (quote) *p++ = '"';
            } else if (!(p = source.number_text(p, written, int(k), v, columns_[k].decimals))) {
                // p is null here, so the buffer is cut back to the start of the row, which drops
                // the cells already written for it.
                file_.keep_until(line);
                failed = true;
                return false;
            }
        }
        *p++ = '\r';
        *p++ = '\n';
        file_.keep_until(p);
        ++written;
    }
    return true;
}

} // namespace zelk::sheets::detail

namespace zelk::sheets {

// Uses TextWriter directly rather than through text_writer, because delimited_block is not part of
// the SheetWriter interface. Neither delimited type has a row limit, so a successful write covers
// the whole table and rows_left_out stays 0.
SheetResult write_delimited(SheetType type, const std::vector<SheetColumn>& columns,
                            BlockSource& rows, const QString& path, const SheetOptions& options) {
    SheetResult result;
    if (type != SheetType::Csv && type != SheetType::Blank) {
        result.error = path + ": not a delimited export type";
        return result;
    }
    detail::TextWriter writer(type, path, options);
    const qint64 total = rows.row_count();
    if (!writer.begin(columns, total)) {
        result.error = writer.error();
        return result;
    }
    qint64 written = 0;
    bool cancelled = false, failed = false;
    const bool read = rows.blocks([&](qint64 n, std::span<const double> values) {
        return written < total && writer.delimited_block(rows, std::min(n, total - written), values,
                                                         written, total, cancelled, failed);
    });
    // Tested before the row count, since a cancelled run is short as well and is not to be given
    // an error text.
    if (cancelled) {
        writer.cancel();
        result.cancelled = true;
        return result;
    }
    if (!read || failed || written < total) {
        writer.cancel();
        // A failed read and a null from number_text both report the source's own error; only a
        // source that ended early without one gets the message made here.
        result.error = !read || failed ? rows.error()
                                       : path + ": the table ended before its " +
                                             QString::number(total) + " rows were written";
        return result;
    }
    if (!writer.finish()) {
        result.error = writer.error();
        return result;
    }
    result.ok = true;
    result.rows_written = total;
    return result;
}

} // namespace zelk::sheets
