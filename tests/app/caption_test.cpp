/*
 * Tests the main window's caption, where the version is cut before its second point, and that the
 * program's own version has four parts separated by points.
 */
#include "app/caption.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(Caption, CutsVersionBeforeSecondPoint) {
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {
        {"2.5.0.113", "2.5"},
        {"7.0.0.1", "7.0"},
        {"2.5", ""}, // fewer than two points: nothing after "Ver "
        {"", ""},
        {"12.34.", "12.34"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(main_caption(c.version),
                  QStringLiteral("Zelk7 (ZiziZez Data Management Program for Windows7)   Ver ") +
                      c.shown)
            << c.version;
    }
}

TEST(Caption, VersionHasFourNumbers) {
    // Four parts mean three points, so the cut before the second point has one to find.
    EXPECT_EQ(getversion().split('.').size(), 4);
}

} // namespace
} // namespace zelk
