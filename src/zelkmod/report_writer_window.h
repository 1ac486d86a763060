// The Report Writer ("report"): the period, up to four readings each with its statistic and,
// for a flow probe, its volume or flow form, the two heading lines (kept in the module's
// options as they are typed) and the range; "Report to Printer" previews the interval report,
// "Report to Excel" writes it as a workbook. The window stays open for further reports.
#pragma once

#include "zelkmod/interval_report.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

class lbutt;

class report final : public QWidget {
    Q_OBJECT
  public:
    explicit report(QWidget* parent = nullptr);
    static report* open(QWidget* parent);

    QButtonGroup* period = nullptr; // "Per Minute" 1 .. "Monthly" 5; "Per Logging Period"
    QRadioButton* per_logging_period = nullptr; // always disabled
    QRadioButton* portrait = nullptr;
    QRadioButton* landscape = nullptr; // always disabled
    std::array<QComboBox*, 4> channels{};
    std::array<QButtonGroup*, 4> ops{};          // R1ops .. R4ops: 1 average, 2 max, 3 min
    std::array<QGroupBox*, 4> vol_flow_boxes{};  // vol_flow_op_group_1 .. 4
    std::array<QButtonGroup*, 4> vol_flow_ops{}; // 1 "Volume" .. 5 "Flow / Hour"
    QLineEdit* heading1 = nullptr;
    QLineEdit* heading2 = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QPushButton* to_printer = nullptr;
    QPushButton* to_excel = nullptr;
    lbutt* close_button = nullptr;

    void refresh_vol_flow_op();
    // The report the boxes ask for; false, with its message, when the range is refused.
    bool request(IntervalReportRequest* r) const;
    void report_to_printer();
    void report_to_excel();
};

} // namespace zelk
