/*
 * Sorts an error into a class by its number, tells the user and, if they agree, adds a row to the
 * error log. handle_escaped_exception turns an exception into number, message and call chain,
 * stores them and calls zelk_error, which tries isfatal, then istrivial, and otherwise reports and
 * asks whether to go on. These steps read one ErrorState held by the current App, so the error
 * must be stored before they run. Its running flag keeps a second error from starting the sequence
 * again.
 */
#include "app/error_handler.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/program_error.h"
#include "app/publics.h"
#include "app/shutdown.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QSysInfo>

#include <initializer_list>
#include <new>

namespace zelk {

namespace {

// The number lists point to arrays that live as long as kClasses, because they are initialised in
// place with it; an entry assigned later from a temporary list would dangle.
struct ErrorClass {
    const char* name;
    std::initializer_list<int> numbers;
};

// Tested in this order; the first list holding the number gives the class.
const ErrorClass kClasses[] = {
    {"memory", {21, 22, 43, 1012, 1149, 1150, 1151, 1201, 1202, 1507, 1600, 1809, 1986, 2000}},
    {"index", {5, 19, 20, 114, 1103, 1141, 1707}},
    {"disk", {56, 1410, 1157}},
    {"file", {1,    6,    7,    15,   41,   50,   54,   55,   102,  110,  111,  115,  116,
              117,  119,  120,  121,  127,  202,  255,  266,  297,  356,  392,  1102, 1104,
              1105, 1108, 1111, 1112, 1113, 1115, 1126, 1166, 1131, 1167, 1168, 1169, 1243,
              1245, 1246, 1294, 1298, 1509, 1510, 1637, 1643, 1644, 1705, 1708}},
    {"command", {1405, 1411, 1412}},
    {"lock", {3, 108, 109, 130, 1502, 1503, 1106, 1585}},
    {"output", {216, 221, 222, 223, 227, 228, 332, 1002, 1153}},
    {"program or resource file", {67, 91, 1161, 1178, 1193, 1194, 1195, 1196, 1296, 1309, 1338}},
    {"print", {124, 125, 1910, 1524, 1643, 1644, 1717}},
    {"activex", {1420, 1421, 1422, 1423, 1424, 1426, 1427, 1428, 1429, 1431, 1434, 1436, 1508}},
    {"sql", {1465, 1466, 1471, 1474, 1475, 1476, 1477}},
    {"cursor",
     {1467, 1468, 1473, 1478, 1479, 1489, 1491, 1492, 1493, 1494, 1495, 1498, 1499, 1542, 1546,
      1547, 1548, 1568}},
    {"odbc",
     {1480, 1481, 1482, 1483, 1484, 1485, 1486, 1487, 1496, 1497, 1522, 1523, 1525, 1526, 1527,
      1528, 1530}},
    {"relational integrity", {1539, 1555, 1567, 1881, 1882, 1883, 1884, 1887}},
    {"datasession", {1540, 1545, 1549}},
    {"offline views", {2007, 2008, 2010, 2011, 2015, 2018}},
    {"database", {1529, 1531, 1534, 1535, 1536, 1537, 1538, 1541, 1542, 1550, 1551, 1552,
                  1553, 1557, 1558, 1561, 1562, 1563, 1564, 1565, 1566, 1569, 1570}},
};

// Belongs to the "activex" class, whose other numbers get the full report; is_trivial_error
// therefore tests this one by number.
constexpr int kActiveXTrivial = 1429;

// Made by service() on first use, so each App starts with no hook installed and no error under
// way.
struct ErrorState {
    bool installed = false;
    bool running = false;
    ErrorValues current;
};

ErrorState& state() {
    return app().service<ErrorState>();
}

QByteArray upper(const QByteArray& errclass) {
    return errclass.toUpper();
}

QByteArray program_path() {
    // The path is only asked for when an application object exists; otherwise the text is empty.
    return QCoreApplication::instance() ? to_cp1252(QCoreApplication::applicationFilePath())
                                        : QByteArray();
}

Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon icon, Buttons buttons) {
    return app().dialogs().ask(text, title, icon, buttons);
}

// A "Key:   1234 kB" line of a /proc file, in kilobytes; empty when absent.
QByteArray proc_kilobytes(const char* file, const QByteArray& key) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The colon makes the whole key match, so a longer key with the same beginning is passed
        // over.
        if (!line.startsWith(key + ":")) continue;
        // "VmRSS:   1234 kB" leaves "1234 kB" after simplified(), and the first part is "1234".
        const QByteArrayList parts = line.mid(key.size() + 1).simplified().split(' ');
        return parts.isEmpty() ? QByteArray() : parts.first();
    }
    return {};
}

// Keeps an absent value empty, so the log does not show a suffix without a number.
QByteArray with_suffix(const QByteArray& value, const char* suffix) {
    return value.isEmpty() ? QByteArray() : value + suffix;
}

} // namespace

// Some numbers stand in two lists and the earlier one wins: 1643 gives "file", not "print", and
// 1542 gives "cursor", not "database". A number in no list gives "code".
QByteArray errortype(qint64 errornumber) {
    for (const ErrorClass& c : kClasses)
        for (int n : c.numbers)
            if (n == errornumber) return c.name;
    return "code";
}

// Compares with the lower-case names of kClasses; the result of upper() is for display and would
// match nothing here.
bool is_fatal_class(const QByteArray& errclass) {
    return errclass == "memory" || errclass == "disk" || errclass == "program or resource file";
}

bool is_trivial_error(const QByteArray& errclass, qint64 errornumber) {
    return errclass == "print" || errclass == "lock" || errornumber == kActiveXTrivial;
}

ErrorValues& current_error() {
    return state().current;
}

void set_current_error(qint64 number, const QByteArray& message, const QByteArrayList& callchain) {
    ErrorValues& e = current_error();
    // Clears what the previous error left, including its line and alias, which zelk_error fills in
    // afterwards.
    e = ErrorValues{};
    e.number = number;
    e.message = message;
    e.errclass = errortype(number);
    e.callchain = callchain;
}

// A true result ends zelk_error's sequence, so a fatal error is shown but gets no log row.
bool isfatal(const QByteArray& errclass) {
    if (!is_fatal_class(errclass)) return false;
    const ErrorValues& e = current_error();
    const QByteArray cls = upper(errclass);
    const QByteArray text =
        "A serious " + cls + " error has occurred\n\n" +
        "The application will exit, and connot add information about this error to the error "
        "log\n\n" +
        e.message + "\n\n" + "Error Number: " + QByteArray::number(e.number) + "\n" +
        "Error Line: " + e.codeline + "\n" + "Error Line Number: " + QByteArray::number(e.linenum) +
        "\n" + program_path() + "\n\n" + "Please note this error information";
    // ask returns only once the box is answered, so the user can note the details before the
    // shutdown begins.
    ask(text, "Serious " + cls + " Error", MessageIcon::Stop, Buttons::Ok);
    zelk_shutdown();
    return true;
}

bool istrivial(const QByteArray& errclass) {
    const ErrorValues& e = current_error();
    if (!is_trivial_error(errclass, e.number)) return false;
    QByteArray first, title;
    if (errclass == "print") {
        first = "The Printer or Print Driver you require is not available";
        title = "Print Error";
    } else if (errclass == "lock") {
        first = "A file or record is unavailable";
        title = "File Lock Error";
    } else {
        // Only kActiveXTrivial arrives here, since is_trivial_error lets through just the two
        // classes above and that number.
        first = "An ActiveX Error has ocured";
        title = "ActiveX Error";
    }
    ask(first + "\n\n" + e.message + "\n\n" + "Please handle this problem, or wait and try again",
        title, MessageIcon::Warning, Buttons::Ok);
    return true;
}

void OKtoReport() {
    // The chain runs from the outermost routine inwards: zelk_main, handler, procedure names the
    // handler in the box, while a chain of one entry leaves that line blank.
    const ErrorValues& e = current_error();
    const QByteArray cls = upper(e.errclass);
    // The routine that called the failing one.
    const QByteArray caller =
        e.callchain.size() >= 2 ? e.callchain.at(e.callchain.size() - 2) : QByteArray();
    const QByteArray text = "An error has occurred:\n\n"
                            "Error Type: " +
                            cls + " Error\n" + e.message + "\n\n" + caller + "\n" +
                            "Error Line Number: " + QByteArray::number(e.linenum) + "\n\n" +
                            "Record details in error log files";
    // The row is written only after Yes, and the second box appears only if writing failed, with
    // the reason adderrortolog left in errormessage. NullDialogs answers Yes, so an App without
    // windows logs too.
    if (ask(text, "Zelk " + cls + " Error", MessageIcon::Stop, Buttons::YesNo) == Answer::Yes &&
        !adderrortolog())
        ask("The error could not be recorded in the error log:\n\n" + app().publics.errormessage,
            "Zelk7", MessageIcon::Warning, Buttons::Ok);
}

// Cancel takes effect through zelk_shutdown in here; zelk_error does not use the returned value.
bool OKtoContinue() {
    const QByteArray text = "Continue Executing\n\n"
                            "OK to continue the program\n"
                            "CANCEL to Exit Program";
    if (ask(text, "Continue", MessageIcon::Warning, Buttons::OkCancel) == Answer::Ok) return true;
    zelk_shutdown();
    return false;
}

bool adderrortolog() {
    App& a = app();
    const ErrorValues& e = current_error();
    const QString path = get_zelk_system_folder_path() + "zelkerrorlog.dbf";
    dbf::Table log;
    // Saves the table's own error text for OKtoReport and gives false, so that a failing step can
    // return it directly.
    auto failed = [&] {
        a.publics.errormessage = to_cp1252(log.error());
        return false;
    };
    if (!log.open(path) || !log.append_blank()) return failed();

    const WindowFacts facts = a.dialogs().window_facts();
    // Measures the volume of the current folder, which need not be the one holding the log.
    const QStorageInfo disk(QDir::currentPath());
    const QByteArray os = to_cp1252(QSysInfo::prettyProductName() + " (" + QSysInfo::kernelType() +
                                    " " + QSysInfo::kernelVersion() + ")");
    const struct {
        const char* field;
        dbf::Value value;
    } fields[] = {
        {"datetime", dbf::Value(a.clock().now())},
        {"ver", dbf::Value(to_cp1252(getversion()))},
        {"message", dbf::Value(e.message)},
        {"number", dbf::Value(double(e.number))},
        {"codeline", dbf::Value(e.codeline)},
        {"linenum", dbf::Value(double(e.linenum))},
        {"procedure", dbf::Value(program_path())},
        {"alias", dbf::Value(e.alias.size() < 2 ? QByteArray() : e.alias)},
        {"activeform", dbf::Value(facts.active_form)},
        {"activectrl", dbf::Value(facts.active_control)},
        {"diskspc",
         dbf::Value(disk.isValid() ? QByteArray::number(disk.bytesAvailable()) : QByteArray())},
        {"screen", dbf::Value(facts.screen)},
        {"os", dbf::Value(os)},
        {"runvers1", dbf::Value(QByteArray("Qt ") + qVersion())},
        {"runvers2", dbf::Value("0")},
        {"runvers3", dbf::Value(to_cp1252(QLocale::system().name()))},
        {"smode", dbf::Value(QByteArray())},
        {"s1016", dbf::Value(with_suffix(proc_kilobytes("/proc/self/status", "VmRSS"),
                                         " user object memory used"))},
        {"s1001", dbf::Value(with_suffix(proc_kilobytes("/proc/meminfo", "MemAvailable"),
                                         " pool available memory"))},
        {"cpu", dbf::Value(to_cp1252(QSysInfo::currentCpuArchitecture()))},
        {"video", dbf::Value(facts.video)},
    };
    bool ok = true;
    // A log table lacking one of these fields still takes the others. replace stands to the left
    // of && so that it runs even after a failure; swapped, the first failure would leave all later
    // fields unwritten.
    for (const auto& f : fields)
        if (log.field_index(f.field) >= 0) ok = log.replace(f.field, f.value) && ok;
    // Entry 1 is the outermost routine. A chain of three fills callchain1 to callchain3 and
    // empties the rest; beyond nine, the innermost entries are dropped.
    for (int level = 1; level <= 9; ++level) {
        const QByteArray name = "callchain" + QByteArray::number(level);
        const QByteArray entry =
            level <= e.callchain.size() ? e.callchain.at(level - 1) : QByteArray();
        if (log.field_index(name) >= 0) ok = log.replace(name, dbf::Value(entry)) && ok;
    }
    // Texts longer than their field are cut by the engine; a failure here is a real one.
    if (!ok) {
        // Called before close so that the reason is read while the table is still open.
        failed();
        log.close();
        return false;
    }
    // A failing close counts as a failure to log, and its reason is saved too.
    return log.close() || failed();
}

void zelk_error(qint64 errorlinenumber, const QByteArray& erroralias) {
    ErrorState& s = state();
    // The boxes below run events, so a handler may fail while an error is being shown; that second
    // call ends here.
    if (s.running) return;
    s.running = true;
    // Lowers the flag on each way out, exceptions included. Left up, it would silence every later
    // error of this App.
    struct Done {
        ErrorState& s;
        ~Done() { s.running = false; }
    } done{s};

    ErrorValues& e = s.current;
    e.linenum = errorlinenumber;
    e.alias = erroralias;
    // Worked out again from the number, so the class fits even if the caller stored the number
    // without set_current_error.
    e.errclass = errortype(e.number);
    set_folder_exe();
    // No class is both fatal and trivial, and 1429 is "activex", so at most one of these two shows
    // its box.
    if (isfatal(e.errclass)) return;
    if (istrivial(e.errclass)) return;
    OKtoReport();
    OKtoContinue();
}

void install_error_hook() {
    // From now on escaped exceptions go through zelk_error and can be logged; before this they get
    // a single box.
    state().installed = true;
}

void handle_escaped_exception(std::exception_ptr error, const QByteArray& handler) {
    qint64 number = kCodeErrorNumber;
    QByteArray message;
    qint64 line = 0;
    QByteArray alias;
    QByteArrayList chain{"zelk_main"};
    if (!handler.isEmpty()) chain << handler;
    try {
        // error must hold an exception: rethrowing a null pointer is undefined.
        std::rethrow_exception(error);
    } catch (const ProgramError& e) {
        number = e.number;
        message = e.message;
        line = e.line;
        alias = e.alias;
        chain << e.procedure;
    } catch (const std::bad_alloc&) {
        number = kMemoryErrorNumber;
        message = "Not enough memory";
    } catch (const std::exception& e) {
        // bad_alloc derives from std::exception, so its branch has to stay above this one or it
        // would lose the memory number.
        message = e.what();
    } catch (...) {
        // AbandonAction has no base class and would land here as an error, so the event-handler
        // boundary must catch it before calling this.
        message = "An error without a description";
    }
    if (alias.isEmpty())
        if (const Tables* tables = shared_tables()) alias = tables->selected();

    ErrorState& s = state();
    // Tested before set_current_error, which would otherwise overwrite the values of the error
    // still being shown.
    if (s.running) {
        qWarning("zelk_error: an error while an error was being handled: %s", message.constData());
        return;
    }
    if (!s.installed) {
        ask("An error occurred before Zelk7 had finished starting:\n\n" + message +
                "\n\nError Number: " + QByteArray::number(number),
            "Zelk7", MessageIcon::Stop, Buttons::Ok);
        return;
    }
    // This resets line and alias, so both are handed to zelk_error separately.
    set_current_error(number, message, chain);
    zelk_error(line, alias);
}

} // namespace zelk
