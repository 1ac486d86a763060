// The "Make DDS" window `makedds` of the diagnostic window's development page, thin over
// zelkdata_makedds.h: the settings of the work table `makedds` (temp folder), one box per
// channel, "Make DDS" and "Exit". The table made goes to the log folder, where "Open .Log
// file" finds ".dds" files, and is shown in a browse window.
#pragma once

#include "datasets/derived/zelkdata_makedds.h"
#include "platform/dbf/table.h"

#include <QDialog>

#include <array>
#include <functional>

class QDateTimeEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class MakeDdsWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit MakeDdsWindow(QWidget* parent = nullptr);
    ~MakeDdsWindow() override;

    // False when the work table could not be opened (the reason in error()).
    bool ready() const { return table_.is_open(); }
    QString error() const { return error_; }

    MakeDdsSettings settings() const;
    void show_settings(const MakeDdsSettings& s);
    QPushButton* make_button() const { return make_; }
    QPushButton* exit_button() const { return exit_; }
    // The last table made; empty before.
    QString made() const { return made_; }
    // Numbers in [0, 1) for the random walk (tests give their own).
    std::function<double()> uniform;

    // "Make DDS".
    void make();

  private:
    struct ChannelBoxes {
        QLineEdit* name = nullptr;
        QLineEdit* units = nullptr;
        QSpinBox* probe = nullptr;
        QSpinBox* dp = nullptr;
        QDoubleSpinBox* hi = nullptr;
        QDoubleSpinBox* low = nullptr;
    };
    void save_settings();
    void browse(const QString& path);

    dbf::Table table_;
    QString error_, made_;
    QLineEdit* filename_ = nullptr;
    QDateTimeEdit* start_ = nullptr;
    QSpinBox* samples_ = nullptr;
    QSpinBox* period_ = nullptr;
    QSpinBox* numofch_ = nullptr;
    std::array<ChannelBoxes, kMakeDdsChannels> channels_{};
    QPushButton* make_ = nullptr;
    QPushButton* exit_ = nullptr;
};

// Opens the window (or brings the open one to the front); nullptr, with a message box, when
// its work table cannot be made.
MakeDdsWindow* open_makedds();

} // namespace zelk
