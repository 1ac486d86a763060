// The export window ("export", without a title bar, on top): the rows of the shown dataset
// from a time to a time, to a new workbook (make_xls, with progress and a stop) or to a
// comma-separated file (makecsv). Opening it removes any block selection and offers the whole
// dataset; the range typed then filters the work table and the filter stays after the export.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class zelk2_export final : public QWidget {
    Q_OBJECT
  public:
    explicit zelk2_export(QWidget* parent = nullptr);
    static zelk2_export* open(QWidget* parent);

    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QPushButton* to_excel = nullptr;
    QPushButton* stop = nullptr; // "Stop Export to Excel", shown while an export runs
    QPushButton* cancel = nullptr;
    QPushButton* to_csv = nullptr;
    QLabel* status = nullptr;
    QLabel* information = nullptr;

    void export_to_excel();
    void export_to_csv();
    bool exporting() const { return exporting_; }

  private:
    // The range typed, set as the work table's filter; false, with its message, when "to" is
    // before "from".
    bool set_range();
    void cancel_pressed();
    bool exporting_ = false;
};

} // namespace zelk
