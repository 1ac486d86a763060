// The page-0 clone and the two polynomial page displays of the Diagnostic window:
// clone_page0_from_log ("Clone Page 0 from a Log File") lists a ".log" image as logview does
// and writes the image's configuration page 0 into the connected logger, its status byte set
// to stopped; display_poly_page lists the three counted polynomials of logger page 9;
// polydisp1 shows the platinum probe coefficients that the Diagnostic window read into
// polydisp.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

inline constexpr char kCloneTitle[] = "Clone Page 0";
inline constexpr char kCloneFailTitle[] = "Clone page 0";

// `page0_to_clone`: page 0 of the last version-3 image loaded in the clone window, kept for
// the whole run.
struct Page0ToClone {
    QByteArray page;    // 256 bytes once loaded
    QByteArray missing; // why there is none, after a listed file that could not give it
    bool loaded() const { return page.size() == 256; }
};
Page0ToClone& page0_to_clone();

// "Select Log File": as logview's, and a version-3 image's page 0 becomes page0_to_clone. A
// page cut short by the end of the file is listed, and clears the kept page: the button never
// sends another file's page than the one listed. A file that is not listed keeps it.
std::optional<QByteArray> clone_select(const QString& path);

// "Clone Page 0 to connected logger". With no page kept: a stop box saying why, nothing sent. When
// the kept page names another logger type or serial number than the connected logger's record (or
// no logger's record is current), the user is asked first; No sends nothing. Then byte 6 of the
// kept page becomes 0, the page goes by the page-0 write's framing ("X", "P", "C" echo pings,
// XON-paced packets, checksum), and the outcome shows in its box. True when written.
bool clone_page0();

// display_poly_page: page 9 read once, then 1 s; the list, or nothing (errormessage shown in
// a plain box) when the read failed.
std::optional<QByteArray> display_poly_page_text();
// The list of a page: per polynomial "Poly n # of Coefficients = c" and, for c up to 8, the c
// coefficients in plain decimal notation; lines ended by CR.
QByteArray poly_page_text(const QByteArray& page);

// polydisp1's list from polydisp: "Pt100", "Pt500", "Pt1000" with their five terms in
// scientific notation.
QByteArray polydisp1_text();

} // namespace zelk
