// The commands and download steps as the toolbar reaches them by name.
#include "app_fixture.h"
#include "link/download_entries.h"
#include "shell/openers.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class DownloadEntriesTest : public test::AppTest {
  protected:
    DownloadEntriesTest() { install_download_entries(); }
};

TEST_F(DownloadEntriesTest, EveryStepTheToolbarNeedsIsThere) {
    for (const char* name : {"command", "FirstSampleNumber", "PagesToDownload", "downloadgetblocks",
                             "processdata", "TrimIfLooping", "updatelive"})
        EXPECT_TRUE(openers().has(name)) << name;
}

TEST_F(DownloadEntriesTest, OnlyKnownCommandNamesRunAndNothingIsEvaluated) {
    for (const char* text : {"", "CommandGetConfig", "DELETE FILE *.*", "CommandGetConfig();x"}) {
        publics().errormessage.clear();
        EXPECT_FALSE(openers().run("command", {QByteArray(text), QByteArray("Test")}).toBool());
        EXPECT_TRUE(publics().errormessage.startsWith("Unknown logger command")) << text;
    }
}

TEST_F(DownloadEntriesTest, NoDecodeAfterAFailedBlockDownload) {
    // No transport is open: the block download fails, and the decode after it must not run.
    EXPECT_FALSE(openers().run("downloadgetblocks").toBool());
    publics().errormessage = "kept";
    EXPECT_FALSE(openers().run("processdata", {1, 10}).toBool());
    EXPECT_EQ(publics().errormessage, "kept");
}

} // namespace
} // namespace zelk
