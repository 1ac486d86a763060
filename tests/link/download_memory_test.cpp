// The memory arithmetic: sizes by code and type, addresses, pages, offsets, the oldest sample
// still held and the page lists, wrapped ones included.
#include "app/publics.h"
#include "download_fixture.h"
#include "link/memory_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace zelk::test {
namespace {

// A type 50-99 logger that is not of the newest generation, memory code 3, four-byte samples.
MemoryModel type60_code3(qint64 length = 4) {
    return {32768, 32000, 3, length};
}

std::vector<qint64> run(qint64 from, qint64 to) {
    std::vector<qint64> pages(size_t(to - from + 1));
    std::iota(pages.begin(), pages.end(), from);
    return pages;
}

std::vector<qint64> join(std::vector<qint64> a, const std::vector<qint64>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MemoryModelTest, SizesByCodeTypeAndGeneration) {
    struct Case {
        qint64 memsize, logtype;
        std::optional<qint64> bytes;
    } cases[] = {{1, 60, 2048},     {2, 60, 8192},         {3, 60, 32768},        {4, 60, 65536},
                 {128, 60, 524288}, {129, 60, 1048576},    {130, 80, 2097152},    {0, 100, 524288},
                 {7, 101, 1048576}, {7, 60, std::nullopt}, {5, 102, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(memory_size_for_code(c.memsize, c.logtype), c.bytes)
            << c.memsize << " " << c.logtype;

    EXPECT_EQ(data_memory_size(2097152, 80, true), 2097152 - 4096);
    EXPECT_EQ(data_memory_size(0, 3, false), 32672);  // KW
    EXPECT_EQ(data_memory_size(0, 18, false), 32659); // ZN
    EXPECT_EQ(data_memory_size(32768, 60, false), 32000);
    EXPECT_EQ(data_memory_size(524288, 100, false), 524288 - 2560);
    EXPECT_EQ(config_page_count(80, true), 16);
    EXPECT_EQ(config_page_count(60, false), 3);
    EXPECT_EQ(config_page_count(100, false), 10);
}

TEST(MemoryModelTest, FourByteSamplesOnAType60Memory) {
    const MemoryModel m = type60_code3();
    EXPECT_EQ(m.data_pages(), 125);
    EXPECT_EQ(m.last_data_page(), 127);
    EXPECT_EQ(m.TotalSamplesInDataMemory(), 8000);

    struct Case {
        qint64 last, first, first_page, first_offset;
        std::vector<qint64> pages;
    } cases[] = {
        {5000, 1, 3, 0, run(3, 81)},
        {7999, 1, 3, 0, run(3, 127)},
        {8000, 11, 3, 40, run(3, 127)}, // exactly full: the guard band starts at 11
        // Wrapped: the start and end pages are both 65; the second run stops at the end page.
        {20000, 12011, 65, 168, join(run(65, 127), run(3, 65))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        EXPECT_EQ(m.FirstSampleNumber(c.last), c.first);
        EXPECT_EQ(m.PageNumber(m.StartAddress(c.first)), c.first_page);
        EXPECT_EQ(m.Offset(c.first), c.first_offset);
        EXPECT_EQ(m.PagesToDownload(c.first, c.last), c.pages);
    }
}

TEST(MemoryModelTest, OneByteSamplesCrossPagesAtTheirBoundary) {
    const MemoryModel m = type60_code3(1);
    EXPECT_EQ(m.PageNumber(m.StartAddress(256)), 3);
    EXPECT_EQ(m.Offset(256), 255);
    EXPECT_EQ(m.PageNumber(m.StartAddress(257)), 4);
    EXPECT_EQ(m.Offset(257), 0);
    // A span within one page; and one sample more than fits in one page from offset 0.
    EXPECT_EQ(m.PagesToDownload(1, 200), run(3, 3));
    EXPECT_EQ(m.PagesToDownload(1, 257), run(3, 4));
}

TEST(MemoryModelTest, WrappedListNeverNamesAPageBeyondTheRingOrTheBuffer) {
    // The newest generation's 2 MiB memory: ring pages 16 to 8191. The end page lies among the
    // ring's last pages, where a list running C - 2 pages past it would leave the memory (and
    // pass slot 8200).
    const MemoryModel m{2097152, 2097152 - 4096, 16, 8};
    const qint64 capacity = m.TotalSamplesInDataMemory();
    const qint64 last = 2 * capacity - 40; // ends 320 bytes before the ring's end
    const qint64 first = m.FirstSampleNumber(last);
    const std::vector<qint64> pages = m.PagesToDownload(first, last);
    ASSERT_FALSE(pages.empty());
    const qint64 e = m.PageNumber(m.EndAddress(last));
    EXPECT_EQ(e, 8190);
    EXPECT_LE(*std::max_element(pages.begin(), pages.end()), m.last_data_page());
    EXPECT_LE(*std::max_element(pages.begin(), pages.end()), qint64(kRawDataPages));
    EXPECT_EQ(pages.front(), m.PageNumber(m.StartAddress(first)));
    EXPECT_EQ(pages.back(), e);
}

TEST(MemoryModelTest, NothingNewOrNothingUsableGivesAnEmptyList) {
    const MemoryModel m = type60_code3();
    // An update that finds no newer sample: first = last + 1, addresses in different pages.
    EXPECT_TRUE(m.PagesToDownload(20001, 20000).empty());
    EXPECT_TRUE((MemoryModel{0, -768, 3, 4}).PagesToDownload(1, 10).empty());      // invalid memory
    EXPECT_TRUE((MemoryModel{32768, 32000, 3, 0}).PagesToDownload(1, 10).empty()); // no readings
}

TEST(MemoryModelTest, CurrentRecordInvalidMemoryCodeShowsTheBoxAndFetchesNothing) {
    DownloadApp d;
    d.set({{"logtype", 60}, {"memsize", 9}, {"modes", bytes_of({1})}, {"probes", bytes_of({1})}});
    d.publics().adownloadpages = {3, 4};
    PagesToDownload(1, 10);
    EXPECT_TRUE(d.publics().adownloadpages.empty());
    ASSERT_FALSE(d.display().boxes.empty());
    EXPECT_EQ(d.display().boxes.back().text, "Invalid memory size");
    EXPECT_EQ(LoggerMemorySize(), 0);
}

TEST(MemoryModelTest, CurrentRecordFiguresFollowTheChannelMaps) {
    DownloadApp d;
    d.set({{"logtype", 60},
           {"memsize", 3},
           {"modes", bytes_of({0x81, 0x06})},
           {"probes", bytes_of({1, 1})}});
    EXPECT_EQ(SampleLength(), 4);
    EXPECT_EQ(DataMemorySize(), 32000);
    EXPECT_EQ(DataPagesInMemory(), 125);
    EXPECT_EQ(TotalPagesInMemory(), 128);
    EXPECT_EQ(TotalSamplesInDataMemory(), 8000);
    EXPECT_EQ(FirstSampleNumber(20000), 12011);
    EXPECT_EQ(StartAddress(3), 9);
    EXPECT_EQ(EndAddress(3), 12);
    loadPagesToDownload(1, 5000);
    EXPECT_EQ(d.publics().adownloadpages, run(3, 81));
}

} // namespace
} // namespace zelk::test
