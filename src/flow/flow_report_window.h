// The window `zelk_flow_report_wizard` ("Flow Report Wizard"), thin over FlowReportWizard
// (flow_report.h): the span's two pickers, the channel list Combo1, the period kind
// Optiongroup1, the unit of the totals Optiongroup2, the two toggle buttons Optiongroup3 and
// Print, Preview and Cancel. Not modal. A wizard that refused to open closes the window at once.
#pragma once

#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QPushButton;

namespace zelk {

class FlowReportWizard;
class ReportListener;

class FlowReportWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit FlowReportWindow(QWidget* parent = nullptr);
    ~FlowReportWindow() override;

    FlowReportWizard& wizard() { return *wizard_; }
    QDateTimeEdit* from_picker() const { return from_; }
    QDateTimeEdit* to_picker() const { return to_; }
    QComboBox* channel_list() const { return combo_; }
    QButtonGroup* period_group() const { return period_; }
    QButtonGroup* units_group() const { return units_; }
    QButtonGroup* totals_group() const { return totals_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* preview_button() const { return preview_; }

    // The controls into the wizard, then its report; nothing when it was refused.
    std::unique_ptr<ReportListener> report();
    void press_print();
    void press_preview();

  private:
    std::unique_ptr<FlowReportWizard> wizard_;
    QDateTimeEdit* from_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QComboBox* combo_ = nullptr;
    QButtonGroup* period_ = nullptr;
    QButtonGroup* units_ = nullptr;
    QButtonGroup* totals_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* preview_ = nullptr;
};

FlowReportWindow* open_zelk_flow_report_wizard();

} // namespace zelk
