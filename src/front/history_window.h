// The "History" window `zelk_history`, a thin window over history_logic.h: the dataset list,
// the note, "Remove Selected Dataset from History", "Remove all Datasets from History" and
// "Exit". Always on top, centred, without minimise and maximise buttons; it closes itself when
// another window takes the focus. A right-click on its list opens it again (refreshed).
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace zelk {

class HistoryWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit HistoryWindow(QWidget* parent = nullptr);

    QComboBox* list() const { return list_; }
    QPushButton* remove_selected() const { return remove_; }
    QPushButton* remove_all() const { return remove_all_; }
    QPushButton* exit_button() const { return exit_; }

    // Reads the toolbar's list again and shows its entry.
    void reload();

  protected:
    bool event(QEvent* event) override;

  private:
    QComboBox* list_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* remove_all_ = nullptr;
    QPushButton* exit_ = nullptr;
};

HistoryWindow* open_zelk_history();

} // namespace zelk
