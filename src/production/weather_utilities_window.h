// The windows of the Vindra weather stations: vnutil ("Vindra Utilities": the board number and
// six buttons), vntrends ("Vindra Trends": "Realtime Read" and its text) and import ("Import
// Dataset from Vindra Data File": the data-file import at once, then its table list). Thin
// over weather_utilities.h and weather_import.h.
#pragma once

#include "production/weather_utilities.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

struct VnImportOptions;

class VnUtilWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit VnUtilWindow(QWidget* parent = nullptr);
    QLineEdit* board() const { return board_; }
    QPushButton* button(const QString& caption) const;

  private:
    QLineEdit* board_ = nullptr;
};

class VnTrendsWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit VnTrendsWindow(QWidget* parent = nullptr);
    QPushButton* read_button() const { return read_; }
    QPlainTextEdit* text() const { return text_; }
    const VnTrends& trends() const { return trends_; }

  private:
    QPushButton* read_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    VnTrends trends_;
};

// Runs the import with `options` and, when a database was made, opens the browse of
// `shown` (the measurement table) or, for the import window, of the source table list.
QWidget* run_vn_import(const VnImportOptions& options, bool list_tables);

VnUtilWindow* open_vnutil();
VnTrendsWindow* open_vntrends();

} // namespace zelk
