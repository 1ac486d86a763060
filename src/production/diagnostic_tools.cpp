/*
 * Carries out the actions behind the Diagnostic buttons. A typical function takes typed text or
 * the program's shared state, runs one logger command or lookup and reports in a message box.
 * Longer texts are built by functions of their own, so they can be had without showing a box. A
 * missing shared table is met in two ways: shared() gives null for the caller to handle, while
 * needed() throws a ProgramError. The polynomial page is the one result kept after the call, in an
 * object the application holds.
 */
#include "production/diagnostic_tools.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/program_error.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "datasets/dataset_texts.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/serial_transport.h"
#include "link/write_commands.h"
#include "logger_model/catalogues.h"
#include "logger_model/codecs.h"
#include "logger_model/probe_temperature.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "remote/ff_console.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zelk {

namespace {

void box(const QByteArray& text, const QByteArray& title = {},
         MessageIcon icon = MessageIcon::None) {
    app().display().message_box(text, title, icon);
}

// A null value gives an empty text and a byte array passes through unconverted. Dates follow the
// application's own format. Doubles keep 12 significant digits, which hides binary rounding: 0.1 +
// 0.2 prints as 0.3.
QByteArray variant_text(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDateTime:
        return to_cp1252(app().environment.date_time.datetime_text(v.toDateTime()));
    case QMetaType::QDate:
        return to_cp1252(app().environment.date_time.date_text(v.toDate()));
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 12);
    default:
        return to_cp1252(v.toString());
    }
}

// Callers must check for null; needed() below is the variant that throws instead.
dbf::Table* shared(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

} // namespace

void start_com_log() {
    Publics& p = app().publics;
    // The flag is off while the table is emptied and goes on only afterwards, so logging does not
    // count as running during the zap. It goes on even when there is no statuslog table.
    p.statuslog = false;
    if (dbf::Table* log = shared("statuslog")) log->zap();
    p.statuslog = true;
}

void stop_com_log() {
    app().publics.statuslog = false;
}

bool wait_for_com_log() {
    // Ends as soon as statuslog holds a record; one that is already there satisfies it at once.
    return wait_until([] { return app().tables().reccount("statuslog") > 0; }, kComLogWaitMs);
}

// Goes through the loss of a connection before making one, so the order of the two calls matters.
// The disconnect count is set before either runs.
void diagnostic_connect() {
    app().publics.disconnects = 4;
    ConnectionLost();
    ConnectionMade();
}

void send_string_to_logger(const QByteArray& text) {
    // Trimming drops white space at both ends, so a carriage return typed at the end is not sent.
    current_transport().PutSerialStr(text.trimmed());
}

void send_calibration_points(const QByteArray& channel, const QByteArray& point,
                             const QByteArray& value) {
    commandsendcalibrationpoints(channel.trimmed(), point.trimmed(), value.trimmed());
}

bool diagnostic_test_alarms() {
    const bool accepted = command([] { return Commandtestalarm(); }, "Test Alarms");
    box(accepted ? "Alarm Test accepted by logger" : "Alarm Test NOT accepted by logger",
        "Alarm Test", MessageIcon::Warning);
    // The status message is shown in both cases, after the box.
    message_display(app().publics.errormessage);
    return accepted;
}

// Gives the object in which read_pt_polynomial_page leaves its values for whoever shows them.
PolynomialPage& polydisp() {
    return app().service<PolynomialPage>();
}

std::array<double, kPolynomialRows> polynomial_values(const QByteArray& page) {
    std::array<double, kPolynomialRows> values{};
    for (int n = 1; n <= kPolynomialRows; ++n)
        values[size_t(n - 1)] = getfloat(StringToInt(page.mid(4 * (n - 1), 4)));
    return values;
}

// On failure the reason is boxed and the stored page is left as it was, so values of an earlier
// read stay in place.
bool read_pt_polynomial_page() {
    const std::optional<QByteArray> page = getpage(kPolynomialPage);
    if (!page) {
        box(app().publics.errormessage);
        return false;
    }
    PolynomialPage& p = polydisp();
    p.values = polynomial_values(*page);
    p.read = true;
    return true;
}

QByteArray report_headings_text() {
    // Paired with reportheadings by index, so both must keep the same order and the loop's count
    // of 20.
    static const char* const labels[20] = {"Filename: ",
                                           "Masterfilename: ",
                                           "Log type: ",
                                           "Serial: ",
                                           "Trips: ",
                                           "Period: ",
                                           "First Sample Number: ",
                                           "First Sample Datetime: ",
                                           "Last sample Number: ",
                                           "Last sample datetime: ",
                                           "Total Samples: ",
                                           "Total Time: ",
                                           "View Block Start Number: ",
                                           "View Block Start Date Time: ",
                                           "View Block End Number: ",
                                           "View Block End datetime: ",
                                           "View Block Samples: ",
                                           "View Block Time: ",
                                           "View Type: ",
                                           "Number of channels: "};
    const auto& headings = app().publics.reportheadings;
    QByteArray text;
    for (int k = 0; k < 20; ++k) {
        QByteArray value = variant_text(headings[size_t(k)]);
        // Only the master file name, index 1, is trimmed.
        if (k == 1) value = value.trimmed();
        text += labels[k] + value + "\r\n";
    }
    return text;
}

void show_report_headings() {
    box(report_headings_text());
}

// A shared table the button needs and start-up did not open: the error handler's to tell.
dbf::Table& needed(const char* alias) {
    // Returning a reference spares the callers a null check: they go on only with an open table.
    if (dbf::Table* t = shared(alias)) return *t;
    throw ProgramError(52, QByteArray("No table is open in the work area ") + alias, alias);
}

// Shows a field and the end-of-file state twice, before and after going to the first record, so
// the two pairs can be compared. It leaves the shared options table on its first record.
void options_record_check() {
    dbf::Table& options = needed("options");
    const auto show = [&] {
        box(options.get("graphcol1").text(), "Diag", MessageIcon::Information);
        box(options.eof() ? "true" : "false", "Diag", MessageIcon::Information);
    };
    show();
    options.go_top();
    show();
}

// The settings object is made only to ask where it is stored. With the native format this is a
// registry path on Windows and a file path on Unix.
QString resource_file_name() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"))
        .fileName();
}

void show_resource_file() {
    box("Current resource file: " + to_cp1252(resource_file_name()), "Resource",
        MessageIcon::Information);
}

QByteArray ftdi_driver_text(bool found, const QString& folder) {
    return QByteArray(kFtdiDriverFile) + (found ? " found in " : " NOT found in ") +
           to_cp1252(folder);
}

void check_ftdi_drivers(const QString& folder) {
    // Folder and file name are joined as they are, so the folder must end in a separator.
    box(ftdi_driver_text(QFileInfo::exists(folder + kFtdiDriverFile), folder), {},
        MessageIcon::Information);
}

void temperature_to_a2d(const QByteArray& text) {
    const double a2d = convert_temp_to_a2d(leading_number(text));
    // The box repeats the text as typed, not the number taken from it.
    box(text.trimmed() + " degC   =   " + QByteArray::number(a2d, 'f', 2) + " A2D", "Temp to A2D",
        MessageIcon::Information);
}

void folder_writeable_test(const QByteArray& text) {
    const QString typed = from_cp1252(text);
    // Everything after the last '/' is dropped: "C:/data/test.txt" and "C:/data/" both give
    // "C:/data". Text without a '/' gives an empty folder.
    const qsizetype slash = typed.lastIndexOf('/');
    const QString folder = slash < 0 ? QString() : typed.left(slash);
    if (is_folder_writeable(folder)) {
        box("OK");
        return;
    }
    App& a = app();
    const Answer answer =
        a.dialogs().ask("The Folder " + to_cp1252(folder) +
                            " does not exist\r\rWould you like to create this folder now ?",
                        "Folder does not exist", MessageIcon::Question, Buttons::YesNo);
    if (answer != Answer::Yes) return;
    a.publics.mkdir_was_ok = true;
    // mkdir makes a single level, so the parent folder must exist. An empty folder name goes
    // straight to the error message.
    if (folder.isEmpty() || !QDir().mkdir(folder)) zelk_mkdir_error(202);
}

QByteArray folders_text() {
    const Publics& p = app().publics;
    // Holds pointers to the program's own folder settings, so the texts show their values at the
    // time of the call.
    const std::pair<const char*, const QString*> lines[] = {
        {"Program Folder = ", &p.folder_exe},   {"Zelk7DS Folder = ", &p.folder_data},
        {"DBF Folder = ", &p.folder_dbf},       {"Log Folder = ", &p.folder_log},
        {"Export Folder = ", &p.folder_export}, {"Demo Folder = ", &p.folder_demo},
        {"Tempory Folder = ", &p.folder_temp},  {"Web Folder = ", &p.folder_web},
        {"PDA Folder = ", &p.folder_pda},       {"System Folder = ", &p.folder_system},
    };
    QByteArray text;
    for (const auto& [label, folder] : lines)
        text += label + to_cp1252(*folder) + "\r";
    return text;
}

void show_folders() {
    box(folders_text(), "Zelk7 Folders", MessageIcon::Information);
}

void vr4_check() {
    // Fetched first, so a missing logtype table throws before the master record is read.
    dbf::Table& logtype = needed("logtype");
    const qint64 code = app().tables().field("master", "logtype").toLongLong();
    box(IsVr4(code, logtype) ? "This is a Vr4" : "This is NOT a Vr4");
}

bool read_reset_logger_allowed() {
    App& a = app();
    // Both must hold: a connection, and a current master record marked live. Without a connection
    // the record is not read at all. A refusal is boxed here, so the caller need not tell the user
    // again.
    if (a.publics.sys_connected && a.tables().field("master", "live").toBool()) return true;
    box("This function can only be used on a connected logger", "Can't do that",
        MessageIcon::Warning);
    return false;
}

} // namespace zelk
