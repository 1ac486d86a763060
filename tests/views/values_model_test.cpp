// The values grid's model: headings, cell texts, the block and no-data shading.
#include "view_fixture.h"
#include "views/values_model.h"
#include "views/view_data.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Each test makes a dataset, opens a DatasetView on it and builds a ValuesModel from that view.
// Blocks are marked through the view alone, and the model's shades follow. The model's own calls
// count rows from 1 and Qt indexes count from 0, so both are tried.
constexpr double X = kNoDataValue;

class ValuesModelTest : public ViewTest {};

TEST_F(ValuesModelTest, HeadingsTextsAndShades) {
    const double level[] = {21.46, 3, X, 4, 5, 6, 7, 8, 9, 10};
    make_dataset(
        "Grid", {{1, 1, "Level", "mm", 1, 30}, {2, 2, "Count", "", 0, 19}},
        fixture_rows(1, 10, 2, [&](qint64 s, int k) { return k ? s * 1.5 : level[s - 1]; }));
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr);
    ValuesModel m(*v);
    EXPECT_EQ(m.rowCount(), 10);
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.heading(0), "Sample");
    EXPECT_EQ(m.heading(1), "Date and Time");
    EXPECT_EQ(m.heading(2), "Level:PNT");
    EXPECT_EQ(m.heading(3), "Count:AVE");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, ValuesModel::kReadingTypeRole).toString(), "PNT");

    EXPECT_EQ(m.cell_text(1, 0), "1");
    // In the program's date and time format (the options' day-month order, 24 hours here).
    EXPECT_EQ(m.cell_text(1, 1).toStdString(), "01/03/2024 10:01:00");
    // The number is right-aligned in 20 characters, then come a space and the units: 21.46 becomes
    // "21.5" behind 16 spaces.
    EXPECT_EQ(m.cell_text(1, 2), QString(16, ' ') + "21.5 mm");
    // Sample 3 reads 3 * 1.5 = 4.5, shown as 5; the space stays even without units.
    EXPECT_EQ(m.cell_text(3, 3), QString(19, ' ') + "5 "); // 0 places: no point
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "21.5 mm");
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // No block: nothing teal. The missing reading is a grey box, in the block or not.
    EXPECT_EQ(m.cell_shade(1, 0), CellShade::Plain);
    EXPECT_EQ(m.cell_shade(3, 2), CellShade::NoData);
    v->set_current_row(2);
    // The block first runs from row 2 to the last row, 10; ViewEndBlock then cuts it to 2 .. 5.
    v->ViewStartBlock();
    v->set_current_row(5);
    v->ViewEndBlock();
    for (qint64 row = 1; row <= 10; ++row)
        for (int col : {0, 1, 3})
            EXPECT_EQ(m.cell_shade(row, col),
                      row >= 2 && row <= 5 ? CellShade::Block : CellShade::Plain)
                << row << "," << col;
    // Row 3 lies inside the block, yet no-data wins over the block's shade, so the loop leaves
    // column 2 out.
    EXPECT_EQ(m.cell_shade(3, 2), CellShade::NoData);
    EXPECT_EQ(m.data(m.index(1, 0), ValuesModel::kShadeRole).toInt(), int(CellShade::Block));
}

// A derived column's name already carries its reading type, if it has one, so nothing is appended:
// "Rain" gets no colon.
TEST_F(ValuesModelTest, DerivedHeadingsStandAsInTheHeader) {
    make_derived("join3.dds", {{"Level:Pnt", 2, "m", 30}, {"Rain", 1, "mm", 19}},
                 fixture_rows(1, 3, 2, [](qint64 s, int) { return double(s); }));
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr);
    ValuesModel m(*v);
    EXPECT_EQ(m.heading(2), "Level:Pnt");
    EXPECT_EQ(m.heading(3), "Rain");
    EXPECT_EQ(m.cell_text(2, 2), QString(16, ' ') + "2.00 m");
}

} // namespace
} // namespace zelk::test
