/*
 * Writes a single worksheet as .xls or .xlsx, with open_workbook choosing the class. The .xls
 * writer hands its calls on to Biff8Book, while the .xlsx writer drives libxlsxwriter and builds a
 * ".part" file that only finish moves to the final name. A caller checks ok, registers its looks
 * through style, writes cells with the indices it got back, and ends with finish or drop. In the
 * .xlsx writer the first cell error is remembered and makes finish fail.
 */
#include "output/workbook_writer.h"

#include "output/excel_workbook.h"
#include "platform/files/file_replace.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <vector>

namespace zelk {

namespace {

constexpr lxw_row_t kXlsxRows = 1048576;
constexpr lxw_col_t kXlsxColumns = 16384;

// indexOf gives -1 when there is no NUL, and left(-1) returns the whole text, so ordinary texts
// pass unchanged.
QString up_to_nul(const QString& t) {
    return t.left(t.indexOf(QChar(0)));
}

// Texts are cut at a NUL before they reach the book, and activate() keeps the empty body of the
// base class.
class XlsWriter final : public WorkbookWriter {
  public:
    XlsWriter(const QString& path, const QString& sheet) : book_(path, sheet) {}
    bool ok() const override { return book_.error().isEmpty(); }
    int style(const CellStyle& s) override { return book_.look(s); }
    void columns(int first, int last, double width, int s) override {
        book_.columns(first, last, width, s);
    }
    void row_style(int row, int s) override { book_.row_look(row, s); }
    bool text(int row, int col, const QString& t, int s) override {
        return book_.text(row, col, up_to_nul(t), s);
    }
    bool number(int row, int col, double v, int s) override { return book_.number(row, col, v, s); }
    bool function(int row, int col, sheets::Biff8Book::Function f, int of_col, int first_row,
                  int last_row, double cached, int s) override {
        return book_.function(row, col, f, of_col, first_row, last_row, cached, s);
    }
    bool finish() override { return book_.finish(); }
    void drop() override { book_.cancel(); }
    QString why() const override { return book_.error(); }

  private:
    sheets::Biff8Book book_;
};

// A non-null book_ means the workbook is open and owned here. Closing it also frees sheet_ and the
// formats, so no cell or style call may follow finish or drop.
class XlsxWriter final : public WorkbookWriter {
  public:
    XlsxWriter(const QString& path, const QString& sheet, bool constant_memory)
        : path_(path), part_(path + ".part") {
        // Clears away a part file left behind by an earlier run.
        QFile::remove(part_);
        lxw_workbook_options options = {};
        options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
        temp_ = QDir::tempPath().toStdString();
        options.tmpdir = temp_.data();
        // Lets the zip package grow past the 4 GB limit of the plain format.
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(QFile::encodeName(part_).constData(), &options);
        // sheet_ stays null as well, so ok() is false and nothing may be written.
        if (!book_) {
            why_ = "Cannot create " + part_;
            return;
        }
        sheet_ = workbook_add_worksheet(book_, sheet.toUtf8().constData());
    }
    // Discards a workbook that was never finished. After finish book_ is null, so the finished
    // file is left alone.
    ~XlsxWriter() override { drop(); }

    bool ok() const override { return book_ && sheet_; }
    int style(const CellStyle& s) override {
        // Equal looks share one format: asking twice for the same look gives the same index.
        // styles_ and formats_ grow together, and the index is valid in both.
        for (size_t k = 0; k < styles_.size(); ++k)
            if (styles_[k] == s) return int(k);
        lxw_format* f = workbook_add_format(book_);
        const QByteArray font = s.font.toUtf8();
        format_set_font_name(f, font.constData());
        format_set_font_size(f, s.points);
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (!s.number_format.isEmpty())
            format_set_num_format(f, s.number_format.toUtf8().constData());
        if (s.align == CellStyle::Align::Left) format_set_align(f, LXW_ALIGN_LEFT);
        if (s.align == CellStyle::Align::Right) format_set_align(f, LXW_ALIGN_RIGHT);
        styles_.push_back(s);
        formats_.push_back(f);
        return int(formats_.size()) - 1;
    }
    void columns(int first, int last, double width, int s) override {
        worksheet_set_column(sheet_, lxw_col_t(first), lxw_col_t(last), width, format(s));
    }
    void row_style(int row, int s) override {
        // The default height is passed because the call sets height and style together and only
        // the style is meant to change.
        worksheet_set_row(sheet_, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, format(s));
    }
    bool text(int row, int col, const QString& t, int s) override {
        // Tested before the library is called, so a refused cell is not recorded in error_ and
        // does not make finish fail.
        if (!inside(row, col)) return false;
        return keep(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(col),
                                           up_to_nul(t).toUtf8().constData(), format(s)));
    }
    bool number(int row, int col, double v, int s) override {
        if (!inside(row, col)) return false;
        return keep(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(col), v, format(s)));
    }
    bool function(int row, int col, sheets::Biff8Book::Function f, int of_col, int first_row,
                  int last_row, double cached, int s) override {
        if (!inside(row, col)) return false;
        // Columns and rows count from 0 here and from 1 in the formula: column 2 with rows 1 to 10
        // becomes C2:C11.
        const QByteArray letter = column_letters(of_col + 1);
        const QByteArray formula =
            QByteArray(f == sheets::Biff8Book::Function::Average ? "=AVERAGE(" : "=SUM(") + letter +
            QByteArray::number(first_row + 1) + ":" + letter + QByteArray::number(last_row + 1) +
            ")";
        return keep(worksheet_write_formula_num(sheet_, lxw_row_t(row), lxw_col_t(col),
                                                formula.constData(), format(s), cached));
    }
    void activate() override { worksheet_activate(sheet_); }
    bool finish() override {
        const lxw_error closed = workbook_close(book_);
        // workbook_close frees the workbook even when it fails, so the pointer is cleared before
        // the result is looked at; otherwise drop would close it a second time.
        book_ = nullptr;
        // A failed cell spoils the workbook even if closing went well. When both failed, the
        // message gives the closing error.
        if (closed != LXW_NO_ERROR || error_ != LXW_NO_ERROR) {
            why_ = "Cannot write " + path_ + ": " +
                   lxw_strerror(closed != LXW_NO_ERROR ? closed : error_);
            QFile::remove(part_);
            return false;
        }
        // Until this point a file already at path_ is untouched.
        if (!replace_file(part_, path_)) {
            why_ = "Cannot write " + path_;
            QFile::remove(part_);
            return false;
        }
        return true;
    }
    void drop() override {
        if (!book_) return;
        // Closing releases the memory but also writes the part file, so the removal has to come
        // after it.
        workbook_close(book_);
        book_ = nullptr;
        QFile::remove(part_);
    }
    QString why() const override { return why_; }

  private:
    // A negative index means no format, which leaves the cell with the workbook's default look.
    lxw_format* format(int s) const { return s >= 0 ? formats_[size_t(s)] : nullptr; }
    static bool inside(int row, int col) {
        return row >= 0 && lxw_row_t(row) < kXlsxRows && col >= 0 && lxw_col_t(col) < kXlsxColumns;
    }
    // The first failure is the one reported.
    bool keep(lxw_error e) {
        if (e != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = e;
        // Reports this call alone, so cells after a failed one can still return true although
        // finish will fail.
        return e == LXW_NO_ERROR;
    }

    QString path_, part_, why_;
    std::string temp_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<CellStyle> styles_;
    std::vector<lxw_format*> formats_;
    lxw_error error_ = LXW_NO_ERROR;
};

} // namespace

qint64 workbook_rows(WorkbookFormat format) {
    return format == WorkbookFormat::Xls ? sheets::Biff8Book::kRows : qint64(kXlsxRows);
}

int workbook_columns(WorkbookFormat format) {
    return format == WorkbookFormat::Xls ? sheets::Biff8Book::kColumns : int(kXlsxColumns);
}

QString workbook_extension(WorkbookFormat format) {
    return format == WorkbookFormat::Xls ? ".xls" : ".xlsx";
}

std::unique_ptr<WorkbookWriter> open_workbook(WorkbookFormat format, const QString& path,
                                              const QString& sheet, bool constant_memory) {
    // constant_memory has no effect on this kind.
    if (format == WorkbookFormat::Xls) return std::make_unique<XlsWriter>(path, sheet);
    return std::make_unique<XlsxWriter>(path, sheet, constant_memory);
}

} // namespace zelk
