// The global error handler: every error that leaves an event handler (ZelkApplication catches
// it) or that code hands over itself reaches zelk_error, which sorts it by its number into a
// class: "memory", "disk" and "program or resource file" end the program after a message (the
// ".last" copies are still written); "print", "lock" and error 1429 are shown and the program
// goes on; every other class is shown with the offer to record it in `zelkerrorlog`, then the
// user chooses between going on and ending the program.
//
// Errors of our own carry a number of the classes below (ProgramError, app/program_error.h);
// std::bad_alloc counts as error 43 ("memory") and any other exception as kCodeErrorNumber
// ("code"). A trivial error thrown from a handler has abandoned that handler; going on means
// going back to the event loop. Code that hands an error over itself (set_current_error, then
// zelk_error) goes on after the call for a trivial error, and returns to the event loop at
// once when shutdownflag is set afterwards.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <exception>

namespace zelk {

inline constexpr int kMemoryErrorNumber = 43;
inline constexpr int kCodeErrorNumber = 1098; // an exception without a number of its own

// The class name of an error number ("memory", "file", ..., "code" for every other number).
QByteArray errortype(qint64 errornumber);
bool is_fatal_class(const QByteArray& errclass);
bool is_trivial_error(const QByteArray& errclass, qint64 errornumber);

// The values of the error being handled, taken when the handler starts.
struct ErrorValues {
    qint64 number = 0;
    QByteArray message;
    QByteArray codeline; // the source text of the failing line; we carry none
    qint64 linenum = 0;
    QByteArray alias;
    QByteArray errclass;
    // Call levels 1.. (1 = the start program): what is known, such as the event handler and
    // the routine that raised the error.
    QByteArrayList callchain;
};

// The error zelk_error handles next (set by the handler boundary, or by code that calls
// zelk_error itself) and, while it runs, the one being handled.
ErrorValues& current_error();
void set_current_error(qint64 number, const QByteArray& message,
                       const QByteArrayList& callchain = {});

// Shows the fatal message and runs zelk_shutdown when the class is fatal (true); else false.
bool isfatal(const QByteArray& errclass);
// Shows the trivial message when the class is trivial or the number is 1429 (true); else false.
bool istrivial(const QByteArray& errclass);
// The report box; Yes records the error (adderrortolog).
void OKtoReport();
// The continue box: OK goes on (true), Cancel runs zelk_shutdown (false).
bool OKtoContinue();
// Appends one record to zelkerrorlog of the system folder from the current error. False, with
// errormessage, when the table cannot be opened or written.
bool adderrortolog();

// The error hook: handles current_error() with the failing line number and the alias of the
// selected table. An error raised while the handler runs is not handled again.
void zelk_error(qint64 errorlinenumber = 0, const QByteArray& erroralias = {});

// Installed once at the end of the start; before that an escaping exception is only shown.
void install_error_hook();

// The handler boundary's part: turns an exception that left an event handler into the current
// error and hands it to zelk_error (or, before the hook is installed, shows it). `handler`
// names the event handler (call level 2). AbandonAction is the caller's to catch first.
void handle_escaped_exception(std::exception_ptr error, const QByteArray& handler);

} // namespace zelk
