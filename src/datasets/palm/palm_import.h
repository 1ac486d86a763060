// What the Palm transporter's download and the ".pdb" and "ZelkCE" file imports share: a
// logger memory image as pages, the image file's name in the log folder, and the one step that
// turns the pages into a raw image ".log" and a new active dataset.
//
// Pages are numbered as the logger numbers them: 0 and 1 are the configuration image, 2 to L
// the calibration pages (L = 2 below type 100, else 9), then the data pages.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace zelk {

inline constexpr int kPalmPageSize = 256;
// The highest page the download buffer raw_data holds (element p - 1 is page p).
inline constexpr int kPalmMaxPage = 8200;

// L: the last calibration page of a logger type.
int last_calibration_page(int logtype);

// The 24-bit count, low byte first, at bytes 132 to 134 (counted from 1) of configuration page
// 0: samples a looping logger wrote that the transporter may hold damaged. 0 when too short.
qint64 bad_sample_count(const QByteArray& page0);

struct LoggerPages {
    QByteArray config;             // pages 0 and 1
    std::vector<QByteArray> pages; // raw_data layout: element p - 1 is page p (1 to 8200)
    int last_page = 0;             // the highest page held
    int config_held = 0;           // bit p set: page p (0 or 1) was stored

    LoggerPages() : pages(size_t(kPalmMaxPage)) {}
    int logtype() const { return config.isEmpty() ? 0 : quint8(config[0]); }
    // Stores page `number` (0 to 8200; pages 0 and 1 go to config). False outside that range.
    bool put(int number, const QByteArray& page);
    // Pages 0 to L held in full: the configuration and calibration can be decoded.
    bool has_setup_pages() const;
};

// The image name base + "_" + tag + ".log", or base + "_v" + k + "_" + tag + ".log" for the
// first k from 2 that is free: no file of that name in `log_folder` (letter case ignored) and
// no dataset table or registry record of the name without ".log", so that nothing saved is
// replaced.
QString free_image_name(const QString& log_folder, const QString& base, const QString& tag);

// A name from outside (a Palm's dataset name, a file's name) as the base of an image name: one
// safe file-name part, cut so the registry's name field holds the suffixes too.
QString image_base_name(const QByteArray& name);

struct PagesImport {
    QString image_name; // the ".log" file to write in the log folder (free_image_name)
    // Lower the last sample by bad_sample_count when the logger runs looping and its memory
    // has wrapped.
    bool bad_sample_correction = false;
};

// Creates the dataset: a new registry pair (descript the image name in lower case, filename
// the image name in proper case without ".log"), configuration and calibration decoded, its
// data table, made the only active dataset, samples FirstSampleNumber(totsamples) to
// totsamples (less the bad-sample count when asked) decoded, the raw image written to the log
// folder, older records of the name removed and the toolbar's list refreshed; then "Load
// Successful". Any refusal (pages that do not decode, a table or image that cannot be written)
// leaves the registry, the dataset tables, the dataset shown and the download buffers as they
// were, and returns false with the reason in errormessage. Samples whose pages the image lacks
// are left out and named in the status line.
bool import_logger_pages(const LoggerPages& pages, const PagesImport& how);

} // namespace zelk
