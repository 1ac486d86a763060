// The channel mode editor as a row of the Start Logger page: "Channel n", the long name and
// the tick boxes Pnt, Avg, Max, Min and HiRes, over ModeSelect (mode_select.h). A tick set from
// code acts as the user's.
#pragma once

#include "setup/mode_select.h"

#include <QList>
#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;

namespace zelk {

class ModeSelectWidget final : public QWidget {
    Q_OBJECT
  public:
    ModeSelectWidget(int channelnumber, QWidget* parent = nullptr);

    ModeSelect& editor() { return editor_; }
    const ModeSelect& editor() const { return editor_; }
    QCheckBox* box(ModeBox b) const { return boxes_[size_t(b)]; }

    // Loads from the record (set-up) and shows the result; hidden without a probe.
    void setup(const RegistryRecord& record, dbf::Table& probes);
    void updatemode(RegistryRecord& record, dbf::Table& probes) const {
        editor_.updatemode(record, probes);
    }

    // The column headings over a column of editors: "Probes" over the names, then "Pnt",
    // "Avg", "Max", "Min" and "HiRes" over their boxes.
    static QWidget* headings(QWidget* parent);
    // A page of editors under the headings, each keeping its row when hidden.
    static QWidget* column(const QList<ModeSelectWidget*>& editors, QWidget* parent);

  private:
    void show_state();

    ModeSelect editor_;
    QLineEdit* channel_ = nullptr;
    QLineEdit* name_ = nullptr;
    std::array<QCheckBox*, 5> boxes_{};
};

} // namespace zelk
