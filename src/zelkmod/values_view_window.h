// The values view "Values View": the header facts of the chosen dataset over a grid of every
// row the work table shows (its own scratch copy, deleted when the window goes), and the
// picture button "PreView Print" to the values report window.
#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QTableView;

namespace zelk {

class ValuesViewData;
class ValuesViewModel;
class lbutt;

class valuesview final : public QWidget {
    Q_OBJECT
  public:
    // Nothing, with a message, when the scratch copy cannot be made.
    static valuesview* open(QWidget* parent);
    ~valuesview() override;

    QString filename() const;
    int numberofchannels() const;
    QPlainTextEdit* info = nullptr;
    QTableView* grid = nullptr;
    lbutt* preview_print = nullptr;
    ValuesViewModel* model() const { return model_; }
    ValuesViewData& data() { return *data_; }

  private:
    valuesview(std::unique_ptr<ValuesViewData> data, QWidget* parent);
    std::unique_ptr<ValuesViewData> data_;
    ValuesViewModel* model_ = nullptr;
};

// The notice the interval report builders show while they work: "Generating Report - Please
// Wait", on top, without a title bar; closed through close_make_report_wait.
QWidget* open_make_report_wait();
void close_make_report_wait();

} // namespace zelk
