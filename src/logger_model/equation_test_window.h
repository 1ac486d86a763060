// "Equation Test Screen": pick a probe of the catalogue, edit its two equation texts in place
// and run them on typed values. A thin window over run_equation_test (equations.h); a fault
// is shown through the App's display and the window stays usable.
#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zelk {

class EquationTestWindow : public QWidget {
    Q_OBJECT
  public:
    explicit EquationTestWindow(QWidget* parent = nullptr);

    // "Run Equation": shows x between the equations and the scaled result.
    void run_equation();
    // Makes the probe of list row `row` the current catalogue record and shows its texts.
    void choose_probe(int row);

  private:
    void load_probes();
    void show_probe();
    void store_text(const char* field, QPlainTextEdit* box);
    QDoubleSpinBox* add_number(const QString& caption, double start, double limit, int row);

    QTableWidget* probes_ = nullptr;
    QPlainTextEdit* first_ = nullptr;
    QPlainTextEdit* second_ = nullptr;
    QDoubleSpinBox* input_ = nullptr;
    QDoubleSpinBox* comp1_ = nullptr;
    QDoubleSpinBox* comp2_ = nullptr;
    QDoubleSpinBox* cal_offset_ = nullptr;
    QDoubleSpinBox* cal_gain_ = nullptr;
    QDoubleSpinBox* scale_offset_ = nullptr;
    QDoubleSpinBox* scale_gain_ = nullptr;
    QLineEdit* result_ = nullptr;
    QLineEdit* between_ = nullptr;
    QPushButton* run_ = nullptr;
    QGridLayout* numbers_ = nullptr;
    qint64 probe_record_ = 0; // the catalogue record shown; 0 when none
};

// Opens the window maximised (the Diagnostic window's "Equation Editor" button).
EquationTestWindow* open_equation_test_window(QWidget* parent = nullptr);

} // namespace zelk
