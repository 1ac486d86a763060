// The paged download of a logger of type 50 and up: the pages listed in adownloadpages are
// fetched in blocks of consecutive pages ("D", page low, page high, count; the reply is an echo
// byte, the pages, their 16-bit checksum and a trailing byte) into the page buffer raw_data,
// slot k holding page k. Older loggers stream their memory instead (older_download.h).
//
// Waits read the current Clock; events run between blocks, so "Cancel Download" can set
// `cancel`, which is answered after each stored block (check_download_cancel).
#pragma once

#include <QtGlobal>

namespace zelk {

// Tries per block before the download gives up.
inline constexpr int kBlockTries = 20;
// Pages per block on a direct link, a modem and a radio link.
inline constexpr int kDirectBlockPages = 10;
inline constexpr int kModemBlockPages = 4;
inline constexpr int kRadioBlockPages = 1;
// Reply waits of one block, from the command: all bytes within 10 s, and at least 10 of them
// within 3 s.
inline constexpr qint64 kBlockTimeoutMs = 10000;
inline constexpr qint64 kFirstBytesWaitMs = 3000;
inline constexpr qint64 kFirstBytesWanted = 10;

// One block exchange of `count` consecutive pages from `firstpage`. True when the whole reply
// came and its checksum matched (the pages are then stored); false with errormessage
// ("Connection Not Acknowledged", "Program Not Acknowledged", "Only N" + "bytes received in 3
// seconds", "Data Too Short" + count, "Checksum Failed " + logger's + " " + computed) and no slot
// changed. comm_port_in_use is set for the exchange and put back as it was on every way out.
bool Download1Block(qint64 firstpage, qint64 count);

// Fetches every page of adownloadpages, each block tried up to kBlockTries times. The listed
// slots are emptied first, so a failed download never leaves a mix of this download's pages and
// an earlier one's. A block that fails every try ends the download: false, errormessage keeping
// the block's last reason, and the status line "Download Failed" naming its pages. Older types
// run GetKWZNdata and return its result. An empty list fetches nothing and succeeds.
bool downloadgetblocks();

// The raw-image loader's entry: the image's sample pages (from the first data page, in page
// order) are in loaddata; copies them into raw_data for the pages that hold samples first to
// last, then decodes those samples (ProcessData). Samples the image is too short to hold are
// left out and named, as ProcessData does for pages not downloaded.
bool processloaddata(qint64 first, qint64 last);

} // namespace zelk
