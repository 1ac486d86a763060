/*
 * Tests that constructing an App installs it and its clock as the current ones, that its
 * destruction brings back those before it, and that a new App starts with no open options table
 * and no transport. Scopes nest the Apps, since leaving a scope does the restoring that the checks
 * after it look at.
 */
#include "app/app.h"
#include "app/publics.h"
#include "app/table_access.h"
#include "platform/clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(App, NestedAppsInstallAndRestoreThemselvesAndTheirClocks) {
    QTemporaryDir outer_root, inner_root;
    Clock& system = current_clock();
    {
        // The App owns the clock through the unique_ptr; the raw pointer only serves to compare
        // addresses while outer lives.
        auto* outer_clock = new ManualClock;
        App outer(AppPaths::under(outer_root.path()), std::unique_ptr<Clock>(outer_clock));
        outer.publics.sys_status = "outer";
        EXPECT_EQ(&app(), &outer);
        EXPECT_EQ(&current_clock(), outer_clock);
        {
            App inner(AppPaths::under(inner_root.path() + "/"));
            EXPECT_EQ(&app(), &inner);
            EXPECT_EQ(inner.publics.sys_status, "Not Connected"); // nothing shared
            EXPECT_EQ(inner.publics.folder_system, inner_root.path() + "/ZELK7/system/");
        }
        EXPECT_EQ(&app(), &outer);
        EXPECT_EQ(&current_clock(), outer_clock);
        EXPECT_EQ(app().publics.sys_status, "outer");
    }
    EXPECT_FALSE(has_app());
    EXPECT_EQ(&current_clock(), &system);
}

TEST(App, StartsWithEmptyTablesAndNoTransport) {
    QTemporaryDir root;
    App a(AppPaths::under(root.path(), "/opt/zelk7"));
    EXPECT_FALSE(a.tables().is_open("options"));
    EXPECT_FALSE(a.tables().field("options", "commport").isValid());
    EXPECT_EQ(a.transport, nullptr);
    EXPECT_EQ(a.transport_kind, TransportKind::None);
    EXPECT_EQ(a.publics.folder_exe, "/opt/zelk7/");
}

} // namespace
} // namespace zelk
