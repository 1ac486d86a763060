// The values report window "Print / Preview Values ": up to four readings of a time range of
// the work table, previewed (values_report_a4_port in the report preview) or printed on the
// current printer. The two heading lines are stored in the module's options as they are typed.
#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

class TableReport;
class lbutt;

class values_report final : public QWidget {
    Q_OBJECT
  public:
    explicit values_report(QWidget* parent = nullptr);
    static values_report* open(QWidget* parent);

    QRadioButton* portrait = nullptr;  // "Portrait A4 (4 Data Columns)"
    QRadioButton* landscape = nullptr; // "Landscape A4 (6 Data Columns)", disabled
    std::array<QComboBox*, 4> columns{};
    QLineEdit* heading1 = nullptr;
    QLineEdit* heading2 = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QPushButton* preview = nullptr;
    QPushButton* print = nullptr;
    lbutt* close_button = nullptr;

    // The report's rows written and its layout made ready; false (with its message) when the
    // range is refused. The preview and print buttons run it.
    bool prepare();
    void preview_pressed();
    void print_pressed();

  private:
    QDateTime typed(const QLineEdit* box) const;
    // The layout over the rows prepare() wrote; none, with its message, when it cannot be made.
    std::unique_ptr<TableReport> layout();
};

} // namespace zelk
