// The window `flow_setup_wizard` ("Flow Setup Wizard"), thin over FlowSetupWizard
// (flow_setup.h): the controls of the six steps, each shown at its step only, the summary box
// and the buttons "<< Back", "Next >>", "Finish", "Cancel" and "Help". Not modal. A wizard that
// refused to open closes the window at once.
#pragma once

#include "flow/flow_setup.h"

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class FlowSetupWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit FlowSetupWindow(QWidget* parent = nullptr);

    FlowSetupWizard& wizard() { return wizard_; }
    // The control of a name of FlowStepView::shown (and "steplabel", "question", "heading").
    QWidget* control(const QByteArray& name) const { return controls_.value(name); }
    QButtonGroup* group(const QByteArray& name) const { return groups_.value(name); }
    QComboBox* channelselect() const { return channelselect_; }
    QDoubleSpinBox* maxunitsselect() const { return maxunitsselect_; }
    QPlainTextEdit* summary() const { return summary_; }
    QPushButton* back_button() const { return back_; }
    QPushButton* next_button() const { return next_; }
    QPushButton* finish_button() const { return finished_; }
    QPushButton* cancel_button() const { return cancel_; }

    void press_next();
    void press_back();
    void press_finish();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The group box of an option group, its options numbered from 1.
    QWidget* option_group(const QByteArray& name, const QString& title,
                          const QByteArrayList& captions, int columns, int* choice);
    void refill_channels();
    void show_step();

    FlowSetupWizard wizard_;
    QHash<QByteArray, QWidget*> controls_;
    QHash<QByteArray, QButtonGroup*> groups_;
    QLabel* steplabel_ = nullptr;
    QLabel* question_ = nullptr;
    QComboBox* channelselect_ = nullptr;
    QDoubleSpinBox* maxunitsselect_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finished_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool busy_ = false;
    bool close_asked_ = false;
};

FlowSetupWindow* open_flow_setup_wizard();

} // namespace zelk
