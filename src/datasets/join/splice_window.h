// The Splice window `zelk_splice`: the main dataset, the dataset spliced on to it, "Splice" and
// "Cancel". A thin window over the splice (splice_run.h).
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QTextBrowser;

namespace zelk {

class SpliceWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit SpliceWindow(QWidget* parent = nullptr);

    QComboBox* main_list = nullptr;
    QComboBox* second_list = nullptr;
    QTextBrowser* note = nullptr;
    QPushButton* splice_button = nullptr;
    QPushButton* cancel_button = nullptr;

  private:
    void press_splice();
};

// Opens the window, or brings the open one to the front.
SpliceWindow* open_zelk_splice();

} // namespace zelk
