// Lotus 1-2-3 release 1A (.wks) and Symphony 1.0 (.wrk) worksheets, from the worksheet file
// record list: BOF with the version (0x0404 1-2-3, 0x0405 Symphony), RANGE (the active area),
// COLW1 (column widths), LABEL, NUMBER, EOF. Records are opcode, length (16 bits each, low byte
// first) and data; rows and columns count from 0. Date-times go in as labels in the program's
// form, since these releases have no date-and-time format.
#include "platform/sheets/sheet_file.h"
#include "platform/sheets/sheet_writer.h"

namespace zelk::sheets::detail {

namespace {

enum : quint16 {
    kBof = 0x0000,
    kEof = 0x0001,
    kRange = 0x0006,
    kColw1 = 0x0008,
    kNumber = 0x000E,
    kLabel = 0x000F
};

// Cell format byte: bit 7 protection (clear), bits 4-6 the format type (0 fixed, 7 special),
// bits 0-3 the decimals or the special format (1 general).
constexpr quint8 kGeneral = 0x71;
constexpr int kMaxLabel = 239;

class LotusWriter : public SheetWriter {
  public:
    LotusWriter(SheetType type, const QString& path, const SheetOptions& options)
        : version_(type == SheetType::Wrk ? 0x0405 : 0x0404), file_(path), options_(options) {}

    bool begin(const std::vector<SheetColumn>& columns, qint64 rows) override {
        columns_ = columns;
        if (!file_.open()) return false;
        QByteArray r;
        record(r, kBof, [&](QByteArray& d) { put16(d, version_); });
        record(r, kRange, [&](QByteArray& d) {
            put16(d, 0);
            put16(d, 0);
            put16(d, quint16(columns_.empty() ? 0 : columns_.size() - 1));
            put16(d, quint16(rows));
        });
        for (size_t k = 0; k < columns_.size(); ++k) {
            const int width = columns_[k].kind == CellKind::DateTime ? 23 : 16;
            record(r, kColw1, [&](QByteArray& d) {
                put16(d, quint16(k));
                d.append(char(width));
            });
        }
        for (size_t k = 0; k < columns_.size(); ++k)
            label(r, int(k), 0, columns_[k].name);
        file_.put(r);
        return true;
    }

    void row(const std::vector<Cell>& cells) override {
        ++row_;
        out_.clear();
        for (size_t k = 0; k < cells.size(); ++k) {
            const Cell& c = cells[k];
            switch (c.kind) {
            case CellKind::Number:
                record(out_, kNumber, [&](QByteArray& d) {
                    d.append(char(quint8(std::clamp(columns_[k].decimals, 0, 15))));
                    put16(d, quint16(k));
                    put16(d, quint16(row_));
                    put_double(d, c.number);
                });
                break;
            case CellKind::DateTime:
                label(out_, int(k), row_, datetime_text(c.msecs, options_.date_time));
                break;
            case CellKind::Text:
                label(out_, int(k), row_, c.text);
                break;
            case CellKind::Empty:
                break;
            }
        }
        file_.put(out_);
    }

    bool finish() override {
        QByteArray r;
        record(r, kEof, [](QByteArray&) {});
        file_.put(r);
        return file_.commit();
    }
    void cancel() override { file_.cancel(); }
    QString error() const override { return file_.error(); }

  private:
    // A left-aligned label: the prefix "'", the text, a closing zero byte.
    static void label(QByteArray& out, int column, qint64 row, const QByteArray& text) {
        record(out, kLabel, [&](QByteArray& d) {
            d.append(char(kGeneral));
            put16(d, quint16(column));
            put16(d, quint16(row));
            d.append('\'');
            QByteArray t = text.left(kMaxLabel);
            t.replace('\0', ' ');
            d.append(t);
            d.append('\0');
        });
    }

    quint16 version_;
    SheetFile file_;
    SheetOptions options_;
    std::vector<SheetColumn> columns_;
    QByteArray out_;
    qint64 row_ = 0;
};

} // namespace

std::unique_ptr<SheetWriter> lotus_writer(SheetType type, const QString& path,
                                          const SheetOptions& options) {
    return std::make_unique<LotusWriter>(type, path, options);
}

} // namespace zelk::sheets::detail
