// The task exports' output names by kind. The whole download-and-export runs are in
// tests/integration.
#include "tasks/task_exports.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(TaskExportNames, ByKindAndName) {
    const QDate mid_march(2024, 3, 15);
    struct Case {
        const char* kind;
        QByteArray dataset;
        QString name;
    };
    // The fallback name "F " is trimmed and serves when the dataset is empty. A given extension
    // wins over the kind's own, and the month goes before the first dot of the file name. An
    // unknown kind gives an empty name.
    const Case cases[] = {
        {"csv", "", "F.csv"},
        {"xls", " C:/out/week.csv ", "C:/out/week.csv"},
        {"txt", "my data", "my data.txt"},
        {"month", "report", "report_Mar_2024.csv"},
        {"lastmonth", "report", "report_Feb_2024.csv"},
        {"month", "C:/out/data.html", "C:/out/data_Mar_2024.html"},
        {"month", "", "F_Mar_2024.csv"},
        {"month", "a.b.c", "a_Mar_2024.b.c"},
        {"pdf", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task_export_name(c.kind, c.dataset, "F ", mid_march), c.name) << c.kind;
    // In January the last month falls in the previous year.
    EXPECT_EQ(task_export_name("lastmonth", "r", "F", QDate(2025, 1, 4)), "r_Dec_2024.csv");
}

} // namespace
} // namespace zelk::test
