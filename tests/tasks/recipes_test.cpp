// Recipes of the catalogue: the audio playlist, the Logger Control kind against the simulated
// logger, and the recipes without steps. The recipes that download are in tests/integration.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "task_fixture.h"
#include "tasks/task_recipes.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The minutes pick one of four clips, "Hundred" standing for the full hour. Minute 5 still belongs
// to the hour, minute 7 already to Fifteen, 36 to Thirty and 40 to Fortyfive. At 23:55 the hour
// moves on and wraps from 23 to Zero, not to 24.
TEST(AudioPlaylist, ClipsByTheTime) {
    struct Case {
        QTime at;
        QByteArray hour, quarter;
    };
    const Case cases[] = {
        {QTime(14, 5), "Fourteen.wav", "Hundred.wav"},
        {QTime(9, 40), "Nine.wav", "Fortyfive.wav"},
        {QTime(0, 7), "Zero.wav", "Fifteen.wav"},
        {QTime(21, 36), "TwentyOne.wav", "Thirty.wav"},
        {QTime(23, 55), "Zero.wav", "Hundred.wav"}, // nearer the next full hour
    };
    for (const Case& c : cases) {
        const AudioClips clips = audio_clips(c.at);
        EXPECT_EQ(clips.hour, c.hour) << c.at.toString().toStdString();
        EXPECT_EQ(clips.quarter, c.quarter);
    }
    // The caller gives only the hour and quarter clips, in the order they are played; the opening
    // and closing clips are fixed. The whole text is compared, so indentation, CR LF line ends and
    // the different title of the last entry all count.
    EXPECT_EQ(audio_playlist({"Two.wav", "Thirty.wav"}),
              "<ASX VERSION=\"3.0\">\r\n"
              "   <TITLE>Zizizez Task Wizard</TITLE>\r\n"
              "   <ENTRY>\r\n      <TITLE>Example Clip</TITLE>\r\n"
              "      <REF HREF=\"wind conditions at.wav\" />\r\n   </ENTRY>\r\n"
              "   <ENTRY>\r\n      <TITLE>Example Clip</TITLE>\r\n"
              "      <REF HREF=\"Two.wav\" />\r\n   </ENTRY>\r\n"
              "   <ENTRY>\r\n      <TITLE>Example Clip</TITLE>\r\n"
              "      <REF HREF=\"Thirty.wav\" />\r\n   </ENTRY>\r\n"
              "   <ENTRY>\r\n      <TITLE>still Clip</TITLE>\r\n"
              "      <REF HREF=\"last 15.wav\" />\r\n   </ENTRY>\r\n"
              "</ASX>\r\n");
}

using RecipeRunTest = TaskTest;

TEST_F(RecipeRunTest, LoggerControlKindLeavesTheLoggerConnected) {
    start_pty_logger(10);
    QList<ToolbarMember> pressed;
    // The hook stands in for the real toolbar and reports success. It refers to the local list, so
    // it may be called only while this test body runs, and it must be in place before the engine
    // starts.
    app().hooks.press_toolbar = [&pressed](ToolbarMember m) {
        pressed << m;
        return true;
    };
    add_task(TaskConnection::Direct, "Open Logger Control");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_EQ(pressed, QList<ToolbarMember>{ToolbarMember::Command5});
    // Unlike the report kinds, this one must not drop the logger at its end, since the user goes
    // on working with it.
    EXPECT_TRUE(publics().sys_connected);
}

TEST_F(RecipeRunTest, RecipesWithoutStepsAreNoPass) {
    for (const char* name : {"task_send_raw_email_attached", "task_send_xl_email_attached",
                             "task_send_raw_ftp", "task_send_html_ftp"}) {
        // Without this reset, the Fail left by the previous name would satisfy the check for the
        // next one.
        publics().revo_module_status = TaskStatus::Ready;
        run_recipe(name);
        EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail) << name;
        EXPECT_EQ(publics().revo_message, "This Task has no steps");
    }
    // These two are only looked up, not run, as they would need a remote device.
    EXPECT_TRUE(has_recipe("task_modem_email_realtime"));
    EXPECT_TRUE(has_recipe("task_radio_fulldownload_export_excel"));
}

} // namespace
} // namespace zelk::test
