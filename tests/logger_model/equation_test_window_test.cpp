/*
 * Drives the equation test window as a user would, through captions, button text and accessible
 * names. The fixture fills the probes table and sets its record pointer before it builds the
 * window, so the window starts with a filled catalogue. Each test then picks a probe row, sets the
 * boxes, and reads back the result boxes, the table records or the message boxes collected in
 * display_. The table stays shared between test and window, so record pointer moves made by one
 * are seen by the other.
 */
#include "app_fixture.h"
#include "logger_model/equation_test_window.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zelk {
namespace {

class EquationTestWindowTest : public test::AppTest {
  protected:
    EquationTestWindowTest() {
        // Both texts are blank here, which gives the pass-through case: x reaches the scaling
        // unchanged.
        tables_->add_record("probes", {{"idnumber", 0.0},
                                       {"name", QByteArray("None")},
                                       {"firsteq", QByteArray("")},
                                       {"secondeq", QByteArray("")}});
        // The second text names cg and co, so the calibration boxes affect the result only through
        // this probe.
        tables_->add_record("probes", {{"idnumber", 1.0},
                                       {"name", QByteArray("Thermistor Temp")},
                                       {"firsteq", QByteArray("x/100")},
                                       {"secondeq", QByteArray("x*cg-co")}});
        tables_->go("probes", 1);
        window_ = std::make_unique<EquationTestWindow>();
    }

    // The box a caption labels, so the test finds the inputs as a user does.
    template <class T> T* box(const QString& caption) {
        // The ampersand marks the shortcut letter and is dropped before comparing; text() returns
        // a copy, so the label keeps its own. A caption without a buddy, or with one of another
        // class, gives null.
        for (QLabel* label : window_->findChildren<QLabel*>())
            if (label->text().remove('&') == caption) return qobject_cast<T*>(label->buddy());
        return nullptr;
    }
    QLineEdit* result() {
        for (QLineEdit* e : window_->findChildren<QLineEdit*>())
            if (e->accessibleName() == "Result") return e;
        return nullptr;
    }
    void run() {
        // If no button matches, nothing is clicked and the failure shows only in the expectations
        // that follow.
        for (QPushButton* b : window_->findChildren<QPushButton*>())
            if (b->text().remove('&') == "Run Equation") b->click();
    }

    std::unique_ptr<EquationTestWindow> window_;
};

TEST_F(EquationTestWindowTest, EveryInputHasItsCaptionAndStartValue) {
    EXPECT_EQ(window_->windowTitle(), "Equation Test Screen");
    // The start values are neutral: offsets of 0 and gains of 1 leave a value as it is.
    const struct {
        const char* caption;
        double start;
    } numbers[] = {{"Input", 32000}, {"Comp 1", 0},       {"Comp 2", 0},    {"Cal Offset", 0},
                   {"Cal Gain", 1},  {"Scale Offset", 0}, {"Scale Gain", 1}};
    for (const auto& n : numbers) {
        QDoubleSpinBox* b = box<QDoubleSpinBox>(n.caption);
        ASSERT_NE(b, nullptr) << n.caption;
        EXPECT_EQ(b->value(), n.start) << n.caption;
        if (QString(n.caption) != "Input") {
            EXPECT_EQ(b->maximum(), 999999.99999) << n.caption;
        }
    }
    // The match is exact, so the doubled spaces around the quoted x count.
    ASSERT_NE(box<QLineEdit>("Value of  \"x\"  between Equations"), nullptr);
    ASSERT_NE(result(), nullptr);
    ASSERT_NE(box<QPlainTextEdit>("First Equation"), nullptr);
    ASSERT_NE(box<QPlainTextEdit>("Second Equation"), nullptr);
    auto* probes = box<QTableWidget>("Probes");
    ASSERT_NE(probes, nullptr);
    // Must stop the test on a wrong count, because item(1, 1) is null without a second row.
    ASSERT_EQ(probes->rowCount(), 2);
    EXPECT_EQ(probes->item(1, 1)->text(), "Thermistor Temp");
}

TEST_F(EquationTestWindowTest, ChoosingAProbeShowsAndEditsItsTexts) {
    auto* probes = box<QTableWidget>("Probes");
    auto* first = box<QPlainTextEdit>("First Equation");
    auto* second = box<QPlainTextEdit>("Second Equation");
    // Rows count from 0 and records from 1, so row 1 is record 2.
    probes->setCurrentCell(1, 0);
    EXPECT_EQ(tables_->recno("probes"), 2);
    EXPECT_EQ(first->toPlainText(), "x/100");
    EXPECT_EQ(second->toPlainText(), "x*cg-co");

    // What is typed goes into the catalogue record, even with the pointer moved meanwhile.
    tables_->go("probes", 1);
    // The pointer stands on record 1 while probe 2 is on display. The edit must follow the
    // displayed probe, so record 2 gets x/200 and record 1 stays blank.
    first->setPlainText("x/200");
    tables_->go("probes", 2);
    EXPECT_EQ(tables_->field("probes", "firsteq").toByteArray(), "x/200");
    tables_->go("probes", 1);
    EXPECT_EQ(tables_->field("probes", "firsteq").toByteArray(), "");

    // Showing another probe does not write over it.
    probes->setCurrentCell(0, 0);
    // Filling the box for the new probe also changes its text, and that change must not be stored
    // as an edit of either probe.
    EXPECT_EQ(first->toPlainText(), "");
    EXPECT_EQ(tables_->records("probes")[0].value("firsteq").toByteArray(), "");
}

TEST_F(EquationTestWindowTest, RunShowsBetweenAndScaledResult) {
    box<QTableWidget>("Probes")->setCurrentCell(1, 0);
    box<QDoubleSpinBox>("Cal Offset")->setValue(20);
    box<QDoubleSpinBox>("Cal Gain")->setValue(2);
    box<QDoubleSpinBox>("Scale Offset")->setValue(1);
    box<QDoubleSpinBox>("Scale Gain")->setValue(10);
    run();
    auto* between = box<QLineEdit>("Value of  \"x\"  between Equations");
    // 32000 / 100 = 320, shown with five decimals.
    EXPECT_EQ(between->text(), "320.00000");
    // The second text gives 320 * 2 - 20 = 620, and scaling gives 620 * 10 + 1 = 6201.
    EXPECT_EQ(result()->text(), QString::number((320 * 2 - 20) * 10 + 1, 'f', 5));

    // Blank texts: the input passes through, scaled.
    box<QTableWidget>("Probes")->setCurrentCell(0, 0);
    run();
    EXPECT_EQ(between->text(), "32000.00000");
    // The calibration boxes still hold 20 and 2 but no text names them, so only the scaling acts:
    // 32000 * 10 + 1.
    EXPECT_EQ(result()->text(), "320001.00000");
    EXPECT_TRUE(display_.boxes.empty());
}

TEST_F(EquationTestWindowTest, FaultIsShownAndTheWindowStaysUsable) {
    box<QTableWidget>("Probes")->setCurrentCell(1, 0);
    box<QPlainTextEdit>("First Equation")->setPlainText("x/(");
    run();
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_TRUE(display_.boxes[0].text.startsWith("Fault in First Equation "))
        << display_.boxes[0].text.constData();
    // x kept the input; the second equation still ran.
    EXPECT_EQ(box<QLineEdit>("Value of  \"x\"  between Equations")->text(), "32000.00000");
    // Gain 1 and offset 0 make the second text return its x, the untouched input.
    EXPECT_EQ(result()->text(), "32000.00000");

    box<QPlainTextEdit>("First Equation")->setPlainText("x/100");
    run();
    // The boxes add up over the test, so a count still at 1 means the corrected run reported
    // nothing.
    EXPECT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(result()->text(), "320.00000");
}

} // namespace
} // namespace zelk
