// The Export window `zelk_export`: twelve buttons, one per export kind, each running its whole
// export (export_actions.h) and then closing the window. While an export runs the buttons are
// disabled and Cancel (or Escape) stops it.
#pragma once

#include "output/export_actions.h"

#include <QDialog>

#include <vector>

class QPushButton;

namespace zelk {

class ExportWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit ExportWindow(QWidget* parent = nullptr);

    std::vector<QPushButton*> buttons; // in export_buttons() order
    QPushButton* cancel_button = nullptr;

    // A button's action; also what a click runs.
    ExportOutcome press(ExportKind kind);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    bool busy_ = false;
};

// Opens the window, or brings the open one to the front.
ExportWindow* open_zelk_export();
ExportWindow* zelk_export_window();

} // namespace zelk
