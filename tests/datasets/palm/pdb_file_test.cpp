// Palm database files of ZelkDT: what is refused and with which box, and the import into an
// image in the log folder and a dataset the views open.
#include "app/publics.h"
#include "datasets/log_image.h"
#include "datasets/palm/pdb_file.h"
#include "datasets/palm/zelkce_file.h"
#include "palm_fixture.h"
#include "views/view_data.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Follows a Palm database from raw bytes to a dataset in the store. The parser tests give
// parse_pdb() files built in memory and compare the pages, the error and the text of the box. The
// import tests write a file, queue its path in `chosen` as the user's choice, call openpdb() and
// then look at the boxes, the log folder, the active dataset and the shared publics. Where a
// refusal must change nothing, the state is copied before the call and compared after it.
TEST(PdbParse, TypeAndCreatorIgnoreLetterCase) {
    const PageMap pages = type60_short(20);
    const PdbParse lower = parse_pdb(pdb_bytes(pages, "data", "zelk"));
    ASSERT_EQ(lower.error, PdbError::None);
    // Twenty samples make four pages, 0 to 3: two of configuration, one of calibration and one of
    // memory.
    EXPECT_EQ(lower.pages.last_page, 3);
    EXPECT_EQ(lower.pages.config, pages.at(0) + pages.at(1));
    EXPECT_EQ(lower.pages.pages[2], pages.at(3)); // page 3, its byte from each word's end
}

TEST(PdbParse, RefusalsAndTheirBoxes) {
    const PageMap pages = type60_short(20);
    const QByteArray good = pdb_bytes(pages);
    QByteArray offset_outside = good;
    // The record list starts after the 78-byte header with eight bytes per record, so record 3
    // begins at 78 + 16 = 94. The offset is stored high byte first, and changing this one byte
    // moves it far past the end.
    offset_outside[78 + 8 * 2] = char(0x7f); // record 3's data offset far beyond the end
    QByteArray no_records = good.left(78);
    // The last two bytes of the header are the record count.
    no_records[76] = no_records[77] = 0;
    // The boxes count records from 1 while pages count from 0. With the order 0, 2, 1, 3 the
    // second record should be page 1 but says 2, hence "Page 2 ... reported as 2". The file cut in
    // the record list still has its first entry whole, but the offset in it points past the 89
    // bytes left, so record 1 is already missing. With pages 0 and 1 alone, the absent calibration
    // page 2 is record 3.
    const struct {
        const char* what;
        QByteArray file;
        QByteArray text;
    } cases[] = {
        {"other type", pdb_bytes(pages, "TEXT"), "This is not a Palm Data File"},
        {"no header", QByteArray(40, 'x'), "This is not a Palm Data File"},
        {"other creator", pdb_bytes(pages, "DATA", "ZELQ"), "This is not an ZelkDT Data File"},
        {"out of order", pdb_bytes(pages, "DATA", "ZELK", {0, 2, 1, 3}),
         "Data Error in Page 2\r\nData page reported as 2\r\nDataset Import has been aborted"},
        {"cut inside record 4", good.left(good.size() - 100),
         "Data Error in Page 4\r\nData page cut short: the file ends inside it\r\n"
         "Dataset Import has been aborted"},
        {"cut in the record list", good.left(78 + 8 + 3),
         "Data Error in Page 1\r\nData page missing: the file ends before it\r\n"
         "Dataset Import has been aborted"},
        {"offset outside", offset_outside,
         "Data Error in Page 3\r\nData page missing: the file ends before it\r\n"
         "Dataset Import has been aborted"},
        {"no records", no_records,
         "Data Error in Page 1\r\nData page missing: the file holds no records\r\n"
         "Dataset Import has been aborted"},
        {"no calibration page", pdb_bytes({{0, pages.at(0)}, {1, pages.at(1)}}),
         "Data Error in Page 3\r\nData page missing: the file ends before it\r\n"
         "Dataset Import has been aborted"},
    };
    for (const auto& c : cases) {
        const PdbParse p = parse_pdb(c.file);
        EXPECT_NE(p.error, PdbError::None) << c.what;
        EXPECT_EQ(pdb_refusal_text(p), c.text) << c.what;
    }
    // More pages than raw_data holds are refused at the first page beyond it.
    PageMap many;
    // Pages 0 to 8201 are 8202 records. The highest page allowed is 8200, in record 8201, so the
    // refusal falls on record 8202.
    for (qint64 n = 0; n <= 8201; ++n)
        many[n] = pages.count(n) ? pages.at(n) : QByteArray(256, char(0xff));
    const PdbParse p = parse_pdb(pdb_bytes(many));
    EXPECT_EQ(p.error, PdbError::BadPage);
    EXPECT_EQ(p.record, 8202);
}

// Searches every status line kept so far, whatever its position. Only the end of a line is
// compared, after two blanks, because other text may stand before the message.
bool status_shown(StoreApp& s, const QByteArray& text) {
    for (const QByteArray& line : s.display.status_texts)
        if (line.endsWith("  " + text)) return true;
    return false;
}

class PdbImportTest : public StoreTest {
  protected:
    QString write_pdb(const QString& name, const QByteArray& bytes) {
        // Input files go beside the log folder, not into it, so a listing of that folder shows
        // only what an import made.
        const QString path = root_.path() + "/" + name;
        write_bytes(path, bytes);
        return path;
    }
    // Joins title and text, so that one comparison covers both as well as the number of boxes.
    QByteArrayList box_texts() const {
        QByteArrayList out;
        for (const auto& b : store_->display.boxes)
            out << b.title + ": " + b.text;
        return out;
    }
};

TEST_F(PdbImportTest, ImportsIntoAnImageAndADatasetTheViewsOpen) {
    // Takes the name the import would use first. The new image must step aside to "_v2" and leave
    // these bytes alone.
    write_bytes(s().log("Mydata_pdb.log"), "kept");
    const PageMap pages = type60_short(300);
    const QString path = write_pdb("mydata.pdb", pdb_bytes(pages));
    // Queued before openpdb(), which takes its file from here in place of a real file dialog.
    s().chosen.push_back(path);
    openpdb();
    ASSERT_EQ(s().requests.size(), 1u);
    EXPECT_EQ(s().requests[0].extensions, QStringList{"pdb"});
    EXPECT_EQ(s().requests[0].prompt, "Import From:");
    EXPECT_TRUE(s().display.boxes.empty()) << box_texts().join('\n').data();

    EXPECT_EQ(files_in(s().log()), (QStringList{"Mydata_pdb.log", "Mydata_v2_pdb.log"}));
    EXPECT_EQ(read_bytes(s().log("Mydata_pdb.log")), "kept");
    EXPECT_EQ(s().active_name(), "Mydata_v2_pdb");
    // The description holds the image's file name in lower case, though the file and the dataset
    // begin with a capital.
    EXPECT_EQ(s().master().get("descript").text(), "mydata_v2_pdb.log");
    EXPECT_FALSE(s().master().get("live").logical());
    EXPECT_FALSE(s().master().get("is_dds").logical());
    EXPECT_TRUE(QFileInfo::exists(s().dbf("Mydata_v2_pdb.dbf")));
    const StoreApp::Rows rows = s().active_rows();
    // Ends the test on a wrong size, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(rows.sample.size(), 300u);
    EXPECT_EQ(rows.sample.front(), 1);
    EXPECT_EQ(rows.sample.back(), 300);
    ASSERT_NE(s().active(), nullptr);
    s().active()->go(7);
    EXPECT_EQ(s().active()->get("Ch1Pnt").integer(), Type60Logger::point(7));
    // The logger's maximum is stored multiplied by 256, while the point value above is stored as
    // it is.
    EXPECT_EQ(s().active()->get("Ch2Max").integer(), Type60Logger::maximum(7) * 256);

    // Every page of the file once, in page order.
    const QByteArray image = read_bytes(s().log("Mydata_v2_pdb.log"));
    EXPECT_TRUE(image.startsWith("DATALOGGER v3.0 Z3 DATAFILE:\r\nFile created            | "));
    const LogParse parsed = parse_log_image(image);
    ASSERT_EQ(parsed.error, LogError::None) << parsed.why.toStdString();
    EXPECT_EQ(parsed.image.first, 1);
    EXPECT_EQ(parsed.image.last, 300);
    std::vector<QByteArray> memory;
    // Memory begins at page 3 for a type 60 logger, after configuration pages 0 and 1 and
    // calibration page 2. Comparing the whole vector finds a page that is lost, doubled or out of
    // place.
    for (qint64 n = 3; n <= last_page_of(pages); ++n)
        memory.push_back(pages.at(n));
    EXPECT_EQ(parsed.image.memory, memory);
    EXPECT_TRUE(status_shown(s(), "Load Successful"));
    EXPECT_TRUE(status_shown(s(), "Extracting Data from " + path.toUtf8() + " ... 100%"));

    // The dataset opens in a view like any other.
    const auto view = DatasetView::open(1, 1);
    ASSERT_NE(view, nullptr) << s().publics().errormessage.data();
    EXPECT_EQ(view->props().totalsamples, 300);
}

TEST_F(PdbImportTest, ARefusedFileChangesNothing) {
    // Gives the store an active dataset and raw pages first; against an empty store the
    // comparisons below would prove little.
    s().connect_and_download(1, 40);
    const QByteArrayList names = s().names();
    const QByteArray shown = s().active_name();
    const StoreApp::Rows rows = s().active_rows();
    // A copy, not a reference, so that the import cannot alter the value it is compared with.
    const std::vector<QByteArray> raw = s().publics().raw_data;
    const QByteArray config = s().publics().configstring;
    const PageMap pages = type60_short(20);
    s().chosen.push_back(write_pdb("Bad.pdb", pdb_bytes(pages, "DATA", "ZELK", {0, 2, 1, 3})));
    openpdb();
    EXPECT_EQ(box_texts(),
              QByteArrayList{"Import from Palm File: Data Error in Page 2\r\nData page "
                             "reported as 2\r\nDataset Import has been aborted"});
    EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(s().names(), names);
    EXPECT_EQ(s().active_name(), shown);
    EXPECT_EQ(s().active_rows(), rows);
    EXPECT_EQ(s().publics().raw_data, raw);
    EXPECT_EQ(s().publics().configstring, config);
    // No image may remain from the refused import.
    EXPECT_TRUE(files_in(s().log()).isEmpty());

    // A file whose pages do not decode (an older logger's type in a 512-byte image) is
    // refused too.
    PageMap erased = pages;
    // Type 20 is below 100, so pages 0 to 2 are still a full set-up. The refusal comes when the
    // dataset is made, with a text unlike those for bad pages, and by then an image or table could
    // have been left behind.
    erased[0][0] = 20;
    // Cleared so that the count below is that of this import alone.
    s().display.boxes.clear();
    s().chosen.push_back(write_pdb("Erased.pdb", pdb_bytes(erased)));
    openpdb();
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes.back().title, "Import from Palm File");
    EXPECT_TRUE(s().display.boxes.back().text.startsWith("The dataset could not be made:\r"));
    EXPECT_EQ(s().names(), names);
    EXPECT_EQ(s().active_name(), shown);
    EXPECT_EQ(s().active_rows(), rows);
    EXPECT_EQ(s().publics().raw_data, raw);
    EXPECT_TRUE(files_in(s().log()).isEmpty());
    // The table would carry this name, from the file name and the "_pdb" suffix.
    EXPECT_FALSE(QFileInfo::exists(s().dbf("Erased_pdb.dbf")));

    // No file chosen.
    s().display.boxes.clear();
    // Both queued files have been used, so this call finds none, as when the user cancels.
    openpdb();
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text, "No File");
    EXPECT_EQ(s().display.boxes[0].title, "");
    EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::None);
}

// A looping logger whose memory has wrapped loses its bad-sample count from the last sample in
// a ZelkCE import, not in a Palm database import.
TEST_F(PdbImportTest, BadSampleCorrectionOnlyForZelkceFiles) {
    // The same pages go through both imports, so a difference in the samples comes from the import
    // and not from the data.
    const PageMap pages = type60_pages(8100, 129, 7);
    ASSERT_TRUE(import_pdb_file(write_pdb("Loop.pdb", pdb_bytes(pages))));
    EXPECT_EQ(s().active_rows().sample.back(), 8100);
    ASSERT_TRUE(import_zelkce_file(write_pdb("Loop.ZelkCE", zelkce_bytes(pages))));
    // The suffix differs from that of the first import, so both images stand side by side without
    // a "_v2".
    EXPECT_EQ(s().active_name(), "Loop_zelkce");
    EXPECT_EQ(s().active_rows().sample.front(), 111);
    // 8100 less the 7 bad samples is 8093.
    EXPECT_EQ(s().active_rows().sample.back(), 8093);
    EXPECT_EQ(files_in(s().log()), (QStringList{"Loop_pdb.log", "Loop_zelkce.log"}));
}

} // namespace
} // namespace zelk::test
