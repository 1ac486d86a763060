// The modal window `zelk_palm` ("Palm Data Transporter"): the datasets the connected Palm
// holds (table `palm`), with "Download All Datasets", "Download Selected Dataset" and "Exit".
// It stays open after downloads, so further datasets can be fetched.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zelk {

class ZelkPalm final : public QDialog {
    Q_OBJECT
  public:
    explicit ZelkPalm(QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* download_all() const { return all_; }
    QPushButton* download_selected() const { return selected_; }
    QPushButton* exit_button() const { return exit_; }

    // Fills the grid from `palm` anew.
    void refresh();

  private:
    void download_selected_row();

    QLabel* heading_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* selected_ = nullptr;
    QPushButton* exit_ = nullptr;
    // A download lets events through while it waits: a second click meanwhile is ignored, so
    // two downloads never share the link.
    bool busy_ = false;
};

// The open list window, or nullptr.
ZelkPalm* find_zelk_palm();
// Opens the list window modally and returns when the user has closed it.
void run_zelk_palm();

} // namespace zelk
