// The two panels the USER-mode window places on its first page, one shown at a time:
// lite_log_status (a logger is connected), a read-only summary of the current registry record
// with its battery, whose "Log Status" caption gives the status summary; and lite_dataset_grid
// (no logger connected), the registry's datasets in one column, where the row the user leaves
// selected becomes the active dataset.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QTableWidget;

namespace zelk {

class Batstat;
class RecordFields;

class LiteLogStatus final : public QWidget {
    Q_OBJECT
  public:
    explicit LiteLogStatus(QWidget* parent = nullptr);

    // The hosting window's refresh: every field, the stop field rule, the battery.
    void Refresh();
    RecordFields* fields() const { return fields_; }
    QPlainTextEdit* logger_id() const { return user_; }
    Batstat* battery() const { return battery_; }

  private:
    RecordFields* fields_ = nullptr;
    QPlainTextEdit* user_ = nullptr;
    Batstat* battery_ = nullptr;
};

class LiteDatasetGrid final : public QWidget {
    Q_OBJECT
  public:
    explicit LiteDatasetGrid(QWidget* parent = nullptr);

    QTableWidget* Grid1() const { return grid_; }
    // The rows anew from the registry, the active dataset's row current.
    void Refresh();
    // The record under a row (from 0); 0 for none.
    qint64 row_record(int row) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fill();
    // The active dataset's row white and bold on blue, or every row plain.
    void draw_rows(bool highlight);
    void left();

    QTableWidget* grid_ = nullptr;
};

} // namespace zelk
