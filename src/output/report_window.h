// The report plug-in chooser `zelk_report` ("Reports"): the report plug-ins of the program
// folder by the names they give, and OK to start the chosen one (the window stays open). It
// closes itself when it loses the focus.
#pragma once

#include "output/report_plugins.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace zelk {

class ReportWindow final : public QDialog {
    Q_OBJECT
  public:
    // Lists the plug-ins of `folder`; those that give no name reach the error handler.
    explicit ReportWindow(const QString& folder, QWidget* parent = nullptr);

    // reportnames: the display name and the base name of each plug-in listed.
    const std::vector<ReportPlugin>& reportnames() const { return plugins_; }
    QComboBox* list = nullptr;
    QLabel* none = nullptr; // shown when the folder holds no plug-in
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // OK: starts the chosen entry's plug-in. False when none is chosen or it cannot start.
    bool start_chosen();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::vector<ReportPlugin> plugins_;
    bool was_active_ = false;
};

// Opens the window over the program folder's plug-ins (one at a time).
ReportWindow* open_zelk_report();

} // namespace zelk
