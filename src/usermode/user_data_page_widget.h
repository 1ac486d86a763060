// The "Data" page of the USER-mode window: eight buttons over user_mode.h and, beside them,
// the connected logger's status panel (lite_log_status) or, offline, the dataset chooser
// (lite_dataset_grid).
#pragma once

#include "usermode/user_mode.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;

namespace zelk {

class LiteDatasetGrid;
class LiteLogStatus;

class UserDataPage final : public QWidget {
    Q_OBJECT
  public:
    explicit UserDataPage(QWidget* parent = nullptr);

    // Captions, pictures and the panel of a look; the panel shown is refreshed.
    void show_look(const UserLook& look, bool connected);

    QPushButton* first_button() const { return first_; }
    QPushButton* values_button() const { return values_; }
    QPushButton* statistics_button() const { return statistics_; }
    QPushButton* graph_button() const { return graph_; }
    QPushButton* report_button() const { return report_; }
    QPushButton* second_button() const { return second_; }
    QPushButton* third_button() const { return third_; }
    QPushButton* excel_button() const { return excel_; }
    LiteLogStatus* status_panel() const { return status_; }
    LiteDatasetGrid* dataset_chooser() const { return chooser_; }

    // Told the outcome of every press.
    std::function<void(const QByteArray&)> outcome;
    // Where the view buttons open their views (the window's choice).
    std::function<ViewOpening()> view_opening;
    // The right edge of the button column, in the page's coordinates.
    int buttons_right() const;

  private:
    void press(QPushButton* button, const std::function<QByteArray()>& action);

    bool connected_ = false;
    QPushButton* first_ = nullptr;
    QPushButton* values_ = nullptr;
    QPushButton* statistics_ = nullptr;
    QPushButton* graph_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* second_ = nullptr;
    QPushButton* third_ = nullptr;
    QPushButton* excel_ = nullptr;
    LiteLogStatus* status_ = nullptr;
    LiteDatasetGrid* chooser_ = nullptr;
    QStackedWidget* panels_ = nullptr;
};

// The big buttons of the USER-mode pages: picture on the left, the caption beside it.
QPushButton* user_button(const char* caption, const char* picture, QWidget* parent);

} // namespace zelk
