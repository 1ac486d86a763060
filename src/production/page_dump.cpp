/*
 * Turns the bytes of a logger page into a listing and stores such a listing in the table hexdump
 * for printing. A read fetches the page, the page number and logger type select the names, and
 * hexdump_listing joins bytes, names and password masking. fill_hexdump_table splits a listing at
 * its CRs into records and hexdump_table_lines reads them back; the two meet only in the shared
 * table, so the fill has to come first.
 */
#include "production/page_dump.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "link/page_commands.h"
#include "logger_model/logger_family.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>

#include <array>
#include <utility>

namespace zelk {

namespace {

using Name = std::pair<int, const char*>;

// Byte numbers count from 1, and a name stands at the first byte of its field only: "Serial#" is
// at 3, while 4 and 5 stay unnamed. Bytes 33 to 62 are missing here because page_field_name
// computes their numbered names.
constexpr Name kPage0[] = {
    {1, "Logtype"},     {2, "Firmware#"},     {3, "Serial#"},      {6, "LogStatus"},
    {7, "Period"},      {9, "TotSamps"},      {13, "Logtime"},     {17, "Trips"},
    {18, "Start"},      {22, "Stop"},         {26, "LastProgDT"},  {27, "Year"},
    {28, "Month"},      {29, "Day"},          {30, "Hour"},        {31, "Min"},
    {32, "Sec"},        {63, "Modes1"},       {78, "Rmodes16"},    {93, "Raddress1"},
    {108, "MemSize"},   {109, "PrtAll"},      {117, "WindDirInc"}, {119, "T1AvgTime"},
    {120, "AvgSubInt"}, {121, "Alarmstatus"}, {122, "AirPComp1"},  {123, "AirPComp2"},
    {124, "BattAtoD"},  {126, "LastReset"},   {129, "StartCond"},
};
constexpr Name kPage0DumpOnly[] = {{132, "PalmBadSams"}, {135, "Fast Baud"}};

constexpr Name kPage1[] = {
    {1, "Std Baud"},    {2, "Dload Baud"},   {27, "Alarm Wait"}, {28, "AlmRptsec"},
    {29, "#Almretry"},  {30, "AlarmStr1"},   {60, "AlarmStr2"},  {90, "Major"},
    {91, "Minor"},      {92, "User"},        {153, "AlarmDir"},  {154, "RefCalGain"},
    {155, "RefCalMSB"}, {156, "PagStrWait"}, {157, "SysType"},
};
constexpr Name kPage1DumpOnly[] = {{158, "ROPassWD"}, {166, "RWPassWD"}};

constexpr Name kPage8[] = {
    {1, "DialOut1"},   {31, "Response1"},  {61, "DialOut2"},  {91, "Response2"},
    {121, "DialOut3"}, {151, "Response3"}, {241, "ResultON"}, {249, "ResultOFF"},
};

// Offsets within a 51-byte channel block; the last two on page 2 only, and not in the
// inspector's set.
constexpr Name kBlock[] = {
    {1, "Long"},   {17, "Short"},  {23, "CalOff"}, {27, "CalGain"},
    {31, "ScOff"}, {35, "ScGain"}, {39, "Units"},  {45, "Comp_2N"},
};
constexpr Name kBlockPage2[] = {{46, "Comp2"}, {47, "Dp_Vr4"}};

constexpr int kBlockSize = 51;
constexpr int kBlocks = 5;

// The array length is deduced, so a table can grow without a count to keep in step. Null means
// that no field begins at the byte.
template <size_t N> const char* find(const Name (&names)[N], int byte) {
    for (const Name& n : names)
        if (n.first == byte) return n.second;
    return nullptr;
}

// Five blocks of 51 bytes cover bytes 1 to 255; byte 256 falls into a sixth block and gets no
// name. Channel numbers run on over pages 2, 3 and 4: byte 74 of page 3 is block 2, offset 23, and
// 5 * 1 + 2 gives "Ch7CalOff".
QByteArray calibration_name(int page, int byte, bool inspector) {
    const int block = (byte - 1) / kBlockSize + 1;
    if (block > kBlocks) return {};
    const int offset = byte - kBlockSize * (block - 1);
    const char* suffix = find(kBlock, offset);
    if (!suffix && page == 2 && !inspector) suffix = find(kBlockPage2, offset);
    if (!suffix) return {};
    return "Ch" + QByteArray::number(5 * (page - 2) + block) + suffix;
}

QByteArray right3(int n) {
    return QByteArray::number(n).rightJustified(3, ' ');
}

qint64 current_logtype() {
    return app().tables().field("master", "logtype").toLongLong();
}

} // namespace

// A page that is not accepted leaves naming.page at -1, for which page_field_name returns no
// names. Page 1 has to be accepted for every logger type, because the password masking also
// depends on naming.page being 1.
PageNaming dump_naming(int page, qint64 logtype) {
    PageNaming naming;
    const bool wide = is_multichannel(logtype);
    if (page == 0 || page == 1 || page == 2 || (wide && (page == 3 || page == 4 || page == 8)))
        naming.page = page;
    return naming;
}

QByteArray page_field_name(const PageNaming& naming, int byte) {
    const bool all = !naming.inspector;
    const char* name = nullptr;
    switch (naming.page) {
    case 0:
        // Both ranges subtract 32, so the numbering runs on: byte 33 is "Probe1", byte 47
        // "Probe15", byte 48 "Rprobe16" and byte 62 "Rprobe30".
        if (byte >= 33 && byte <= 47) return "Probe" + QByteArray::number(byte - 32);
        if (byte >= 48 && byte <= 62) return "Rprobe" + QByteArray::number(byte - 32);
        name = find(kPage0, byte);
        if (!name && all) name = find(kPage0DumpOnly, byte);
        break;
    case 1:
        // Six alarm fields lie four bytes apart, at 3, 7, 11, 15, 19 and 23; byte 15 gives (15 -
        // 3) / 4 + 1, "Alarm4".
        if (byte >= 3 && byte <= 23 && (byte - 3) % 4 == 0)
            return "Alarm" + QByteArray::number((byte - 3) / 4 + 1);
        name = find(kPage1, byte);
        if (!name && all) name = find(kPage1DumpOnly, byte);
        break;
    case 2:
    case 3:
    case 4:
        return calibration_name(naming.page, byte, naming.inspector);
    case 8:
        name = find(kPage8, byte);
        break;
    default:
        break;
    }
    return name ? QByteArray(name) : QByteArray();
}

QByteArray hexdump_line(int byte, quint8 value, const QByteArray& name, bool masked) {
    QByteArray line = right3(byte) + "     ";
    if (masked) {
        // The masked columns have the widths of the open ones, 6, 8 and 7 characters, so the name
        // begins at the same place on every line.
        line += "*     ***     **     ";
    } else {
        switch (value) {
        case 0:
            line += "Nul   ";
            break;
        // CR has to be spelled out: the byte itself would end the line early, and
        // fill_hexdump_table would make two records of it.
        case 13:
            line += "CR    ";
            break;
        case 10:
            line += "LF    ";
            break;
        case 9:
            line += "Tab   ";
            break;
        default:
            line += char(value);
            line += "     ";
            break;
        }
        line += right3(value) + "     ";
        line += QByteArray::number(value, 16).toUpper().rightJustified(2, '0') + "     ";
    }
    line += name;
    line += '\r';
    return line;
}

QByteArray hexdump_listing(const QByteArray& page, const PageNaming& naming) {
    QByteArray listing;
    for (int i = 1; i <= page.size(); ++i) {
        // Bytes past the page (checksum, trailing byte) never carry a name.
        const QByteArray name = i <= 256 ? page_field_name(naming, i) : QByteArray();
        // The masked range is 158 to 173, since 158 + 16 = 174 is the first byte after it. It
        // holds for inspector listings as well, although these do not name the passwords.
        const bool masked = naming.masks_passwords() && i >= kPasswordFirstByte &&
                            i < kPasswordFirstByte + kPasswordBytes;
        listing += hexdump_line(i, quint8(page[i - 1]), name, masked);
    }
    return listing;
}

std::optional<QByteArray> page_dump_read(int page) {
    const std::optional<QByteArray> text = getpage(page);
    if (!text) return std::nullopt;
    return hexdump_listing(*text, dump_naming(page, current_logtype()));
}

std::optional<QByteArray> page_dump_read_u() {
    const std::optional<QByteArray> text = getpage0_with_U(0);
    if (!text) return std::nullopt;
    // The page 0 names are the same for every logger type, so the registry record is not consulted
    // here.
    return hexdump_listing(*text, PageNaming{0, false});
}

// A type of its own, because app().service finds its object by type.
struct HexdumpText {
    QByteArray text; // the public hexdump
};

bool fill_hexdump_table(const QByteArray& listing) {
    Publics& p = app().publics;
    // Stored before any table work, so the text is kept even when the table then fails.
    app().service<HexdumpText>().text = listing;
    Tables* tables = shared_tables();
    if (!tables) {
        p.errormessage = "The tables are not open";
        return false;
    }
    // A table already open under this name is used as it is, without a look at the folders.
    // Otherwise an existing file is opened, and only when there is none is one made.
    dbf::Table* table = tables->table("hexdump");
    if (!table) {
        const QString folder = writable_current_folder(get_zelk_writable_tables_folder_path());
        QString path = find_file_nocase(folder, "hexdump.dbf");
        if (path.isEmpty()) {
            path = folder + "hexdump.dbf";
            const QString templ =
                find_file_nocase(get_zelk_program_folder_path(), "hexdumpstru.dbf");
            dbf::Table structure;
            if (templ.isEmpty() || !structure.open(templ, dbf::OpenMode::ReadOnly)) {
                p.errormessage = "The template hexdumpstru cannot be read";
                return false;
            }
            dbf::Table made;
            // The new file takes the template's fields and form. It is closed before tables->open
            // takes it by its path, and a failed close counts as a failed creation.
            if (!made.create(path, structure.fields(), structure.form()) || !made.close()) {
                p.errormessage = "hexdump cannot be made: " + made.error().toLocal8Bit();
                return false;
            }
        }
        if (!tables->open("hexdump", path)) {
            p.errormessage = tables->error().toLocal8Bit();
            return false;
        }
        table = tables->table("hexdump");
    }
    // One blank record is always waiting: the loop fills it and appends the next. A listing of two
    // lines thus leaves three records, the last blank, and an empty listing leaves one.
    if (!table->zap() || !table->append_blank()) {
        p.errormessage = "hexdump cannot be written: " + table->error().toLocal8Bit();
        return false;
    }
    QByteArray line;
    for (const char c : listing) {
        // Only a CR stores a line, so the last line of a listing must end with one to reach the
        // table.
        if (c != '\r') {
            line += c;
            continue;
        }
        table->replace("line", dbf::Value(line));
        table->append_blank();
        line.clear();
    }
    if (!table->flush()) {
        p.errormessage = "hexdump cannot be written: " + table->error().toLocal8Bit();
        return false;
    }
    return true;
}

QByteArrayList hexdump_table_lines() {
    QByteArrayList lines;
    Tables* tables = shared_tables();
    dbf::Table* table = tables ? tables->table("hexdump") : nullptr;
    if (!table) return lines;
    // The record number is put back after the scan, so other users of the shared table find it
    // where they left it.
    const qint64 keep = table->recno();
    table->scan([&lines](const dbf::RecordView& r) {
        lines << r.value("line").text();
        return true;
    });
    table->go(keep);
    return lines;
}

} // namespace zelk
