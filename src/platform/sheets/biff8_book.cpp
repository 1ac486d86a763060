// The stream: the workbook globals (BOF, CODEPAGE 1200, WINDOW1, DATEMODE, FONT: the four
// default fonts, then the looks' own from index 5, since index 4 is never written; FORMAT from
// 164; XF: 15 style records, the default cell record 15, then one per look; STYLE, BOUNDSHEET,
// SST with its CONTINUE records, EXTSST, EOF), then the worksheet (BOF, COLINFO, DIMENSIONS, ROW,
// the cells, WINDOW2, EOF). Records are opcode and length (16 bits each, low byte first) and at
// most 8224 bytes of data.
#include "platform/sheets/biff8_book.h"

#include "platform/sheets/compound_file.h"
#include "platform/sheets/sheet_file.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace zelk::sheets {

using detail::put16;
using detail::put32;
using detail::put_double;
using detail::record;
using detail::set32;

namespace {

enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDatemode = 0x0022,
    kFont = 0x0031,
    kWindow1 = 0x003D,
    kCodepage = 0x0042,
    kContinue = 0x003C,
    kColinfo = 0x007D,
    kBoundsheet = 0x0085,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kRow = 0x0208,
    kWindow2 = 0x023E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBof = 0x0809,
};

constexpr int kMaxRecord = 8224;
constexpr int kMaxText = 255;
constexpr quint16 kFirstLookXf = 16;
constexpr quint16 kFirstFormat = 164;
constexpr qsizetype kCellChunk = 1 << 20;

// The XF of a look; no look (-1) is the default cell format.
quint16 xf_of(int look) {
    return look < 0 ? quint16(15) : quint16(kFirstLookXf + look);
}

// Characters of a text: one byte each when every one fits (flag 0), else UTF-16 (flag 1).
void characters(QByteArray& out, const QString& text) {
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    out.append(char(wide ? 1 : 0));
    for (QChar c : text) {
        if (wide)
            put16(out, c.unicode());
        else
            out.append(char(c.unicode()));
    }
}
// ShortXLUnicodeString (8-bit count) and XLUnicodeString (16-bit count).
void short_string(QByteArray& out, const QString& text) {
    out.append(char(text.size()));
    characters(out, text);
}
void long_string(QByteArray& out, const QString& text) {
    put16(out, quint16(text.size()));
    characters(out, text);
}

void bof(QByteArray& out, quint16 type) {
    record(out, kBof, [&](QByteArray& d) {
        put16(d, 0x0600); // BIFF8
        put16(d, type);
        put16(d, 0x0DBB); // build
        put16(d, 0x07CC); // year
        put32(d, 0x00000041);
        put32(d, 0x00000006);
    });
}

struct Font {
    QString name;
    int points;
    bool bold, italic;
    bool operator==(const Font&) const = default;
};

void font(QByteArray& out, const Font& f) {
    record(out, kFont, [&](QByteArray& d) {
        put16(d, quint16(f.points * 20));
        put16(d, quint16((f.bold ? 0x0001 : 0) | (f.italic ? 0x0002 : 0)));
        put16(d, 0x7FFF); // the window text colour
        put16(d, f.bold ? 700 : 400);
        put16(d, 0);
        d.append(QByteArray(4, '\0')); // underline, family, character set, reserved
        short_string(d, f.name);
    });
}

// A cell XF (parent style 0) or a style XF.
void xf(QByteArray& out, quint16 font_index, quint16 format_index, bool style, quint8 align) {
    record(out, kXf, [&](QByteArray& d) {
        put16(d, font_index);
        put16(d, format_index);
        put16(d, style ? 0xFFF5 : 0x0001);
        d.append(char(0x20 | align));        // bottom-aligned
        d.append(char(0));                   // rotation
        d.append(char(0));                   // indent, shrink, direction
        d.append(char(style ? 0x00 : 0xFC)); // a cell record uses its own attributes
        put32(d, 0);                         // no borders
        put32(d, 0);
        put16(d, 0x20C0); // pattern colours 64 and 65, no fill
    });
}

// A cell record: its row, column and XF, then what `fill` appends.
template <class Fill> QByteArray cell(quint16 opcode, int row, int col, int look, Fill fill) {
    QByteArray r;
    record(r, opcode, [&](QByteArray& d) {
        put16(d, quint16(row));
        put16(d, quint16(col));
        put16(d, xf_of(look));
        fill(d);
    });
    return r;
}

} // namespace

Biff8Book::Biff8Book(const QString& path, const QString& sheet_name)
    : path_(path), sheet_name_(sheet_name.left(31)), looks_{CellLook{}} {
    cells_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/zelk_cells_XXXXXX");
    if (!cells_->open()) {
        failed_ = true;
        error_ = "Cannot create a work file in " + QDir::tempPath();
    }
    buffer_.reserve(kCellChunk + 64);
}

Biff8Book::~Biff8Book() = default;

int Biff8Book::look(const CellLook& look) {
    const auto it = std::find(looks_.begin(), looks_.end(), look);
    if (it != looks_.end()) return int(it - looks_.begin());
    looks_.push_back(look);
    return int(looks_.size()) - 1;
}

void Biff8Book::columns(int first, int last, double width, int look) {
    if (first < 0 || last < first || last >= kColumns) return;
    columns_.push_back({first, last, width, look});
}

void Biff8Book::row_look(int row, int look) {
    if (row >= 0 && row < kRows) row_looks_[row] = look;
}

bool Biff8Book::place(int row, int col) {
    if (row < 0 || row >= kRows || col < 0 || col >= kColumns || done_) return false;
    max_row_ = std::max(max_row_, row);
    max_col_ = std::max(max_col_, col);
    return true;
}

void Biff8Book::put(const QByteArray& r) {
    buffer_.append(r);
    cell_bytes_ += r.size();
    if (buffer_.size() < kCellChunk) return;
    if (!failed_ && cells_->write(buffer_) != buffer_.size()) {
        failed_ = true;
        error_ = "Cannot write a work file: " + cells_->errorString();
    }
    buffer_.clear();
}

bool Biff8Book::number(int row, int col, double value, int look) {
    if (!place(row, col)) return false;
    put(cell(kNumber, row, col, look, [&](QByteArray& d) { put_double(d, value); }));
    return true;
}

bool Biff8Book::text(int row, int col, const QString& text, int look) {
    if (!place(row, col)) return false;
    const QString t = text.left(kMaxText);
    if (t.isEmpty()) { // a cell with its look and no value
        put(cell(kBlank, row, col, look, [](QByteArray&) {}));
        return true;
    }
    auto it = string_index_.constFind(t);
    if (it == string_index_.constEnd()) {
        it = string_index_.insert(t, quint32(strings_.size()));
        strings_.push_back(t);
    }
    ++string_uses_;
    put(cell(kLabelSst, row, col, look, [&](QByteArray& d) { put32(d, *it); }));
    return true;
}

bool Biff8Book::function(int row, int col, Function f, int of_col, int first_row, int last_row,
                         double cached, int look) {
    if (of_col < 0 || of_col >= kColumns || first_row < 0 || last_row < first_row ||
        last_row >= kRows || !place(row, col))
        return false;
    put(cell(kFormula, row, col, look, [&](QByteArray& d) {
        put_double(d, cached);
        put16(d, 0x0002); // calculated again when opened
        put32(d, 0);
        QByteArray tokens;
        tokens.append(char(0x25)); // an area, relative rows and columns
        put16(tokens, quint16(first_row));
        put16(tokens, quint16(last_row));
        put16(tokens, quint16(0xC000 | of_col));
        put16(tokens, quint16(0xC000 | of_col));
        tokens.append(char(0x42)); // a function of a variable number of arguments: one
        tokens.append(char(1));
        put16(tokens, f == Function::Average ? 5 : 4);
        put16(d, quint16(tokens.size()));
        d.append(tokens);
    }));
    return true;
}

QByteArray Biff8Book::globals() const {
    QByteArray g;
    bof(g, 0x0005);
    record(g, kCodepage, [](QByteArray& d) { put16(d, 1200); });
    record(g, kWindow1, [](QByteArray& d) {
        for (quint16 v : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
            put16(d, v);
    });
    record(g, kDatemode, [](QByteArray& d) { put16(d, 0); }); // dates from 1900
    // Fonts 0-3: the plain font and its bold, italic and bold italic forms; the looks' own
    // from index 5.
    const Font plain{"Arial", 10, false, false};
    std::vector<Font> fonts = {
        plain, {"Arial", 10, true, false}, {"Arial", 10, false, true}, {"Arial", 10, true, true}};
    std::vector<QString> formats;
    std::vector<std::pair<quint16, quint16>> look_refs; // font and format of each look
    for (const CellLook& l : looks_) {
        const Font f{l.font, l.points, l.bold, l.italic};
        auto fi = std::find(fonts.begin(), fonts.end(), f);
        if (fi == fonts.end()) fi = fonts.insert(fonts.end(), f);
        qsizetype font_index = fi - fonts.begin();
        if (font_index >= 4) ++font_index; // index 4 does not exist
        quint16 format_index = 0;
        if (!l.number_format.isEmpty()) {
            auto ci = std::find(formats.begin(), formats.end(), l.number_format);
            if (ci == formats.end()) ci = formats.insert(formats.end(), l.number_format);
            format_index = quint16(kFirstFormat + (ci - formats.begin()));
        }
        look_refs.emplace_back(quint16(font_index), format_index);
    }
    for (const Font& f : fonts)
        font(g, f);
    for (size_t k = 0; k < formats.size(); ++k)
        record(g, kFormat, [&](QByteArray& d) {
            put16(d, quint16(kFirstFormat + k));
            long_string(d, formats[k]);
        });
    for (int k = 0; k < 15; ++k)
        xf(g, 0, 0, true, 0);
    xf(g, 0, 0, false, 0); // 15: the default cell format
    for (size_t k = 0; k < looks_.size(); ++k)
        xf(g, look_refs[k].first, look_refs[k].second, false, quint8(looks_[k].align));
    record(g, kStyle, [](QByteArray& d) {
        put16(d, 0x8000);  // built-in, style XF 0
        d.append(char(0)); // Normal
        d.append(char(0xFF));
    });
    const qsizetype sheet_at = g.size() + 4;
    record(g, kBoundsheet, [&](QByteArray& d) {
        put32(d, 0); // the sheet's BOF, set below
        put16(d, 0);
        short_string(d, sheet_name_);
    });

    // The shared strings, in records of at most kMaxRecord bytes; a string starts a new
    // (CONTINUE) record when it does not fit whole. Every eighth string's place goes to EXTSST.
    const int per_bucket = std::max<int>(8, int((strings_.size() + 127) / 128));
    std::vector<std::pair<quint32, quint16>> buckets; // stream place, offset in its record
    QByteArray body;
    put32(body, string_uses_);
    put32(body, quint32(strings_.size()));
    qsizetype record_at = g.size();
    quint16 opcode = kSst;
    auto close_record = [&] {
        put16(g, opcode);
        put16(g, quint16(body.size()));
        g.append(body);
        body.clear();
        record_at = g.size();
        opcode = kContinue;
    };
    for (size_t k = 0; k < strings_.size(); ++k) {
        QByteArray one;
        long_string(one, strings_[k]);
        if (body.size() + one.size() > kMaxRecord) close_record();
        if (k % per_bucket == 0)
            buckets.emplace_back(quint32(record_at + 4 + body.size()), quint16(4 + body.size()));
        body.append(one);
    }
    close_record();
    record(g, kExtSst, [&](QByteArray& d) {
        put16(d, quint16(per_bucket));
        for (const auto& [at, offset] : buckets) {
            put32(d, at);
            put16(d, offset);
            put16(d, 0);
        }
    });
    record(g, kEof, [](QByteArray&) {});
    set32(g, sheet_at, quint32(g.size()));
    return g;
}

QByteArray Biff8Book::sheet_head() const {
    QByteArray s;
    bof(s, 0x0010);
    for (const Columns& c : columns_)
        record(s, kColinfo, [&](QByteArray& d) {
            put16(d, quint16(c.first));
            put16(d, quint16(c.last));
            put16(d, quint16(std::lround(std::clamp(c.width, 0.0, 255.0) * 256)));
            put16(d, xf_of(c.look));
            put16(d, 0);
            put16(d, 0);
        });
    record(s, kDimensions, [&](QByteArray& d) {
        put32(d, 0);
        put32(d, quint32(max_row_ + 1));
        put16(d, 0);
        put16(d, quint16(max_col_ + 1));
        put16(d, 0);
    });
    for (const auto& [row, look] : row_looks_)
        record(s, kRow, [&, row = row, look = look](QByteArray& d) {
            put16(d, quint16(row));
            put16(d, 0);
            put16(d, 0);
            put16(d, 0x00FF); // the default height
            put16(d, 0);
            put16(d, 0);
            put32(d, 0x00000180 | (quint32(xf_of(look)) << 16)); // formatted row
        });
    return s;
}

bool Biff8Book::finish() {
    if (done_) return false;
    done_ = true;
    if (!failed_ && !buffer_.isEmpty() && cells_->write(buffer_) != buffer_.size()) {
        failed_ = true;
        error_ = "Cannot write a work file: " + cells_->errorString();
    }
    buffer_.clear();
    if (failed_) return false;
    const QByteArray head = globals() + sheet_head();
    QByteArray tail;
    record(tail, kWindow2, [](QByteArray& d) {
        put16(d, 0x06B6); // gridlines, headings, zeros, default colour, outline, selected, shown
        put16(d, 0);
        put16(d, 0);
        put32(d, 64);
        put16(d, 0);
        put16(d, 0);
        put32(d, 0);
    });
    record(tail, kEof, [](QByteArray&) {});
    const qsizetype stream = head.size() + cell_bytes_ + tail.size();

    detail::SheetFile file(path_);
    if (!file.open()) {
        error_ = file.error();
        return false;
    }
    file.put(detail::compound_head(stream));
    file.put(head);
    cells_->seek(0);
    qint64 copied = 0;
    for (QByteArray chunk; !(chunk = cells_->read(kCellChunk)).isEmpty();) {
        file.put(chunk);
        copied += chunk.size();
    }
    if (copied != cell_bytes_) {
        file.cancel();
        error_ = "Cannot read a work file back: " + cells_->errorString();
        return false;
    }
    file.put(tail);
    file.put(detail::compound_tail("Workbook", stream));
    cells_.reset();
    if (!file.commit()) {
        error_ = file.error();
        return false;
    }
    return true;
}

void Biff8Book::cancel() {
    done_ = true;
    cells_.reset();
}

} // namespace zelk::sheets
