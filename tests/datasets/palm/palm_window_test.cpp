// The modal list window `zelk_palm` in the Palm dialogue: what it shows, and its buttons.
#include "app/openers.h"
#include "datasets/palm/palm_dialogue.h"
#include "datasets/palm/palm_openers_ui.h"
#include "datasets/palm/palm_window.h"
#include "palm_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Acts as the user of the modal list window while the Palm dialogue runs against the scripted
// peer. A test first hands its action to when_shown(), which queues a poll, and then calls
// connect_palm(), which does not return while the window is open. The poll runs in the window's
// own event loop, performs the action once the window is visible and then clicks Exit, which lets
// the dialogue finish. What the download left behind is checked after that.
class PalmWindowTest : public PalmTest {
  protected:
    PalmWindowTest() {
        register_palm_openers(openers());
        palm_hooks().show_list = [] { run_zelk_palm(); };
    }
    // What the user does once the modal window shows; then "Exit".
    void when_shown(std::function<void(ZelkPalm&)> act) {
        act_ = std::move(act);
        QTimer::singleShot(0, &context_, [this] { in_window(); });
    }

  private:
    void in_window() {
        ZelkPalm* w = find_zelk_palm();
        if (!w || !w->isVisible()) {
            // Polls again every 2 ms, for about four seconds at the least, then gives up without
            // acting.
            if (++tries_ < 2000) QTimer::singleShot(2, &context_, [this] { in_window(); });
            return;
        }
        act_(*w);
        w->exit_button()->click();
    }
    QObject context_; // the polls go with the test
    std::function<void(ZelkPalm&)> act_;
    int tries_ = 0;
};

TEST_F(PalmWindowTest, ListsTheDatasetsAndDownloadsTheSelectedOne) {
    peer.datasets = {peer_dataset("Abc", type60_short(20)),
                     peer_dataset("Def", type60_short(30), "ZN-61", "0007777")};
    // The checks in the action count only if it ran; this flag proves that it did.
    bool seen = false;
    when_shown([&](ZelkPalm& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), "Palm Data Transporter");
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.heading()->text(),
                  "Datasets available on the connected Palm Data Transporter ZelkDT 1.8");
        QTableWidget* g = w.grid();
        QStringList headers;
        for (int c = 0; c < g->columnCount(); ++c)
            headers << g->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headers,
                  (QStringList{"Logger Type", "Serial Num", "Samples", "Trips", "Filename"}));
        // A failed ASSERT leaves only this lambda, so in_window() still clicks Exit and the test
        // does not hang.
        ASSERT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->item(1, 0)->text(), "ZN-61");
        EXPECT_EQ(g->item(1, 1)->text(), "0007777");
        // The listing says 20 although the pages were made for 30 samples; the imported dataset
        // below counts 30.
        EXPECT_EQ(g->item(1, 2)->text(), "20");
        EXPECT_EQ(g->item(1, 4)->text(), "Def");
        EXPECT_FALSE(g->verticalHeader()->isVisible());
        EXPECT_EQ(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(w.download_all()->isEnabled());
        // Selects the second row, "Def", so that a download of the first row by mistake would
        // show.
        g->setCurrentCell(1, 0);
        // A click while the download waits for the Palm starts no second download.
        QTimer::singleShot(0, &w, [&w] { w.download_selected()->click(); });
        // A zero timer fires once events are processed, which puts this click inside the download
        // started on the next line.
        QTimer::singleShot(0, &w, [&w] { w.download_all()->click(); });
        w.download_selected()->click();
        // The window stays open and the buttons stay enabled after a download.
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.download_selected()->isEnabled());
        EXPECT_TRUE(openers().is_open("zelk_palm"));
    });
    connect_palm();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(openers().is_open("zelk_palm"));
    EXPECT_EQ(files_in(s().log()), QStringList{"Def_palm.log"});
    EXPECT_EQ(s().active_name(), "Def_palm");
    EXPECT_EQ(s().active()->count(), 30);
    // Three letters and 21 blanks fill the 24-character name field. No request for "Abc" and a
    // single one for "Def" show that both queued clicks were ignored.
    EXPECT_EQ(peer.commands.count("Open Data Abc" + QByteArray(21, ' ')), 0);
    EXPECT_EQ(peer.commands.count("Open Data Def" + QByteArray(21, ' ')), 1);
    // The link is released as the last command, after the window has closed.
    EXPECT_EQ(peer.commands.last(), "Breaklink ");
}

TEST_F(PalmWindowTest, EntriesAreRegistered) {
    for (const char* name : {"openpdb", "zelkce_to_log", "zelk_palm", "zelk_transporter"})
        EXPECT_TRUE(openers().has(name)) << name;
    // Besides the named entries, the link's own hook must be set.
    EXPECT_TRUE(bool(link_context().hooks.foundpalm));
}

} // namespace
} // namespace zelk::test
