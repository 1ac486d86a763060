// The Export window: opened by its name, its twelve buttons in order, a press that exports and
// closes the window, a warning for samples past a type's row limit, and a failure that reaches
// the error handler.
#include "app/openers.h"
#include "export_fixture.h"
#include "output/export_window.h"
#include "output/output_openers_ui.h"

#include <QPushButton>

namespace zelk::test {
namespace {

// Tests build a dataset, open the window through openers(), and then start an export by clicking a
// button or by calling press, which also hands back the outcome. The path in s().chosen has to be
// set before that, since the export is written there. Message boxes and the status line are read
// back from s(). The destructor deletes a window that a test leaves open, so the next test starts
// without one.
class ExportWindowTest : public ExportTest {
  protected:
    ExportWindowTest() { register_output_openers(openers()); }
    ~ExportWindowTest() override {
        if (ExportWindow* w = zelk_export_window()) delete w;
    }
    ExportWindow* open() {
        openers().run("zelk_export");
        return zelk_export_window();
    }
};

TEST_F(ExportWindowTest, OpensByNameWithItsTwelveButtons) {
    make_export_dataset();
    ExportWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(openers().is_open("zelk_export"));
    EXPECT_EQ(w->windowTitle(), "Export");
    EXPECT_EQ(w->property("help_context").toInt(), 469);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    ASSERT_EQ(w->buttons.size(), 12u);
    EXPECT_EQ(w->buttons[4]->text(), "Export in Comma delimited Text Format (.csv)");
    EXPECT_EQ(w->buttons[8]->text(), "Export  as HTML");
    EXPECT_EQ(w->focusWidget(), w->buttons.back());
    EXPECT_EQ(open(), w); // one window of that name
}

TEST_F(ExportWindowTest, AButtonExportsAndClosesTheWindow) {
    make_export_dataset();
    ExportWindow* w = open();
    s().chosen = {out("w.csv")};
    // Index 4 is the CSV button, as the first test pins down by its caption; a changed button
    // order would break this click.
    w->buttons[4]->click();
    EXPECT_TRUE(QFile::exists(out("w.csv")));
    EXPECT_FALSE(openers().is_open("zelk_export"));
    EXPECT_TRUE(s().display.last_status().contains("Exported to"))
        << s().display.last_status().data();
    EXPECT_TRUE(s().display.boxes.empty());
}

TEST_F(ExportWindowTest, SamplesPastTheRowLimitAreSaid) {
    make_export_dataset(4100);
    ExportWindow* w = open();
    s().chosen = {out("w.mod")};
    const ExportOutcome o = w->press(ExportKind::Multiplan);
    // 4100 samples less the 4094 written leaves the 6 named in the warning.
    EXPECT_EQ(o.rows_written, 4094);
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text,
              "Only the first 4094 of 4100 samples fit into this file type; 6 were left out.");
    EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::Warning);
}

TEST_F(ExportWindowTest, AFailedExportReachesTheErrorHandler) {
    make_export_dataset();
    ExportWindow* w = open();
    // These folders do not exist, so the file cannot be created. The window closes after the
    // failure too, and the outcome is a copy that stays readable.
    s().chosen = {out("no/such/folder/w.csv")};
    const ExportOutcome o = w->press(ExportKind::Csv);
    EXPECT_EQ(o.state, ExportOutcome::State::Failed);
    EXPECT_TRUE(o.message.contains("no/such/folder")) << o.message.data();
    EXPECT_FALSE(s().dialogs.boxes.empty());
    EXPECT_FALSE(openers().is_open("zelk_export"));
}

} // namespace
} // namespace zelk::test
