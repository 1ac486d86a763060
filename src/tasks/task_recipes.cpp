/*
 * Defines the named recipes that the dispatcher looks up and runs for a task. Small factories
 * combine a connection kind, a check made before connecting and the work done while connected;
 * task_recipe_book() files the results under their names. The recipes mostly call their steps one
 * after another without testing the outcome, because the steps share the status publics and skip
 * themselves once the status is no longer "Ready". Order matters: check, connect, read from the
 * logger, process or deliver, then disconnect.
 */
#include "tasks/task_recipes.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/registry.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "tasks/connection_steps.h"
#include "tasks/dataset_page.h"
#include "tasks/delivery_steps.h"
#include "tasks/gauge_page.h"
#include "tasks/realtime_reports.h"
#include "tasks/task_exports.h"
#include "tasks/task_files.h"
#include "tasks/task_tables.h"

#include <QFile>
#include <QSaveFile>

#include <limits>

namespace zelk {

namespace {

enum class Via { Direct, Modem, Radio, Tcp };
// Which delivery check comes before the connection; None is for recipes that send nothing by mail
// or FTP.
enum class Check { None, Mail, Ftp };

Publics& publics() {
    return app().publics;
}

void fail(const QByteArray& message) {
    publics().revo_module_status = TaskStatus::Fail;
    publics().revo_message = message;
}

// Radio and TCP need their control opened before the connect step. The dispatcher calls
// close_task_controls() when the run ends, so no recipe does it.
void connect(Via via) {
    switch (via) {
    case Via::Direct:
        subtask_connect_to_comm();
        break;
    case Via::Modem:
        subtask_connect_to_modem();
        break;
    case Via::Radio:
        open_task_radio_control();
        subtask_connect_to_radio();
        break;
    case Via::Tcp:
        open_task_tcp_control();
        subtask_connect_to_tcp();
        break;
    }
}

void disconnect(Via via) {
    switch (via) {
    case Via::Direct:
        subtask_logger_disconnect();
        break;
    case Via::Modem:
        subtask_disconnect_from_modem();
        break;
    case Via::Radio:
        subtask_disconnect_from_radio();
        break;
    case Via::Tcp:
        subtask_disconnect_from_tcp();
        break;
    }
}

// Called before connect(), so a refused check ends the recipe without a call being made or a port
// opened.
bool checked(Check check) {
    if (check == Check::Mail) return subtask_check_smtp();
    if (check == Check::Ftp) return subtask_check_ftp();
    return true;
}

QByteArray record_filename() {
    return app().tables().field("master", "filename").toByteArray().trimmed();
}

// The stopping form of the active-table check: false ends the recipe before its disconnect.
bool stopping_check() {
    return active_table_present();
}

// The noting form: a box, and the recipe goes on.
void noting_check() {
    if (!active_table_present())
        app().display().message_box("Active not present", "", MessageIcon::None);
}

// Connect, download, `after` (false ends the recipe there), disconnect.
void download_recipe(Via via, Check check, const std::function<bool()>& after = {}) {
    // There is no status test between the steps: after a failed connect the later calls are still
    // made, and each step decides by step_ready() whether to act. An empty `after` makes this a
    // plain download.
    if (!checked(check)) return;
    connect(via);
    subtask_get_dataset();
    if (after && !after()) return;
    disconnect(via);
}

// The download recipes that export the dataset: newest, the noting check (direct only), the
// export (both monthly kinds in the first week).
Recipe export_recipe(Via via, const QByteArray& kind) {
    // Captured by value, because the recipe is stored in the book and runs long after this factory
    // has returned.
    return [via, kind] {
        download_recipe(via, Check::None, [via, kind] {
            make_newest_record_active();
            if (via == Via::Direct) noting_check();
            if (kind == "month") {
                subtask_make_export("month");
                // The first seven days also rewrite the previous month, which picks up samples
                // downloaded only after it ended. On 5 March both the March and the February file
                // are written; on 8 March only March. If the first export fails, the second does
                // nothing.
                if (wall_now().date().day() <= 7) subtask_make_export("lastmonth");
            } else {
                subtask_make_export(kind);
            }
            return true;
        });
    };
}

Recipe email_xl_recipe(Via via) {
    return [via] {
        download_recipe(via, Check::Mail, [] {
            make_newest_record_active();
            // An empty path means that nothing was written, and then the status is no longer
            // "Ready". The name made up from the record only fills the argument, since by the step
            // convention the mail step does nothing in that state.
            const QString made = subtask_make_export("xls");
            subtask_email_file_attached(
                made.isEmpty() ? QString::fromLatin1(record_filename() + ".xls") : made);
            return true;
        });
    };
}

Recipe raw_recipe(Via via, bool by_mail) {
    return [via, by_mail] {
        download_recipe(via, by_mail ? Check::Mail : Check::Ftp, [by_mail] {
            make_newest_record_active();
            // The raw file is named after the record made active just above, so that call has to
            // come first.
            const QString log = QString::fromLatin1(record_filename() + ".log");
            if (by_mail)
                subtask_email_file_attached(log);
            else
                subtask_ftp_file(log);
            return true;
        });
    };
}

// The whole-dataset page uploaded (or copied with `copy`).
Recipe html_recipe(Via via, bool copy) {
    return [via, copy] {
        // Lets waiting window events through before the work starts; the copying form does the
        // same again around the copy.
        if (copy) pump_events();
        download_recipe(via, copy ? Check::None : Check::Ftp, [via, copy] {
            make_newest_record_active();
            if (via == Via::Direct && !stopping_check()) return false;
            subtask_make_html();
            if (copy) {
                pump_events();
                subtask_copy_file(kDatasetPageFile);
                pump_events();
            } else {
                subtask_ftp_file(kDatasetPageFile);
            }
            return true;
        });
    };
}

void ftp24hr_html() {
    download_recipe(Via::Direct, Check::Ftp, [] {
        make_newest_record_active();
        noting_check();
        subtask_make_html(24);
        subtask_ftp_file(kDatasetPageFile);
        return true;
    });
}

void update_ftp_last_period() {
    const TaskRow row = current_task().value_or(TaskRow{});
    // Period and format are both tested before anything is connected, so a task set up
    // incompletely fails with its own message and leaves the logger alone.
    const std::optional<qint64> code = dataperiod_code(row.dataperiod);
    if (!code) {
        fail("Error in Task Setup, no Data Period chosen");
        return;
    }
    if (row.xformat.trimmed().isEmpty()) {
        fail("Error in Task Setup, no Format chosen");
        return;
    }
    // Case and outer blanks do not count: " html " is taken as "HTML".
    const bool html = row.xformat.trimmed().toUpper() == "HTML";
    // Capturing by reference works here because download_recipe() calls the lambda before it
    // returns, while `row`, `code` and `html` still exist.
    download_recipe(Via::Direct, Check::Ftp, [&] {
        make_newest_record_active();
        noting_check();
        // The step_ready() test keeps the message of an earlier failure from being overwritten.
        // The answer is true either way, so the disconnect still follows.
        if (!html) {
            // No page is made in any other format; an older page must not go out as this one.
            if (step_ready()) {
                QFile::remove(kDatasetPageFile);
                fail("No page is made in the format " + row.xformat.trimmed());
            }
            return true;
        }
        subtask_make_html(*code);
        subtask_ftp_file(kDatasetPageFile);
        return true;
    });
}

// Connect, read, `after`, disconnect (and `deliver` after the disconnect: the modem mail goes
// out once the line is down).
void realtime_recipe(Via via, Check check, const std::function<void()>& after,
                     const std::function<void()>& deliver_after_disconnect = {}) {
    // Same order as download_recipe(), but nothing here can end the recipe once the check has
    // passed. Both callbacks may be empty.
    if (!checked(check)) return;
    connect(via);
    subtask_get_realtime();
    if (after) after();
    // Over radio two things are ended: first the logger session, then the radio link that carries
    // it.
    if (via == Via::Radio) subtask_logger_disconnect();
    disconnect(via);
    if (deliver_after_disconnect) deliver_after_disconnect();
}

Recipe email_alarm_recipe(Via via, bool only_active) {
    return [via, only_active] {
        realtime_recipe(via, Check::Mail, [only_active] {
            const QByteArray text = subtask_check_alarms();
            // With `only_active` and no active alarm in the text no mail is sent, and that alone
            // does not fail the run.
            if (!only_active || alarm_text_is_active(text)) subtask_email_alarms(text);
        });
    };
}

Recipe page_upload_recipe(Via via, bool hdml) {
    return [via, hdml] {
        realtime_recipe(via, Check::Ftp, [hdml] {
            // The file uploaded must be the one just made, so the page step and its file name are
            // chosen together in each branch.
            if (hdml) {
                subtask_realtime_to_hdml();
                subtask_ftp_file(kRealtimeHdmlFile);
            } else {
                subtask_realtime_to_html();
                subtask_ftp_file(kRealtimePageFile);
            }
        });
    };
}

bool window_open(const char* name) {
    return openers().is_open(name);
}

Recipe interactive_realtime(Via via) {
    return [via] {
        connect(via);
        if (step_ready()) {
            // The hook may be unset. No display is opened then, and with none of the three windows
            // open the wait below ends at once.
            if (const auto& press = app().hooks.press_toolbar) press(ToolbarMember::Command4);
            // The display closes itself when it loses the focus without an alarm showing.
            wait_until(
                [] {
                    // All three windows must be closed, since an alarm window can be showing
                    // without the realtime display. The limit, a quarter of the largest qint64,
                    // amounts to no time-out and stays far below overflow.
                    return !window_open("zelk_realtime") && !window_open("alarm1") &&
                           !window_open("alarm2");
                },
                std::numeric_limits<qint64>::max() / 4);
        }
        disconnect(via);
    };
}

Recipe logger_control(Via via) {
    return [via] {
        connect(via);
        // Only a connection that failed goes on to disconnect().
        if (step_ready()) {
            if (const auto& press = app().hooks.press_toolbar) press(ToolbarMember::Command5);
            return; // the logger stays connected for the window
        }
        disconnect(via);
    };
}

void audio_readout() {
    subtask_connect_to_comm();
    subtask_get_dataset();
    subtask_logger_disconnect();
    // The playlist announces the last 15 minutes, so it is not written when the download before it
    // failed.
    if (!step_ready()) return;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves the previous playlist whole.
    QSaveFile out(task_file_path(kAudioPlaylistFile));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(audio_playlist(audio_clips(wall_now().time()))) < 0 || !out.commit())
        fail("Cannot write vuzeve.asx");
}

void no_steps() {
    // A recipe that does nothing has not delivered anything: not a pass.
    fail("This Task has no steps");
}

} // namespace

bool active_table_present() {
    Tables* t = shared_tables();
    return t && t->table("active");
}

// Takes the last record of `master` as the newest. Without a registry, or with an empty table, it
// returns and leaves the active dataset as it was. It does not look at the run's status. The
// toolbar is refreshed last, once the change is made.
void make_newest_record_active() {
    std::optional<Registry> reg = registry();
    if (!reg) return;
    dbf::Table& m = reg->master;
    if (!m.go_bottom() || m.eof()) return;
    make_only_active(*reg, m.recno());
    toolbar_update();
}

// Rounds the time to the nearest quarter hour and names one clip for the hour and one for the
// quarter. Minutes 0 to 6 give "Hundred.wav", 7 to 21 "Fifteen.wav", 22 to 36 "Thirty.wav" and 37
// to 51 "Fortyfive.wav"; from 52 on it is the next full hour. So 14:21 gives "Fourteen.wav" and
// "Fifteen.wav".
AudioClips audio_clips(const QTime& t) {
    static const char* const kHours[] = {
        "Zero.wav",    "One.wav",       "Two.wav",       "Three.wav",      "Four.wav",
        "Five.wav",    "Six.wav",       "Seven.wav",     "Eight.wav",      "Nine.wav",
        "Ten.wav",     "Eleven.wav",    "Twelve.wav",    "Thirteen.wav",   "Fourteen.wav",
        "Fifteen.wav", "Sixteen.wav",   "Seventeen.wav", "Eighteen.wav",   "Nineteen.wav",
        "Twenty.wav",  "TwentyOne.wav", "TwentyTwo.wav", "TwentyThree.wav"};
    const int minute = t.minute();
    int hour = t.hour();
    QByteArray quarter;
    if (minute < 7)
        quarter = "Hundred.wav";
    else if (minute < 22)
        quarter = "Fifteen.wav";
    else if (minute < 37)
        quarter = "Thirty.wav";
    else if (minute < 52)
        quarter = "Fortyfive.wav";
    else {
        quarter = "Hundred.wav";
        // The remainder wraps midnight and keeps the index inside the 24 names: 23:55 becomes hour
        // 0, "Zero.wav" with "Hundred.wav".
        hour = (hour + 1) % 24;
    }
    return {kHours[hour], quarter};
}

// The entries play in the order written, so the four clips form one spoken sentence: introduction,
// hour, quarter, ending. Lines end in CR LF, the last one included.
QByteArray audio_playlist(const AudioClips& clips) {
    const auto entry = [](const char* title, const QByteArray& clip) {
        return QByteArrayList{"   <ENTRY>", "      <TITLE>" + QByteArray(title) + "</TITLE>",
                              "      <REF HREF=\"" + clip + "\" />", "   </ENTRY>"};
    };
    QByteArrayList lines = {"<ASX VERSION=\"3.0\">", "   <TITLE>Zizizez Task Wizard</TITLE>"};
    lines << entry("Example Clip", "wind conditions at.wav") << entry("Example Clip", clips.hour)
          << entry("Example Clip", clips.quarter) << entry("still Clip", "last 15.wav");
    lines << "</ASX>";
    return lines.join("\r\n") + "\r\n";
}

// The keys must match the recipe names in the task definitions exactly, case included; a key that
// differs is not found and the task runs "unknown" instead.
std::map<QByteArray, Recipe> task_recipe_book() {
    std::map<QByteArray, Recipe> book;
    // Must stay in the book: run_recipe() falls back to it with at(), which throws if the entry is
    // missing.
    book["unknown"] = [] { unknown(); };
    const std::pair<const char*, Via> kVias[] = {
        {"comm", Via::Direct}, {"modem", Via::Modem}, {"radio", Via::Radio}, {"tcp", Via::Tcp}};
    for (const auto& [word, via] : kVias) {
        const QByteArray w = word;
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const Via v = via;
        book["task_" + w + "_fulldownload"] = [v] { download_recipe(v, Check::None); };
    }
    // Picks the direct and modem entries by position, so reordering kVias would change which
    // connections get this larger set. The first loop gives radio and TCP the plain download only.
    for (const auto& [word, via] : {kVias[0], kVias[1]}) {
        const QByteArray w = word;
        const Via v = via;
        const QByteArray t = "task_" + w + "_";
        book[t + "fulldownload_email_xl"] = email_xl_recipe(v);
        book[t + "fulldownload_email_raw"] = raw_recipe(v, true);
        book[t + "fulldownload_ftp_raw"] = raw_recipe(v, false);
        book[t + "fulldownload_ftp_html"] = html_recipe(v, false);
        book[t + "fulldownload_copy_html"] = html_recipe(v, true);
        book[t + "fulldownload_export_excel"] = export_recipe(v, "xls");
        book[t + "fulldownload_export_csv"] = export_recipe(v, "csv");
        book[t + "fulldownload_export_ztxt"] = export_recipe(v, "txt");
        book[t + "fulldownload_export_month"] = export_recipe(v, "month");
        book[t + "email_alarm"] = email_alarm_recipe(v, false);
        book[t + "email_alarm_if_active"] = email_alarm_recipe(v, true);
        book[t + "realtime_html_to_www"] = page_upload_recipe(v, false);
        book[t + "realtime_hdml_to_www"] = page_upload_recipe(v, true);
        book[t + "realtime"] = interactive_realtime(v);
        book[t + "loggercontrol"] = logger_control(v);
    }
    // Unlike the direct and modem recipes of the same ending, this one writes the full workbook
    // and not the work table.
    book["task_radio_fulldownload_export_excel"] = [] {
        download_recipe(Via::Radio, Check::None, [] {
            make_newest_record_active();
            subtask_make_Full_Xls();
            return true;
        });
    };
    book["task_comm_fulldownload_ftp24hr_html"] = ftp24hr_html;
    book["task_comm_update_ftp_last_period"] = update_ftp_last_period;
    book["task_audio_readout"] = audio_readout;

    book["task_comm_email_realtime"] = [] {
        realtime_recipe(Via::Direct, Check::Mail, [] { subtask_email_realtime(); });
    };
    book["task_radio_email_realtime"] = [] {
        realtime_recipe(Via::Radio, Check::Mail, [] { subtask_email_realtime(); });
    };
    book["task_modem_email_realtime"] = [] {
        // The mail goes in as the second callback, with `after` left empty. It still follows the
        // step convention, so a failed read or hang-up means no mail.
        realtime_recipe(Via::Modem, Check::Mail, {}, [] { subtask_email_realtime(); });
    };
    book["task_comm_textmesg_realtime"] = [] {
        realtime_recipe(Via::Direct, Check::Mail, [] { subtask_textmesg_realtime(); });
    };
    book["task_comm_realtime_html_to_local_drive"] = [] {
        // The page is only copied, so no mail or FTP check comes first.
        realtime_recipe(Via::Direct, Check::None, [] {
            subtask_realtime_to_html();
            subtask_copy_file(kRealtimePageFile);
        });
    };
    // Registered so that these names fail with a message of their own rather than as "Unknown
    // Task".
    for (const char* name : {"task_send_raw_email_attached", "task_send_xl_email_attached",
                             "task_send_raw_ftp", "task_send_html_ftp"})
        book[name] = no_steps;
    return book;
}

} // namespace zelk
