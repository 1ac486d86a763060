// The real-time test window art_test over the simulated logger on the USB cable: opened from
// the Diagnostic window, which waits until it closes; its designed size, no status line, and
// the close after failed reads.
#include "app/publics.h"
#include "clock_ticker.h"
#include "production/diagnostic_window.h"
#include "production/realtime_test_window.h"
#include "production_fixture.h"
#include "shots.h"
#include "views/bar_guage_widget.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// Opens the modal real-time window and checks it from inside its own event loop. The call that
// opens it does not return until it closes, so each test first queues a zero-delay timer whose
// callback finds the window, works it and brings about its end. Time comes from the manual clock,
// through the ticker set in the constructor.
class RealtimeTestWindowTest : public ProductionTest {
  protected:
    RealtimeTestWindowTest() {
        set_ticker_maker([this] { return std::make_unique<ClockTicker>(*clock()); });
    }
    // The maker holds this fixture's pointer, so it is taken out before the fixture goes.
    ~RealtimeTestWindowTest() override { set_ticker_maker({}); }
    static ArtTest* find() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* art = qobject_cast<ArtTest*>(w); art && art->isVisible()) return art;
        return nullptr;
    }
};

TEST_F(RealtimeTestWindowTest, ModalAtItsDesignedSizeWithoutAStatusLineClosedByFailedReads) {
    connect();
    publics().rtrefresh = 2;
    logger().clear_wire_log();
    // An ASSERT inside the callback leaves just the callback, so this flag shows that the window
    // was really found.
    bool seen = false;
    QTimer::singleShot(0, [this, &seen] {
        ArtTest* w = find();
        ASSERT_TRUE(w);
        seen = true;
        EXPECT_EQ(w->windowTitle(), "Real Time Display");
        EXPECT_TRUE(w->isModal());
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(w->size(), QSize(kArtTestWidth, kArtTestHeight));
        EXPECT_EQ(w->gauges().size(), 2);
        EXPECT_FALSE(w->tabs());
        EXPECT_TRUE(w->read_button()->isHidden());
        EXPECT_TRUE(w->restart_button()->isHidden());
        // Fires one refresh by hand. The wire log was cleared before the window opened, so a
        // single R is expected.
        w->display().activated();
        EXPECT_EQ(logger().wire_log().received().count('R'), 1);
        EXPECT_NE(w->gauges()[0]->reading().value_text, "No Data");
        save_shot(w->grab(), "art_test");
        // Texts from the good read are dropped, so the loop at the end looks at those written from
        // the failures on.
        display().status_texts.clear();
        logger().set_fault('R', sim::Misbehaviour::silence());
        // Each 2000 ms step matches the refresh of 2 set above. Three failed reads bring
        // disconnects to 3 and close the window, which lets the click below return.
        for (int k = 0; k < 3; ++k)
            clock()->advance(2000);
    });
    DiagnosticWindow* diagnostic = open_zelk_diagnostic();
    QPushButton* b = diagnostic->button(0, "Realtime Screen Test");
    ASSERT_TRUE(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton); // returns once the test window has gone
    EXPECT_TRUE(seen);
    EXPECT_FALSE(find());
    EXPECT_EQ(publics().disconnects, 3);
    for (const QByteArray& text : display().status_texts)
        EXPECT_FALSE(text.contains("Realtime read error")) << text.constData();
}

TEST_F(RealtimeTestWindowTest, Command3WritesThePage) {
    connect();
    QString page;
    QTimer::singleShot(0, [&page] {
        ArtTest* w = find();
        ASSERT_TRUE(w);
        w->display().activated();
        // The page is written while the window is still open, and its path is kept outside the
        // callback for the checks after run_art_test returns.
        page = w->write_html();
        w->close();
    });
    run_art_test();
    EXPECT_FALSE(page.isEmpty());
    EXPECT_TRUE(QFile::exists(page));
}

} // namespace
} // namespace zelk::test
