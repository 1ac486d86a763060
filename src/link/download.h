// The paged download of a logger of type 50 and up: the pages listed in adownloadpages are
// fetched in blocks of consecutive pages ("D", page low, page high, count; the reply is an echo
// byte, the pages, their 16-bit checksum and a trailing byte) into the page buffer raw_data,
// slot k holding page k. Older loggers stream their memory instead (older_download.h).
//
// Waits read the current Clock; events run while a block is awaited and between blocks, so
// "Cancel Download" (or the wait window's Cancel) can set `cancel`, which is answered between
// tries and after each stored block (check_download_cancel).
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace zelk {

// Tries per block before the download skips it (Cancel is there for the user).
inline constexpr int kBlockTries = 20;
// Tries in a row whose echo pings go unanswered before the logger counts as gone: the
// connection is lost, and no further try or block is asked for.
inline constexpr int kUnansweredTries = 2;
// Pages per block on a direct link, a modem and a radio link.
inline constexpr int kDirectBlockPages = 10;
inline constexpr int kModemBlockPages = 4;
inline constexpr int kRadioBlockPages = 1;
// Reply waits of one block, from the command: all bytes within 10 s, and at least 10 of them
// within 3 s.
inline constexpr qint64 kBlockTimeoutMs = 10000;
inline constexpr qint64 kFirstBytesWaitMs = 3000;
inline constexpr qint64 kFirstBytesWanted = 10;

// Why one block exchange failed; the download decides by it whether to try again.
enum class BlockFault {
    None,
    NotAcknowledged, // "X" or "P" not echoed: the logger may no longer answer at all
    FewBytes,        // fewer than 10 bytes within 3 s
    TooShort,        // the reply ended before its checksum
    Checksum,        // the pages came, their checksum did not match
    CarrierLost,     // the modem said NO CARRIER (or its carrier line dropped)
};

// One block exchange of `count` consecutive pages from `firstpage`. None when the whole reply
// came and its checksum matched (the pages are then stored); otherwise the fault, with
// errormessage ("Connection Not Acknowledged", "Program Not Acknowledged", "Only N" + "bytes
// received in 3 seconds", "Data Too Short" + count, "Checksum Failed " + logger's + " " +
// computed, "NO CARRIER") and no slot changed. Over a modem a "NO CARRIER" among the bytes
// that come (or wait before the request) ends the exchange. comm_port_in_use is set for the
// exchange and put back as it was on every way out. A cancel pressed while the reply is
// awaited is asked at once.
BlockFault fetch_block(qint64 firstpage, qint64 count);
// The same, true when the block came.
bool Download1Block(qint64 firstpage, qint64 count);

// A block the last download gave up on: its place (1-based) in the download, its pages, the
// tries spent and the last reason.
struct SkippedBlock {
    qint64 block = 0, first_page = 0, count = 0;
    int tries = 0;
    QByteArray reason;
};
// The blocks the last downloadgetblocks skipped, whether it ended because the connection was
// lost ("Connection lost: " + why; no block after that one was asked for), and whether its
// decode is still to come (the decode names them in its "Download Incomplete" box and clears
// the flag).
struct DownloadReport {
    bool pending = false;
    std::vector<SkippedBlock> skipped;
    QByteArray lost;
};
DownloadReport& download_report();
// "Block 75 (pages 743 to 752) given up after 20 tries: Data Too Short      2561", one a line.
QByteArray skipped_blocks_text(const std::vector<SkippedBlock>& skipped);
// The "Download Incomplete" box of a download: `missing` (the samples left out), then the
// blocks given up; a lost connection is named first.
QByteArray incomplete_download_text(const QByteArray& missing, const DownloadReport& report);

// Fetches every page of `pages` (adownloadpages when not given), each block tried up to kBlockTries
// times. A block that fails every try is skipped and the download goes on; its pages stay empty,
// so the decode leaves their samples out and names them. The status line shows each retry
// ("Block 75, try 3 of 20 ~ " + the last reason), and the wait window offers Cancel for the whole
// download. A lost connection ends the fetch at once, keeping what came: the modem's carrier
// gone ("Connection lost: NO CARRIER"), or the logger silent to the echo pings of
// kUnansweredTries tries in a row ("Connection lost: " + the ping's reason); the report says so.
// False when no block at all came (the status line and errormessage say why, "Download Failed
// ..." or the lost connection): the page buffer is then as it was. Older types run GetKWZNdata
// and return its result. An empty list fetches nothing and succeeds.
bool downloadgetblocks();
bool downloadgetblocks(const std::vector<qint64>& pages);

// Keeps the page buffer (raw_data and adownloadpages) as it was unless keep() is called: a
// download that fails, is cancelled or abandoned must not leave pages that the dataset shown
// was not decoded from (a later save writes its .log from them).
class PageBufferGuard {
  public:
    PageBufferGuard();
    ~PageBufferGuard();
    PageBufferGuard(const PageBufferGuard&) = delete;
    PageBufferGuard& operator=(const PageBufferGuard&) = delete;
    void keep() { kept_ = true; }

  private:
    std::vector<QByteArray> raw_data_;
    std::vector<qint64> pages_;
    bool kept_ = false;
};

// The raw-image loader's entry: the image's sample pages (from the first data page, in page
// order) are in loaddata; copies them into raw_data for the pages that hold samples first to
// last, then decodes those samples (ProcessData). Samples the image is too short to hold are
// left out and named, as ProcessData does for pages not downloaded.
bool processloaddata(qint64 first, qint64 last);

} // namespace zelk
