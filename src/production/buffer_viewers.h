// The developer windows over the download buffers and the dataset file routines:
// raw_data_viewer ("Raw Data Viewer": the first 26 bytes of each of pages 1 to 20 of raw_data),
// adownloadarray_viewer ("aDownloadPages Viewer": the page numbers of the last download plan)
// and zelkds ("Form1": open and save a Zelk7DS file, make the "My Zelk Data" folder). The
// listings only read the buffers.
#pragma once

#include <QByteArray>

namespace zelk {

// "Process Raw_Data": per entry 1-20 "Page n   " and the first 26 byte values (3 wide, comma
// between), or "Page n   Blank (type not C)"; lines ended by CR LF.
QByteArray raw_data_listing();
// "Process aDownloadPages": "aDownloadPages(i)   = Raw Data(page)" per entry, CR LF; an entry
// that holds no page number shows "Raw Data(none)".
QByteArray adownloadpages_listing();

// "Open Zelk7DS File": the data folder shown in a plain box and made current, the file dialog
// ("Zelk7DS", "Load"), then open_dataset. False when cancelled or refused.
bool zelkds_open();
// "Save Zelk7DS File": save_dataset under its default name; the path, empty on failure.
QString zelkds_save();

} // namespace zelk
