// The go-to windows gotosample ("Go to Sample") and gotodatetime ("Go to Date Time"): small,
// always on top, centred on the screen. Each reads the view's copy whenever it is activated,
// moves only the copy's current row, and closes itself when it loses the focus, so it never
// outlives the view that opened it.
#pragma once

#include <QDialog>

class QDateTimeEdit;
class QSpinBox;

namespace zelk {

class DatasetView;

class GotoWindow : public QDialog {
    Q_OBJECT
  public:
    // The window is deleted when it closes.
    GotoWindow(DatasetView& view, QWidget* parent);

    // Reads the copy again (the view's current row), as on every activation.
    virtual void refresh() = 0;
    // "OK": moves the copy and closes; the row the copy is on.
    virtual qint64 ok() = 0;

  signals:
    void moved(qint64 row);

  protected:
    bool event(QEvent* event) override;
    void finish(const char* caption, QWidget* field, const QString& label);
    DatasetView& view_;
};

class GotoSampleWindow final : public GotoWindow {
    Q_OBJECT
  public:
    GotoSampleWindow(DatasetView& view, QWidget* parent = nullptr);
    void refresh() override;
    qint64 ok() override;
    QSpinBox* spin() const { return spin_; }

  private:
    QSpinBox* spin_ = nullptr;
};

class GotoDateTimeWindow final : public GotoWindow {
    Q_OBJECT
  public:
    GotoDateTimeWindow(DatasetView& view, QWidget* parent = nullptr);
    void refresh() override;
    qint64 ok() override;
    QDateTimeEdit* picker() const { return picker_; }

  private:
    QDateTimeEdit* picker_ = nullptr;
};

} // namespace zelk
