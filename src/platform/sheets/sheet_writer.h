// Internal to the exporters: what every export type implements. write_sheet (sheet.cpp) drives
// a writer: begin with the columns and the number of data rows that will come, one call per
// row, then finish (which renames the file into place) or cancel.
#pragma once

#include "platform/sheets/sheet.h"

#include <memory>

namespace zelk::sheets::detail {

class SheetWriter {
  public:
    virtual ~SheetWriter() = default;
    virtual bool begin(const std::vector<SheetColumn>& columns, qint64 rows) = 0;
    virtual void row(const std::vector<Cell>& cells) = 0;
    virtual bool finish() = 0;
    virtual void cancel() = 0;
    virtual QString error() const = 0;
};

std::unique_ptr<SheetWriter> text_writer(SheetType type, const QString& path,
                                         const SheetOptions& options);
std::unique_ptr<SheetWriter> lotus_writer(SheetType type, const QString& path,
                                          const SheetOptions& options);
std::unique_ptr<SheetWriter> biff5_writer(const QString& path, const SheetOptions& options);

// A text a spreadsheet would read as a formula gets a leading "'".
QByteArray guarded_text(const QByteArray& text);

// datetime_text into `out` (room for 32 characters); the number of characters.
int datetime_chars(qint64 msecs, const DateTimeStyle& style, char* out);

} // namespace zelk::sheets::detail
