// The dataset selectors of the second viewer: dataset_grid lists the logger datasets of
// master1, location_grid the location datasets; entering a row loads its dataset into the work
// table and fills the information labels. The location selector leads on to the location
// editor and, by a double click on its block list, to the block selector.
#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zelk {

class SelectorPanel : public QWidget {
    Q_OBJECT
  public:
    QTableWidget* list = nullptr;
    QPushButton* logger_sets = nullptr;   // "Logger Datasets"
    QPushButton* location_sets = nullptr; // "Location Datasets"
    QPushButton* hidden_button = nullptr; // shown once a dataset is loaded
    QPlainTextEdit* channels = nullptr;   // "Channels Logged :"
    QLabel* empty_hint = nullptr;         // in the list while it is empty: how datasets come

    // The list again from master1 as its filter shows it, the current record marked.
    void refill();
    // Enters row `row` of the list, as a click on it does.
    void enter_row(int row);
    int row_of(qint64 recno) const;

  signals:
    // A row was entered (its dataset loaded, or the reason told).
    void dataset_entered();

  protected:
    SelectorPanel(const QString& heading, const QString& button, const QString& empty,
                  QWidget* parent);
    // True when the dataset was loaded.
    virtual bool load(qint64 recno, const QString& cell) = 0;
    void add_label(QLabel*& label, const char* design);
    QWidget* labels_box = nullptr;

  private:
    void current_changed(int row);
    bool filling_ = false;
};

class dataset_grid final : public SelectorPanel {
    Q_OBJECT
  public:
    explicit dataset_grid(QWidget* parent = nullptr);
    QLabel *logger_type = nullptr, *from = nullptr, *samples = nullptr, *to = nullptr,
           *period = nullptr, *serial = nullptr, *trip = nullptr, *location = nullptr;

  private:
    bool load(qint64 recno, const QString& cell) override;
};

class location_grid final : public SelectorPanel {
    Q_OBJECT
  public:
    explicit location_grid(QWidget* parent = nullptr);
    QLabel *location = nullptr, *from = nullptr, *samples = nullptr, *to = nullptr,
           *comment = nullptr;
    QPlainTextEdit* blocks = nullptr;
    // The block list's double click.
    void open_block_select();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool load(qint64 recno, const QString& cell) override;
    void open_location_edit();
};

// The texts of the module (cp1252, lines ended by CR) as a window shows them.
QString shown_text(const QByteArray& text);

} // namespace zelk
