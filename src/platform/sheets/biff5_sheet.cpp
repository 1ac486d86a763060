// The Excel 5.0 workbook (BIFF5): one worksheet in the stream "Book" of a compound file.
// Workbook globals: BOF, CODEPAGE (1252), WINDOW1, FONT (Arial; the bold one at index 5, since
// index 4 is never written), FORMAT (the date-time and one per decimal count), XF (16 style
// records, the default cell record 15, then ours), STYLE, BOUNDSHEET, EOF. The sheet: BOF,
// DIMENSIONS, COLINFO, LABEL and NUMBER cells, WINDOW2, EOF. Records are opcode and length (16
// bits each, low byte first) and data; at most 16384 rows and 256 columns.
#include "platform/sheets/compound_file.h"
#include "platform/sheets/sheet_file.h"
#include "platform/sheets/sheet_writer.h"

namespace zelk::sheets::detail {

namespace {

enum : quint16 {
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kColinfo = 0x007D,
    kBoundsheet = 0x0085,
    kXf = 0x00E0,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kWindow2 = 0x023E,
    kStyle = 0x0293,
    kBof = 0x0809,
    kFormat = 0x041E,
};

constexpr quint16 kXfBold = 16, kXfDateTime = 17, kXfFirstNumber = 18; // + decimals
constexpr quint16 kFmtDateTime = 164, kFmtFirstNumber = 165;           // + decimals
constexpr int kMaxLabel = 255;

void bof(QByteArray& out, quint16 type) {
    record(out, kBof, [&](QByteArray& d) {
        put16(d, 0x0500);
        put16(d, type);
        put16(d, 0x096C);
        put16(d, 0x07C9);
    });
}

void font(QByteArray& out, bool bold) {
    record(out, kFont, [&](QByteArray& d) {
        put16(d, 200); // 10 points in twips
        put16(d, 0);
        put16(d, 0x7FFF); // the window text colour
        put16(d, bold ? 700 : 400);
        put16(d, 0);
        d.append(QByteArray(4, '\0')); // underline, family, character set, reserved
        d.append(char(5));
        d.append("Arial");
    });
}

void format(QByteArray& out, quint16 index, const QByteArray& code) {
    record(out, kFormat, [&](QByteArray& d) {
        put16(d, index);
        d.append(char(code.size()));
        d.append(code);
    });
}

// type_prot: bits 0-2 locked, hidden, style; bits 4-15 the parent style (0xFFF for a style).
void xf(QByteArray& out, quint16 font_index, quint16 format_index, bool style, quint8 align) {
    record(out, kXf, [&](QByteArray& d) {
        put16(d, font_index);
        put16(d, format_index);
        put16(d, style ? 0xFFF5 : 0x0001);
        d.append(char(align));
        d.append(char(style ? 0x00 : 0xFC)); // attributes of its own (cell records)
        put32(d, 0x000020C0);                // pattern colours 64 and 65, no fill
        put32(d, 0);                         // no borders
    });
}

class Biff5Writer : public SheetWriter {
  public:
    Biff5Writer(const QString& path, const SheetOptions& options)
        : file_(path), options_(options) {}

    bool begin(const std::vector<SheetColumn>& columns, qint64 rows) override {
        columns_ = columns;
        if (!file_.open()) return false;
        sheet_.reserve(qsizetype(std::min<qint64>(rows + 1, 16384) * columns.size() * 18 + 512));
        bof(sheet_, 0x0010);
        record(sheet_, kDimensions, [&](QByteArray& d) {
            put16(d, 0);
            put16(d, quint16(rows + 1));
            put16(d, 0);
            put16(d, quint16(columns_.size()));
            put16(d, 0);
        });
        for (size_t k = 0; k < columns_.size(); ++k) {
            record(sheet_, kColinfo, [&](QByteArray& d) {
                put16(d, quint16(k));
                put16(d, quint16(k));
                put16(d, quint16((columns_[k].kind == CellKind::DateTime ? 20 : 16) * 256));
                put16(d, 15);
                put16(d, 0);
                put16(d, 0);
            });
        }
        for (size_t k = 0; k < columns_.size(); ++k)
            label(0, quint16(k), columns_[k].name, kXfBold);
        return true;
    }

    void row(const std::vector<Cell>& cells) override {
        ++row_;
        for (size_t k = 0; k < cells.size(); ++k) {
            const Cell& c = cells[k];
            switch (c.kind) {
            case CellKind::Number:
                number(quint16(k), c.number,
                       quint16(kXfFirstNumber + std::clamp(columns_[k].decimals, 0, 15)));
                break;
            case CellKind::DateTime:
                number(quint16(k), serial_datetime(c.msecs), kXfDateTime);
                break;
            case CellKind::Text:
                label(quint16(row_), quint16(k), c.text, 15);
                break;
            case CellKind::Empty:
                break;
            }
        }
    }

    bool finish() override {
        record(sheet_, kWindow2, [](QByteArray& d) {
            put16(d,
                  0x06B6); // gridlines, headings, zeros, default colour, outline, selected, shown
            put16(d, 0);
            put16(d, 0);
            put32(d, 0);
        });
        record(sheet_, kEof, [](QByteArray&) {});
        qsizetype offset_at = 0;
        QByteArray book = globals(offset_at);
        set32(book, offset_at, quint32(book.size()));
        book += sheet_;
        sheet_.clear();
        file_.put(compound_file("Book", std::move(book)));
        return file_.commit();
    }
    void cancel() override { file_.cancel(); }
    QString error() const override { return file_.error(); }

  private:
    // The globals; *offset_at is where BOUNDSHEET keeps the sheet's stream position.
    QByteArray globals(qsizetype& offset_at) const {
        QByteArray g;
        bof(g, 0x0005);
        record(g, kCodepage, [](QByteArray& d) { put16(d, 1252); });
        record(g, kWindow1, [](QByteArray& d) {
            for (quint16 v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
                put16(d, v);
        });
        for (int k = 0; k < 4; ++k)
            font(g, false);
        font(g, true); // index 5
        const DateTimeStyle& s = options_.date_time;
        format(g, kFmtDateTime,
               QByteArray(s.day_first ? "dd/mm/yyyy" : "mm/dd/yyyy") +
                   (s.twelve_hour ? " hh:mm:ss AM/PM" : " hh:mm:ss"));
        for (int d = 0; d <= 15; ++d)
            format(g, quint16(kFmtFirstNumber + d), "0" + (d ? "." + QByteArray(d, '0') : ""));
        for (int k = 0; k < 15; ++k)
            xf(g, 0, 0, true, 0x20);
        xf(g, 0, 0, false, 0x20);            // 15: the default cell format
        xf(g, 5, 0, false, 0x20);            // 16: the names
        xf(g, 0, kFmtDateTime, false, 0x23); // 17: date-times, right-aligned
        for (int d = 0; d <= 15; ++d)
            xf(g, 0, quint16(kFmtFirstNumber + d), false, 0x20);
        record(g, kStyle, [](QByteArray& d) {
            put16(d, 0x8000);  // built-in, style XF 0
            d.append(char(0)); // Normal
            d.append(char(0xFF));
        });
        offset_at = g.size() + 4;
        record(g, kBoundsheet, [](QByteArray& d) {
            put32(d, 0); // the sheet's BOF, set once the globals' size is known
            put16(d, 0);
            const QByteArray name = "Sheet1";
            d.append(char(name.size()));
            d.append(name);
        });
        record(g, kEof, [](QByteArray&) {});
        return g;
    }

    void number(quint16 column, double value, quint16 xf_index) {
        record(sheet_, kNumber, [&](QByteArray& d) {
            put16(d, quint16(row_));
            put16(d, column);
            put16(d, xf_index);
            put_double(d, value);
        });
    }

    void label(quint16 row, quint16 column, const QByteArray& text, quint16 xf_index) {
        const QByteArray t = text.left(kMaxLabel);
        record(sheet_, kLabel, [&](QByteArray& d) {
            put16(d, row);
            put16(d, column);
            put16(d, xf_index);
            put16(d, quint16(t.size()));
            d.append(t);
        });
    }

    SheetFile file_;
    SheetOptions options_;
    std::vector<SheetColumn> columns_;
    QByteArray sheet_;
    qint64 row_ = 0;
};

} // namespace

std::unique_ptr<SheetWriter> biff5_writer(const QString& path, const SheetOptions& options) {
    return std::make_unique<Biff5Writer>(path, options);
}

} // namespace zelk::sheets::detail
