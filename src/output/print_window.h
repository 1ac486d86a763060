// The Print window `zelk_print`: a values report, a statistics report or a graph printout of the
// dataset view on top, printed on the current printer or previewed. Thin over print_report.h:
// the window keeps its opening arguments and the chooser's titles and runs the logic.
#pragma once

#include "output/print_report.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zelk {

class PrintWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit PrintWindow(const PrintWindowArgs& args, QWidget* parent = nullptr);

    const PrintWindowArgs& args() const { return args_; }
    ChannelChooser& chooser() { return chooser_; }

    QRadioButton* values_option = nullptr;
    QRadioButton* statistics_option = nullptr;
    QRadioButton* graph_option = nullptr;
    QRadioButton* all_data = nullptr;
    QRadioButton* marked_block = nullptr;
    QRadioButton* colour = nullptr;
    QRadioButton* black_white = nullptr;
    QPushButton* select_printer = nullptr;
    QPushButton* select_channels = nullptr;
    QWidget* chooser_panel = nullptr;
    QListWidget* available = nullptr;
    QListWidget* chosen = nullptr;
    QPushButton* add_channel = nullptr;
    QPushButton* remove_channel = nullptr;
    QPushButton* print_button = nullptr;
    QPushButton* preview_button = nullptr;
    QPushButton* cancel_button = nullptr;

    ReportKind kind() const;
    void set_kind(ReportKind kind);
    // "Select Channels": the chooser filled with reportlong's titles and shown.
    void show_chooser();
    // Moves a title to the chosen list; false (and the message) for a fifth.
    bool choose(const QString& title);
    bool unchoose(const QString& title);

    // "Print" and "Preview". False when the report could not be made (errormessage).
    bool run(bool print);

  private:
    void kind_changed();
    void refill_lists();
    bool run_table_report(bool print);
    bool run_graph(bool print);

    PrintWindowArgs args_;
    ChannelChooser chooser_;
};

// Opens the window with the toolbar's eight arguments, or brings the open one to the front.
PrintWindow* open_zelk_print(const QVariantList& args);
PrintWindow* zelk_print_window();

} // namespace zelk
