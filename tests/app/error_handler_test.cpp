/*
 * Tests how an error number becomes a class and what zelk_error() then does with it. Trivial
 * errors give one warning box and the program goes on; fatal classes give one stop box, write the
 * last copies and end the program; the others ask whether to record the error and then whether to
 * continue. The scripted answers in dialogs_ drive these paths, and the boxes, the ends_ counter,
 * the shutdown flag and the records of zelkerrorlog.dbf show the outcome.
 */
#include "app/publics.h"
#include "shell_fixture.h"

#include "app/caption.h"
#include "app/error_handler.h"
#include "app/last_copies.h"
#include "app/program_error.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"

namespace zelk::test {
namespace {

// A number found in none of the lists falls to "code", as 12 and 0 do. Neighbours can differ: 1103
// is "index" while 1104 is "file".
TEST(ErrorType, TheFirstListHoldingTheNumberGivesTheClass) {
    const struct {
        int number;
        const char* errclass;
    } cases[] = {
        {43, "memory"},
        {2000, "memory"},
        {1103, "index"},
        {1410, "disk"},
        {1104, "file"},
        {1643, "file"},
        {1644, "file"},
        {1411, "command"},
        {108, "lock"},
        {1585, "lock"},
        {1002, "output"},
        {1161, "program or resource file"},
        {124, "print"},
        {1717, "print"},
        {1420, "activex"},
        {1429, "activex"},
        {1466, "sql"},
        {1542, "cursor"},
        {1480, "odbc"},
        {1887, "relational integrity"},
        {1545, "datasession"},
        {2018, "offline views"},
        {1529, "database"},
        {1570, "database"},
        {12, "code"},
        {0, "code"},
        {kCodeErrorNumber, "code"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errortype(c.number), c.errclass) << c.number;
    for (const char* fatal : {"memory", "disk", "program or resource file"})
        EXPECT_TRUE(is_fatal_class(fatal));
    EXPECT_FALSE(is_fatal_class("file"));
    // Triviality goes by the number as well as the class: of these two activex numbers, 1429 is
    // trivial and 1420 is not.
    EXPECT_TRUE(is_trivial_error("activex", 1429));
    EXPECT_FALSE(is_trivial_error("activex", 1420));
}

class ErrorHandlerTest : public ShellTest {
  protected:
    ErrorHandlerTest() {
        set_option("new", dbf::Value(false));
        zelk_set();
        // The ASSERT macros cannot stand in a constructor because they return, so a failed
        // zelk_use() is noted while the set-up goes on.
        EXPECT_TRUE(zelk_use());
        install_error_hook();
    }
    void raise(int number, const QByteArray& message = "Something failed") {
        set_current_error(number, message, {"zelk_main", "acquire.click", "downloadgetblocks"});
        zelk_error(120, "master");
    }
    qint64 log_records() const { return records(system("zelkerrorlog.dbf")); }
};

TEST_F(ErrorHandlerTest, ReportedClassesGetTheReportAndContinueBoxes) {
    const struct {
        int number;
        const char* title;
    } cases[] = {
        {1643, "Zelk FILE Error"}, // "file" before "print"
        {1420, "Zelk ACTIVEX Error"},
        {12, "Zelk CODE Error"},
    };
    for (const auto& c : cases) {
        // Boxes and answers are set afresh for each number, so the count of two and the indexes
        // below belong to this case alone.
        dialogs_.boxes.clear();
        dialogs_.answers = {Answer::No, Answer::Ok};
        raise(c.number);
        ASSERT_EQ(dialogs_.boxes.size(), 2u) << c.number;
        EXPECT_EQ(dialogs_.boxes[0].title, c.title);
        EXPECT_EQ(dialogs_.boxes[0].icon, MessageIcon::Stop);
        EXPECT_EQ(dialogs_.boxes[0].buttons, Buttons::YesNo);
        EXPECT_EQ(dialogs_.boxes[1].title, "Continue");
        EXPECT_EQ(dialogs_.boxes[1].buttons, Buttons::OkCancel);
    }
    EXPECT_EQ(log_records(), 0);
    EXPECT_FALSE(publics().shutdownflag);
    // dialogs_.boxes still holds the pair of the last case, number 12, so the class in the text is
    // CODE.
    const QByteArray cls = errortype(12).toUpper();
    EXPECT_EQ(dialogs_.boxes[0].text, "An error has occurred:\n\nError Type: " + cls +
                                          " Error\nSomething failed\n\nacquire.click\n"
                                          "Error Line Number: 120\n\nRecord details in error "
                                          "log files");
    EXPECT_EQ(dialogs_.boxes[1].text,
              "Continue Executing\n\nOK to continue the program\nCANCEL to Exit Program");
}

// 1429 has the class activex, 124 print and 108 lock; each gives one box with its own first
// sentence, the error's message in the middle and the same closing request.
TEST_F(ErrorHandlerTest, TrivialErrorsAreShownAndTheProgramGoesOn) {
    const struct {
        int number;
        const char *title, *first;
    } cases[] = {
        {1429, "ActiveX Error", "An ActiveX Error has ocured"},
        {124, "Print Error", "The Printer or Print Driver you require is not available"},
        {108, "File Lock Error", "A file or record is unavailable"},
    };
    for (const auto& c : cases) {
        dialogs_.boxes.clear();
        raise(c.number, "Busy");
        ASSERT_EQ(dialogs_.boxes.size(), 1u) << c.number;
        EXPECT_EQ(dialogs_.boxes[0].title, c.title);
        EXPECT_EQ(dialogs_.boxes[0].icon, MessageIcon::Warning);
        EXPECT_EQ(dialogs_.boxes[0].text, QByteArray(c.first) + "\n\nBusy\n\nPlease handle this "
                                                                "problem, or wait and try again");
    }
    EXPECT_EQ(ends_, 0);
}

// Yes to the first box writes the record and Ok to the second lets the program run on, so ends_
// stays 0 and the shutdown flag false.
TEST_F(ErrorHandlerTest, YesAndOkRecordTheErrorAndReturnToTheEventLoop) {
    dialogs_.answers = {Answer::Yes, Answer::Ok};
    raise(1104, "Cannot read file");
    EXPECT_EQ(ends_, 0);
    EXPECT_FALSE(publics().shutdownflag);
    ASSERT_EQ(log_records(), 1);

    dbf::Table log;
    ASSERT_TRUE(log.open(system("zelkerrorlog.dbf"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(log.get("datetime").datetime().toString(Qt::ISODate), "2024-01-01T12:00:00Z");
    EXPECT_EQ(log.get("ver").text(), getversion().toLatin1());
    EXPECT_EQ(log.get("message").text(), "Cannot read file");
    EXPECT_EQ(log.get("number").number(), 1104);
    // raise() passes no text of the source line, so codeline is blank while the line number 120 is
    // kept.
    EXPECT_EQ(log.get("codeline").text(), "");
    EXPECT_EQ(log.get("linenum").number(), 120);
    EXPECT_FALSE(log.get("procedure").text().isEmpty());
    EXPECT_EQ(log.get("alias").text(), "master");
    EXPECT_EQ(log.get("activeform").text(), "zelk_main");
    EXPECT_EQ(log.get("activectrl").text(), "acquire");
    EXPECT_GT(log.get("diskspc").text().toLongLong(), 0);
    EXPECT_EQ(log.get("screen").text(), "768 by 1024");
    EXPECT_FALSE(log.get("os").text().isEmpty());
    EXPECT_TRUE(log.get("runvers1").text().startsWith("Qt 6"));
    EXPECT_EQ(log.get("runvers2").text(), "0");
    EXPECT_TRUE(log.get("s1016").text().endsWith(" user object memory used"));
    EXPECT_TRUE(log.get("s1001").text().endsWith(" pool available memory"));
    EXPECT_FALSE(log.get("cpu").text().isEmpty());
    EXPECT_EQ(log.get("callchain1").text(), "zelk_main");
    // The chain fills callchain1 to callchain3 in order; the column past its three entries stays
    // blank.
    EXPECT_EQ(log.get("callchain3").text(), "downloadgetblocks");
    EXPECT_EQ(log.get("callchain4").text(), "");
}

TEST_F(ErrorHandlerTest, AShortAliasIsLeftBlank) {
    set_current_error(1104, "x");
    // One letter is too short to be logged as an alias, while "master" in the test above is kept.
    // No answers are scripted here, so the single record read below relies on the fixture's own.
    zelk_error(1, "a");
    EXPECT_EQ(column(system("zelkerrorlog.dbf"), "alias"), QByteArrayList{""});
}

// Cancel in the second box decides the ending; No in the first only leaves the error unrecorded.
TEST_F(ErrorHandlerTest, CancelEndsTheProgramWithItsBackups) {
    dialogs_.answers = {Answer::No, Answer::Cancel};
    raise(1104);
    EXPECT_TRUE(publics().shutdownflag);
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(QFileInfo::exists(last_copy_path("master")));
}

// Number 43 is of the class "memory", which is fatal: the single box has just an Ok button, so the
// user cannot choose to record the error or to continue.
TEST_F(ErrorHandlerTest, FatalErrorsEndTheProgramAfterWritingTheCopies) {
    raise(43, "Out of memory");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const auto& box = dialogs_.boxes[0];
    EXPECT_EQ(box.title, "Serious MEMORY Error");
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_TRUE(box.text.startsWith(
        "A serious MEMORY error has occurred\n\nThe application will exit, and connot add "
        "information about this error to the error log\n\nOut of memory\n\nError Number: 43\n"
        "Error Line: \nError Line Number: 120\n"));
    EXPECT_TRUE(box.text.endsWith("\n\nPlease note this error information"));
    EXPECT_EQ(ends_, 1);
    for (const char* name : kLastCopyTables)
        EXPECT_TRUE(QFileInfo::exists(last_copy_path(name))) << name;
    EXPECT_EQ(log_records(), 0); // never logged
}

TEST_F(ErrorHandlerTest, AnEscapedExceptionBecomesTheCurrentError) {
    dialogs_.answers = {Answer::Yes, Answer::Ok};
    try {
        throw ProgramError(1104, "Cannot read the page", "active");
    } catch (...) {
        // The number and alias carried by the exception become the current error's values, and the
        // text given with it takes the middle place in a chain of three.
        handle_escaped_exception(std::current_exception(), "QPushButton acquire");
    }
    const ErrorValues& e = current_error();
    EXPECT_EQ(e.number, 1104);
    EXPECT_EQ(e.alias, "active");
    EXPECT_GT(e.linenum, 0);
    ASSERT_EQ(e.callchain.size(), 3);
    EXPECT_EQ(e.callchain[1], "QPushButton acquire");
    EXPECT_EQ(log_records(), 1);

    // A plain exception is a "code" error, reported against the selected table.
    dialogs_.boxes.clear();
    dialogs_.answers = {Answer::No, Answer::Ok};
    try {
        throw std::runtime_error("vector index out of range");
    } catch (...) {
        handle_escaped_exception(std::current_exception(), "QTimer");
    }
    EXPECT_EQ(current_error().number, kCodeErrorNumber);
    EXPECT_EQ(current_error().alias, "master");
    EXPECT_EQ(dialogs_.titles(), (QByteArrayList{"Zelk CODE Error", "Continue"}));
}

} // namespace
} // namespace zelk::test
