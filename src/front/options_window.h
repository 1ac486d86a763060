// The options window `zelk_option` ("Options"): nine pages over options_model.h and
// comms_port.h. Every change is written into its table at once; "OK" only closes the window,
// and there is no Cancel. Each input is named after the field it edits (objectName), and each
// box without a caption of its own has a label set as its buddy.
//
// The window is modeless and opens inside the main window when there is one.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace zelk {

enum class OptionsPage { Units, Formats, Limits, Graph, Comms, Pager, Reports, Time, Program };

// Each page reads its table again whenever it is shown.
class OptionsPageBase : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    virtual void shown() = 0;
};

class UnitsPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit UnitsPage(QWidget* parent = nullptr);
    void shown() override;
    QComboBox* quantity = nullptr;
    QTableWidget* grid = nullptr;

  private:
    void fill_grid();
    void clicked(int row, int column);
};

class FormatsPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit FormatsPage(QWidget* parent = nullptr);
    void shown() override;
    QButtonGroup* dateformat = nullptr;
    QButtonGroup* timeformat = nullptr;
    QLineEdit* nametxt = nullptr;
    std::array<QCheckBox*, 5> name_parts{}; // type, sn, trip, date, id
    QLabel* example = nullptr;
    QLabel* current = nullptr;

  private:
    void name_changed();
};

class LimitsPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit LimitsPage(QWidget* parent = nullptr);
    void shown() override;
    QTableWidget* grid = nullptr;

  private:
    void edited(int row, int column);
    bool filling_ = false;
};

class GraphPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit GraphPage(QWidget* parent = nullptr);
    void shown() override;
    // Colour chooser; a test puts its own in place. Returns an invalid colour when cancelled.
    std::function<QColor(const QColor& start)> choose_colour;
    std::array<QPushButton*, 16> swatches{};
    QButtonGroup* graphhispd = nullptr;
    QButtonGroup* graphline = nullptr;
    QButtonGroup* graphcolbg = nullptr;

  private:
    void paint(int channel);
    void swatch_clicked(int channel);
};

class CommsPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit CommsPage(QWidget* parent = nullptr);
    void shown() override;
    // "Auto Seek Comm Port"; returns the port found, or 0.
    qint64 auto_seek();
    QButtonGroup* commport = nullptr;
    std::array<QLabel*, 8> status{};
    QPushButton* seek = nullptr;
    QSpinBox* rtrefresh = nullptr;
    QSpinBox* updatetime = nullptr;
    QLineEdit* smtpserve = nullptr;
    QCheckBox* high_baud = nullptr;
    QCheckBox* safemodem = nullptr;

  private:
    void show_port(qint64 port);
};

class PagerPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit PagerPage(QWidget* parent = nullptr);
    void shown() override;
    QLineEdit* alarmnum = nullptr;
    QLineEdit* alarmmesg = nullptr;
    QLineEdit* modemstr = nullptr;
    QPushButton* test = nullptr;
};

class ReportsPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit ReportsPage(QWidget* parent = nullptr);
    void shown() override;
    std::array<QLineEdit*, 3> lines{};
    QButtonGroup* useid4l3 = nullptr;
    QButtonGroup* a4 = nullptr;
};

class TimePage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit TimePage(QWidget* parent = nullptr);
    void shown() override;
    QButtonGroup* disptime = nullptr;
};

class ProgramPage final : public OptionsPageBase {
    Q_OBJECT
  public:
    explicit ProgramPage(QWidget* parent = nullptr);
    void shown() override;
    QCheckBox* box(const char* field) const;
    QComboBox* prgmode = nullptr;

  private:
    void toggled(const char* field, bool on);
    std::array<QCheckBox*, 8> boxes_{};
};

class OptionsWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit OptionsWindow(QWidget* parent = nullptr);

    QTabWidget* pageframe() const { return tabs_; }
    OptionsPageBase* page(OptionsPage which) const;
    template <class T> T* page_as(OptionsPage which) const { return static_cast<T*>(page(which)); }
    // Brings a page to the front (which shows it).
    void show_page(OptionsPage which);
    QPushButton* ok_button() const { return ok_; }

  private:
    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Opens the window (inside the main window when there is one), or brings the open one to the
// front; returns it.
OptionsWindow* open_zelk_option();
OptionsWindow* zelk_option_window();

// Closes a window of the program, also when it sits inside the main window.
void close_program_window(QWidget* window);

} // namespace zelk
