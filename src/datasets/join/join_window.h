// The Join window `new_zelk_join`: the time-base choice, the dataset and channel lists from
// which the join list is filled, the margin and the pickers of a specified time base. A thin
// window over the join list (join_list.h) and the join (join_run.h).
#pragma once

#include "datasets/join/join_run.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

namespace zelk {

class JoinWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit JoinWindow(QWidget* parent = nullptr);

    // What "Join" runs with.
    JoinRequest request() const;
    // Fills the join list from the work table and puts the highlight on `row` (0-based).
    void reload_list(int row);
    bool column_choice_enabled() const { return column_choice_; }

    QRadioButton* timebase_one = nullptr;
    QRadioButton* timebase_all = nullptr;
    QRadioButton* timebase_specify = nullptr;
    QLabel* timebase_label = nullptr;
    QComboBox* timebase_list = nullptr;
    QLabel* timebase_text = nullptr;
    QLabel* dataset_label = nullptr;
    QListWidget* dataset_list = nullptr;
    QLabel* channel_label = nullptr;
    QListWidget* channel_list = nullptr;
    QPushButton* add_button = nullptr;
    QLabel* list_caption = nullptr;
    QTableWidget* join_list = nullptr;
    QPushButton* del_button = nullptr;
    QPushButton* up_button = nullptr;
    QPushButton* down_button = nullptr;
    QLabel* margin_label = nullptr;
    QTimeEdit* margin = nullptr;
    QLabel* margin_units = nullptr;
    QLabel* start_label = nullptr;
    QDateTimeEdit* start = nullptr;
    QLabel* finish_label = nullptr;
    QDateTimeEdit* finish = nullptr;
    QLabel* period_label = nullptr;
    QTimeEdit* period = nullptr;
    QPushButton* join_button = nullptr;
    QPushButton* cancel_button = nullptr;

  private:
    void choose_timebase_dataset(int index);
    void choose_timebase(TimeBaseChoice choice);
    void choose_dataset();
    void add_row();
    void delete_row();
    void move_row(int direction);
    void rename_row(int row, int column);
    void press_join();
    void set_column_choice(bool enabled);
    void show_timebase_list(bool shown);
    void show_pickers(bool shown);

    bool column_choice_ = false;
    bool filling_ = false;
};

// Opens the window (its join list emptied), or brings the open one to the front.
JoinWindow* open_new_zelk_join();

} // namespace zelk
