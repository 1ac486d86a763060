// The Print window, the graph print dialog and the picture button, offscreen: the window opened
// by its name with the toolbar's arguments, the controls each view kind and report kind
// enable, the chooser's limit, "Print" onto the current printer (a PDF file here), the values
// preview on Letter paper between beforepreview and afterpreview, the graph preview with its
// Print; the dialog's outputs, printer, heading and dataset information; lbutt's caption.
#include "app/openers.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "link/dataset_procedures.h"
#include "output/caption_translation.h"
#include "output/graph_print_window.h"
#include "output/output_openers_ui.h"
#include "output/picture_button_widget.h"
#include "output/preview_window.h"
#include "output/print_window.h"
#include "output/printing_ui.h"
#include "output/report_window.h"
#include "print_fixture.h"
#include "shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// The fixture sends the current printer to a PDF file and replaces the printer dialog with a
// function, so a test can print without a user and read the result as text. Windows are opened by
// name through openers(), with arguments taken from an open view, so a graph has to be drawn
// before its arguments are read. A preview holds run(false) until it is left, which is why its
// checks are queued with when_previewing before that call. PrintGraphTest adds a second way to a
// printed graph, whose points come from shared arrays and not from a view.
class PrintWindowTest : public PrintTest {
  protected:
    PrintWindowTest() {
        register_output_openers(openers());
        printer_to(out("printed.pdf"));
        // An empty dialog_file stands for a dialog closed without a choice: the call is counted
        // and false is returned.
        printer_dialog().ask = [this](QPrinter& printer, QWidget*) {
            ++dialogs_asked;
            if (!dialog_file.isEmpty()) printer.setOutputFileName(dialog_file);
            return !dialog_file.isEmpty();
        };
    }
    ~PrintWindowTest() override {
        // topLevelWidgets returns its list by value, so windows can be deleted while it is walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<PrintWindow*>(w) || qobject_cast<PrintGraphWindow*>(w)) delete w;
        // The printer outlives the test, so its file name is cleared for whatever prints next.
        current_printer().setOutputFileName({});
    }
    static void printer_to(const QString& path) {
        current_printer().setOutputFormat(QPrinter::PdfFormat);
        current_printer().setOutputFileName(path);
    }
    PrintWindow* open(int layout) {
        open_view(layout);
        openers().run("zelk_print", args());
        return zelk_print_window();
    }
    // Runs `check` on the preview window once it shows, then leaves it through `leave`.
    template <class Window>
    void when_previewing(std::function<void(Window&)> check, bool print = false) {
        // The timer fires only once an event loop runs, which happens while the preview is open.
        // check and print are copied because this function has returned by then; locals that check
        // itself refers to must live until run is over.
        QTimer::singleShot(0, [check, print] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<Window*>(w); p && p->isVisible()) {
                    check(*p);
                    (print ? p->print_button : p->close_button)->click();
                    // The click may close the window, so the list is not walked further.
                    return;
                }
            ADD_FAILURE() << "no preview showed";
        });
    }
    int dialogs_asked = 0;
    QString dialog_file;
};

TEST_F(PrintWindowTest, AValuesViewOffersTheValuesReportOnly) {
    make_print_dataset(50);
    PrintWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Print");
    EXPECT_EQ(w->property("help_context").toInt(), 502);
    EXPECT_TRUE(openers().is_open("zelk_print"));
    EXPECT_TRUE(w->values_option->isChecked());
    EXPECT_FALSE(w->statistics_option->isEnabled());
    EXPECT_FALSE(w->graph_option->isEnabled());
    EXPECT_TRUE(w->marked_block->isEnabled());
    EXPECT_FALSE(w->colour->isEnabled());
    EXPECT_FALSE(w->chooser_panel->isVisible());
    openers().run("zelk_print", args());
    EXPECT_EQ(zelk_print_window(), w); // one window
}

TEST_F(PrintWindowTest, TheReportKindSetsTheOtherControls) {
    make_print_dataset(50);
    PrintWindow* w = open(7);
    EXPECT_TRUE(w->values_option->isChecked());
    w->graph_option->click();
    EXPECT_FALSE(w->all_data->isEnabled());
    EXPECT_FALSE(w->select_channels->isEnabled());
    EXPECT_TRUE(w->black_white->isEnabled());
    w->statistics_option->click();
    EXPECT_FALSE(w->colour->isEnabled());
    EXPECT_FALSE(w->marked_block->isEnabled());
    w->values_option->click();
    EXPECT_TRUE(w->select_channels->isEnabled());
}

TEST_F(PrintWindowTest, TheChooserTakesFourChannelsAndPrintsThem) {
    make_print_dataset(30);
    PrintWindow* w = open(1);
    const int narrow = w->width();
    w->select_channels->click();
    EXPECT_TRUE(w->chooser_panel->isVisible());
    EXPECT_GT(w->width(), narrow);
    ASSERT_EQ(w->available->count(), 7);
    EXPECT_EQ(w->available->item(1)->text(), "Temp 2:PNT");
    for (const char* t : {"Wind:PNT", "Temp 2:PNT", "Flow:PNT", "Level:PNT"})
        EXPECT_TRUE(w->choose(t));
    // The fifth title is refused with a message. Exactly one box also shows that the four accepted
    // titles raised none.
    EXPECT_FALSE(w->choose("Temp:PNT"));
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text, "Report is only four columns wide");
    EXPECT_EQ(w->chosen->count(), 4);
    save_shot(w->grab(), "print_window");

    // run(true) goes straight to the printer; run(false) shows a preview first.
    EXPECT_TRUE(w->run(true));
    const QString text = pdf_text(out("printed.pdf"));
    for (const char* t : {"Wind:PNT", "Temp 2:PNT", "Flow:PNT", "Level:PNT"})
        EXPECT_TRUE(text.contains(t)) << t;
    EXPECT_FALSE(text.contains("Humidity"));
    EXPECT_TRUE(w->isVisible()); // a values report leaves the window open
}

TEST_F(PrintWindowTest, APreviewUsesTheLetterLayoutBetweenBeforeAndAfterPreview) {
    set_option("a4", false);
    make_print_dataset(300);
    PrintWindow* w = open(1);
    bool bar_hidden = false;
    QSizeF paper;
    int pages = 0;
    QString label;
    when_previewing<reportPreview>([&](reportPreview& p) {
        bar_hidden = !s().display.status_bar_visible;
        paper = p.listenerref()->page_size();
        pages = p.listenerref()->page_count();
        // Next on the last page stays there, so the label gives the page count twice.
        p.last_button->click();
        p.next_button->click();
        label = p.page_label->text();
        EXPECT_EQ(p.pageno(), pages);
        EXPECT_EQ(p.windowTitle(), "Report Preview");
        EXPECT_FALSE(p.windowFlags() & Qt::WindowCloseButtonHint);
        save_shot(p.grab(), "report_preview");
    });
    EXPECT_TRUE(w->run(false));
    EXPECT_TRUE(bar_hidden);
    EXPECT_TRUE(s().display.status_bar_visible);
    EXPECT_NEAR(paper.width(), 8.5 * 960, 1); // Letter
    EXPECT_GT(pages, 5);
    EXPECT_EQ(label, QString::number(pages) + " of " + QString::number(pages));
    EXPECT_FALSE(QFile::exists(out("printed.pdf")));
    // "Print" of the same report ignores the Letter setting.
    EXPECT_TRUE(w->run(true));
    EXPECT_TRUE(pdf_info(out("printed.pdf")).contains("(A4)"));
}

TEST_F(PrintWindowTest, AGraphPrintoutGoesToThePrinterAndClosesTheWindow) {
    make_print_dataset(100);
    open_view(3);
    // Channel 1 is drawn before the arguments are read, as they carry the graph's scale. open()
    // cannot serve here because it opens the window at once.
    draw(1);
    refresh();
    openers().run("zelk_print", args());
    PrintWindow* w = zelk_print_window();
    ASSERT_TRUE(w->graph_option->isChecked());
    EXPECT_TRUE(w->run(true));
    // Unlike a values report, a graph printout closes the window, so w must not be used from here
    // on.
    EXPECT_FALSE(openers().is_open("zelk_print"));
    const QString text = pdf_text(out("printed.pdf"));
    EXPECT_TRUE(text.contains("Temp:PNT"));
    EXPECT_TRUE(text.contains("Time Div ="));
    EXPECT_EQ(s().publics().waitwindowmesg, "Clear");
}

TEST_F(PrintWindowTest, TheGraphPreviewZoomsPansAndPrintsAfterTheDialog) {
    make_print_dataset(100);
    open_view(3);
    draw(2);
    refresh();
    openers().run("zelk_print", args());
    // With a file name set, the replaced dialog agrees and the preview's Print goes to that file
    // and not to printed.pdf.
    dialog_file = out("from_preview.pdf");
    when_previewing<SimplePreview>(
        [&](SimplePreview& p) {
            EXPECT_EQ(p.windowTitle(), "Graph Preview Window");
            EXPECT_EQ(p.scale(), "100%");
            const QSize at_100 = p.page_area()->size();
            save_shot(p.grab(), "graph_preview");
            // This is the long side of A4: 297 / 25.4 x 96 is about 1122.5 pixels.
            EXPECT_NEAR(at_100.width(), 297 / 25.4 * 96, 2);
            // 120 is one notch of the wheel away from the user, which steps the zoom from 100% to
            // 200%.
            QWheelEvent away(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(p.page_area(), &away);
            EXPECT_EQ(p.scale(), "200%");
            EXPECT_NEAR(p.page_area()->width(), 2 * at_100.width(), 2);
            QScrollBar* h = p.scroller()->horizontalScrollBar();
            h->setValue(200);
            // No mouse move is sent between press and release, so the new position has to come
            // from those two points: 200 + (400 - 300) = 300.
            QTest::mousePress(p.page_area(), Qt::LeftButton, {}, QPoint(400, 100));
            QTest::mouseRelease(p.page_area(), Qt::LeftButton, {}, QPoint(300, 100));
            EXPECT_EQ(h->value(), 300); // dragged 100 left: the view moved 100 right
        },
        true);
    zelk_print_window()->run(false);
    EXPECT_EQ(dialogs_asked, 1);
    EXPECT_TRUE(pdf_text(out("from_preview.pdf")).contains("Temp 2:PNT"));
}

class PrintGraphTest : public PrintWindowTest {
  protected:
    // What the second viewer's graph leaves: channel 1 and 3 drawn over 10:07:30 .. 10:52:10.
    void leave_graph_arrays() {
        // The time range is 44 minutes 40 seconds, for which five-minute divisions are expected on
        // the printout.
        Publics& p = s().publics();
        p.min_dt = QDateTime(QDate(2024, 5, 6), QTime(10, 7, 30), Qt::UTC);
        p.max_dt = QDateTime(QDate(2024, 5, 6), QTime(10, 52, 10), Qt::UTC);
        p.min_chx = 0;
        p.max_chx = 50;
        GraphArrays& a = graph_arrays();
        a.graph.clear();
        // The values alternate between 70 and 30, and since 1 and 3 are both odd the two graphs
        // hold the same points.
        for (int n : {1, 3})
            for (int i = 0; i <= 100; ++i)
                a.graph[n].push_back({double(i), 50.0 + 40 * ((i + n) % 2 ? 1 : -1) * 0.5});
    }
    PrintGraphWindow* open_dialog() {
        // The arrays are filled before the dialog opens, and the flags below mark the same two
        // channels, 1 and 3, out of 30.
        leave_graph_arrays();
        QVariantList flags;
        for (int n = 1; n <= 30; ++n)
            flags << (n == 1 || n == 3);
        openers().run("print_graph", {1, flags});
        return print_graph_window();
    }
};

TEST_F(PrintGraphTest, ThePrinterShowsOnlyForPrinting) {
    PrintGraphWindow* w = open_dialog();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Preview / Print Graphs");
    EXPECT_TRUE(w->preview_option->isChecked());
    EXPECT_FALSE(w->select_printer->isVisible());
    EXPECT_FALSE(w->printer_name->isVisible());
    EXPECT_FALSE(w->mono_option->isEnabled());
    EXPECT_FALSE(w->letter->isEnabled());
    EXPECT_EQ(w->go->text(), "Preview / Print ");
    w->colour_option->click();
    EXPECT_TRUE(w->select_printer->isVisible());
    EXPECT_EQ(w->printer_name->text(), out("printed.pdf"));
    // Closed without a choice: the system's default printer.
    w->select_printer->click();
    EXPECT_EQ(dialogs_asked, 1);
    EXPECT_EQ(w->printer_name->text(), current_printer_name());
    EXPECT_NE(w->printer_name->text(), out("printed.pdf"));
    save_shot(w->grab(), "print_graph_dialog");
}

TEST_F(PrintGraphTest, TheTypedHeadingAndDatasetInformationTakeEffect) {
    PrintGraphWindow* w = open_dialog();
    QTest::keyClicks(w->heading, QString(70, 'h'));
    EXPECT_EQ(w->heading->text().size(), 60);
    w->heading->setText("Inflow at the weir");
    // The option changes as soon as the text does, before anything is printed. The comparison
    // trims it, so blanks around the stored text do not matter.
    EXPECT_EQ(option_value("graphhead").toByteArray().trimmed(), "Inflow at the weir");
    w->dataset_info->setChecked(false);
    EXPECT_EQ(option_value("gphloginfo").toInt(), 0);
    w->colour_option->click();
    w->go->click();
    // The window is deleted by a posted event. No event loop runs in the test at this point, so
    // the event is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(print_graph_window(), nullptr);
    const QString text = pdf_text(out("printed.pdf"));
    EXPECT_TRUE(text.contains("Inflow at the weir")) << text.toStdString();
    EXPECT_FALSE(text.contains("North Catchment")); // the heading replaces line 1
    EXPECT_FALSE(text.contains("Logger:"));
    EXPECT_TRUE(text.contains("Time Div = 5 Minutes"));
    for (const char* t : {"10:10:00", "10:30:00", "10:50:00"})
        EXPECT_TRUE(text.contains(t)) << t;
    // The range ends at 10:52:10, so the division after 10:50 falls outside it.
    EXPECT_FALSE(text.contains("10:55:00"));
    pdf_page(out("printed.pdf"), 1, 60, "print_graph_from_arrays");
}

TEST_F(PrintWindowTest, ThePictureButtonKeepsItsCaptionUntilTranslated) {
    make_print_dataset(2);
    lbutt b;
    EXPECT_EQ(b.text(), "Command1");
    EXPECT_FALSE(b.property("ecaption").toBool());
    EXPECT_FALSE(b.set_picture(out("none.bmp")));
    b.setText("Close");
    // With language 1 the caption stays and nothing is reported, though the test has set up no
    // language table yet.
    b.translate(); // language 1
    EXPECT_EQ(b.text(), "Close");
    EXPECT_TRUE(s().display.boxes.empty());

    dbf::Table language;
    ASSERT_TRUE(language.create(out("language.dbf"), {dbf::character_field("english", 30),
                                                      dbf::character_field("second", 30)}));
    language.append_blank();
    // The caption Close is shorter than the stored Close Window, so the translation has to be
    // found by the beginning of the entry.
    language.replace("english", dbf::Value("Close Window"));
    language.replace("second", dbf::Value("Sluiten"));
    language.close();
    ASSERT_TRUE(s().tables().open("language", out("language.dbf")));
    // Language 2 takes its captions from the column named second.
    caption_language().language = 2;
    b.translate();
    EXPECT_EQ(b.text(), "Sluiten");
    b.setText("Print");
    b.translate();
    // A caption without an entry stays as it is, raises a message and adds a record, which takes
    // the count from 1 to 2.
    EXPECT_EQ(b.text(), "Print");
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text, "Translation NOT Found");
    EXPECT_EQ(s().display.boxes[0].title, "No Translation");
    EXPECT_EQ(s().tables().table("language")->reccount(), 2);
    EXPECT_EQ(s().tables().selected(), "language");
}

TEST_F(PrintWindowTest, TheReportsWindowListsTheProgramFoldersPluginsAndStartsOne) {
    make_print_dataset(2);
    const QString folder = out("program");
    QDir().mkpath(folder);
    for (const auto& [file, name] :
         {std::pair{"zelkreport_b", "Monthly Totals"}, {"zelkreport_a", "Daily Summary"}}) {
        QFile f(folder + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script answers to its own name by printing the report's title, and to that name with
        // _start by touching a file. Other calls print nothing, and each call ends with 0.
        f.write(QByteArray("#!/bin/sh\n[ \"$1\" = \"") + file + "\" ] && echo '" + name +
                "'\n[ \"$1\" = \"" + file + "_start\" ] && touch \"$ZELK7_ROOT/started\"\n" +
                "exit 0\n");
        f.close();
        // Without the execute permission the script could not be started. The file is closed first
        // so that its text is written out.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReportWindow w(folder);
    EXPECT_EQ(w.windowTitle(), "Reports");
    EXPECT_EQ(w.property("help_context").toInt(), 217);
    ASSERT_EQ(w.list->count(), 2);
    // The file ending in b was written first, yet the list starts with the other one.
    EXPECT_EQ(w.list->currentText(), "Daily Summary");
    EXPECT_EQ(w.reportnames()[1].base, "zelkreport_b");
    // The window is not shown in this test, so isVisible would be false in any case; isVisibleTo
    // tells whether the label itself is hidden.
    EXPECT_FALSE(w.none->isVisibleTo(&w));
    w.list->setCurrentIndex(1);
    EXPECT_TRUE(w.start_chosen());
    save_shot(w.grab(), "reports_window");

    // The test makes no such folder: the list stays empty, OK cannot be pressed and the label none
    // shows instead.
    ReportWindow empty(out("no_plugins"));
    EXPECT_EQ(empty.list->count(), 0);
    EXPECT_FALSE(empty.ok_button->isEnabled());
    EXPECT_TRUE(empty.none->isVisibleTo(&empty));
}

} // namespace
} // namespace zelk::test
