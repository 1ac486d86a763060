/*
 * Holds the conversation with a Palm and turns its datasets into datasets here. foundpalm keeps
 * the transport and the port flag for the whole dialogue, fills the table `palm` and the name list
 * side by side, and hands over to the list window; each way out of it goes through end_dialogue. A
 * download takes the exact name for the current row, gathers the pages in memory and passes them
 * to import_logger_pages. Downloads use the current transport too, so they belong inside
 * show_list, before the link is dropped.
 */
#include "datasets/palm/palm_dialogue.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "datasets/palm/palm_import.h"
#include "datasets/palm/palm_protocol.h"
#include "datasets/registry.h"
#include "link/serial_transport.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

constexpr char kNotResponding[] = "Palm is not responding";
// The data-page variant of the box, spelt as the program has always shown it.
constexpr char kNotRespondingData[] = "Palm is not responting";
constexpr char kNotDownloaded[] = "Dataset has not been Downloaded";

// Held once per App. Row k of `palm` belongs to names[k - 1], so the two must be cleared and
// filled together.
struct PalmState {
    PalmHooks hooks;
    QByteArrayList names;
};

PalmState& state() {
    return app().service<PalmState>();
}

void clear_wait_window() {
    Publics& p = app().publics;
    p.waitwindowmesg = "Clear";
    p.waitwindowoldmessage = "Clear";
    app().display().clear_wait_window();
}

void warn(const QByteArray& text, const QByteArray& title) {
    app().display().message_box(text, title, MessageIcon::Warning);
}

// A download that cannot go on: its box, the wait window cleared, false.
bool terminated(const QByteArray& first_line) {
    warn(first_line + "\nDownload terminated", kNotDownloaded);
    clear_wait_window();
    return false;
}

// A text cut to the width of its field (the exact names stay in palm_names).
QByteArray fitted(const dbf::Table& table, QByteArrayView field, const QByteArray& text) {
    const int index = table.field_index(field);
    // A field the table lacks leaves the text uncut.
    return index < 0 ? text : text.left(table.field(index).length);
}

// A count held to the digits of its field.
qint64 fitted(const dbf::Table& table, QByteArrayView field, qint64 value) {
    const int index = table.field_index(field);
    if (index < 0) return value;
    // The greatest count a field shows is ten to the power of its length, less one: a length of 5
    // turns 123456 into 99999. The power stops at 18 because 10 to the 19th does not fit a qint64.
    qint64 top = 1;
    for (int d = 0; d < std::min(table.field(index).length, 18); ++d)
        top *= 10;
    return std::min(value, top - 1);
}

// Whole percent, rounded down: page 50 of 200 gives 25%. The lower bound of 1 keeps a zero last
// page from dividing by zero.
QByteArray progress(const QByteArray& name, qint64 page, qint64 last_page) {
    return " Downloading " + name + " from Palm  " +
           QByteArray::number(page * 100 / std::max<qint64>(last_page, 1)) + "%";
}

// The dialogue's end: the link dropped, no logger connected.
void end_dialogue(SerialTransport& t) {
    // The port flag is released last, so anything that pump_events lets run in the middle still
    // finds the port in use.
    Publics& p = app().publics;
    palm_breaklink(t);
    p.sys_status = "No Logger Connected...";
    p.sys_connected = false;
    message_display("Connection Lost");
    pump_events();
    ConnectionLost();
    enable_xs();
    p.comm_port_in_use = false;
}

} // namespace

PalmHooks& palm_hooks() {
    return state().hooks;
}

const QByteArrayList& palm_names() {
    return state().names;
}

void disable_xs() {
    app().publics.autoconnect = false;
}

void enable_xs() {
    app().publics.autoconnect = true;
    app().display().start_timer1();
}

dbf::Table* palm_table() {
    Publics& p = app().publics;
    Tables* tables = shared_tables();
    if (!tables) {
        p.errormessage = "The tables are not open";
        return nullptr;
    }
    // An open table is used as it stands, with its current row kept; palm_download_1 relies on
    // this to find the row chosen in the list.
    if (dbf::Table* open = tables->table("palm")) return open;
    const QString path = get_zelk_system_folder_path() + "palm.dbf";
    if (QFileInfo::exists(path) && tables->open("palm", path)) return tables->table("palm");
    // A scratch list: one that is missing or does not open is made again from the template.
    dbf::Table* blank = tables->table("palmblank");
    if (!blank) {
        p.errormessage = "The template table palmblank is not open";
        return nullptr;
    }
    // The memo file goes with the table, or the new table would stand beside a memo file that
    // belongs to the old one.
    QFile::remove(path);
    QFile::remove(get_zelk_system_folder_path() + "palm.fpt");
    if (!blank->copy_structure(path) || !tables->open("palm", path)) {
        // An empty error on the template means the copy went through and the opening failed, so
        // the reason is then taken from the table set.
        p.errormessage = "The Palm dataset list could not be made: " +
                         to_cp1252(blank->error().isEmpty() ? tables->error() : blank->error());
        return nullptr;
    }
    return tables->table("palm");
}

void foundpalm() {
    App& a = app();
    Publics& p = a.publics;
    disable_xs();
    // Held to the end of the function, so that the reference `t` stays valid through the list
    // window and the closing exchange.
    const auto transport = hold_current_transport();
    SerialTransport& t = *transport;
    p.comm_port_in_use = true;
    try {
        // An empty version only brings up the advice and the dialogue goes on. The value stays in
        // zelkdtverbuff, where palm_download_1 reads it to decide on the bad-sample correction.
        p.zelkdtverbuff = palm_get_version(t);
        if (p.zelkdtverbuff.isEmpty())
            a.display().message_box(
                "It is recommended that you update ZelkDT \ron your Palm PDA to Version 1.7 or "
                "greater.\r\rThis is particularly important if you are using\rloggers with more "
                "than 64K of memory, or\ryou are using the 'Run Looping' function.",
                "Update ZelkDT Recommended", MessageIcon::Information);

        const QByteArrayList names = split_fat(palm_get_fat(t));
        // The table is opened only when there are names to list, so a null `palm` has two causes,
        // told apart below for the right box.
        dbf::Table* palm = names.isEmpty() ? nullptr : palm_table();
        if (names.isEmpty() || !palm) {
            if (names.isEmpty())
                warn("Zizizez found no Datasets on the Palm PDA", "No Datasets found");
            else
                warn(p.errormessage, "Palm Data Transporter");
            clear_wait_window();
            end_dialogue(t);
            return;
        }
        // The old list goes only now, once new names have arrived and the table is open.
        palm->zap();
        state().names.clear();
        for (const QByteArray& name : names) {
            const PalmFileInfo info = parse_file_reply(palm_get_file(t, name));
            palm->append_blank();
            palm->replace("logtypetxt", dbf::Value(fitted(*palm, "logtypetxt", info.logtypetxt)));
            palm->replace("serialtxt", dbf::Value(fitted(*palm, "serialtxt", info.serialtxt)));
            palm->replace("samples", dbf::Value(fitted(*palm, "samples", info.samples)));
            palm->replace("trips", dbf::Value(fitted(*palm, "trips", info.trips)));
            palm->replace("filename", dbf::Value(fitted(*palm, "filename", name)));
            state().names << name;
        }
        palm->flush();
        palm->go_top();

        clear_wait_window();
        p.sys_status = "Connected to Palm Data Transporter...";
        // Returns when the window is closed; downloads the user asks for run inside this call.
        if (const auto& show = palm_hooks().show_list) show();
    } catch (...) {
        // Catches an abandoned action as well as errors: without this the port would stay marked
        // as in use and autoconnect would stay off.
        end_dialogue(t);
        throw;
    }
    end_dialogue(t);
}

bool palm_download_1() {
    Publics& p = app().publics;
    dbf::Table* palm = palm_table();
    // An empty table, or a position before the first or past the last row, gives no dataset to ask
    // for.
    if (!palm || palm->recno() < 1 || palm->recno() > palm->reccount()) {
        if (palm) p.errormessage = "No Palm dataset is chosen";
        return false;
    }
    const qint64 row = palm->recno();
    const QByteArrayList& names = palm_names();
    // The listed name is preferred because the field may hold a cut one, which the Palm would not
    // recognise. The field serves when the table has more rows than the latest list, as when it
    // was opened from disk with no dialogue yet.
    const QByteArray name =
        (row <= names.size() ? names[row - 1] : palm->get("filename").text()).trimmed();

    const auto transport = hold_current_transport();
    SerialTransport& t = *transport;
    p.waitwindowmesg = "Downloading " + name + " from Palm";
    message_display(p.waitwindowmesg);
    const QString image =
        free_image_name(get_zelk_log_folder_path(), image_base_name(name), "palm");
    // Dropping the last four characters removes ".log", as import_logger_pages does for the
    // registry name; here it serves only the progress text.
    const QByteArray dataset = proper_case(to_cp1252(image)).chopped(4);

    const std::optional<qint64> last_page = parse_open_reply(palm_open_data(t, name));
    if (!last_page || *last_page < 1) return terminated(kNotResponding);
    // Checked before any page is fetched, since LoggerPages::put refuses higher numbers: a last
    // page of 9000 ends here instead of after 8200 transfers.
    if (*last_page > kPalmMaxPage) {
        palm_close_data(t);
        return terminated("The Palm gives " + QByteArray::number(*last_page) +
                          " as the last page of " + name + ", more than a logger holds");
    }
    const qint64 pages_held = *last_page;

    LoggerPages pages;
    // False both when no page came and when put refuses its number, so the loops below need one
    // test.
    const auto fetch = [&](qint64 n) {
        const std::optional<QByteArray> page = palm_fetch_page(t, n);
        return page && pages.put(int(n), *page);
    };
    for (qint64 n = 0; n <= 1; ++n) {
        if (!fetch(n)) return terminated(kNotResponding);
        message_display(" Downloading Configuration from Palm");
    }
    // The logger type is the first byte of page 0, so this can be asked only after the
    // configuration pages are stored. A multichannel type has calibration pages 2 to 9 and data
    // from page 10; others have page 2 and data from page 3.
    const int calibration_end = last_calibration_page(pages.logtype());
    for (qint64 n = 2; n <= calibration_end; ++n) {
        if (!fetch(n)) return terminated(kNotResponding);
        message_display(progress(name, n, pages_held));
    }
    for (qint64 n = calibration_end + 1; n <= pages_held; ++n) {
        if (!fetch(n)) return terminated(kNotRespondingData);
        message_display(progress(dataset, n, pages_held));
    }
    // From here the import works from memory alone and needs nothing more from the Palm.
    palm_close_data(t);

    PagesImport how;
    how.image_name = image;
    how.bad_sample_correction = !p.zelkdtverbuff.isEmpty();
    if (!import_logger_pages(pages, how)) {
        warn("The dataset " + name + " could not be made:\n" + p.errormessage, kNotDownloaded);
        clear_wait_window();
        return false;
    }
    return true;
}

void palm_download_all() {
    dbf::Table* palm = palm_table();
    if (!palm) return;
    const qint64 rows = palm->reccount();
    for (qint64 row = 1; row <= rows; ++row) {
        // Set by number on each pass, so the loop does not depend on where the download left the
        // table. A failure at row 3 leaves the datasets of rows 1 and 2 in place.
        palm->go(row);
        if (!palm_download_1()) {
            warn(QByteArray(kNotResponding) + "\nDownload terminated", kNotDownloaded);
            clear_wait_window();
            return;
        }
    }
}

} // namespace zelk
