// An error the program raises on purpose. When it leaves an event handler it reaches
// zelk_error (app/error_handler.h), which sorts it by `number` (errortype).
//
//     throw ProgramError(1104, "Cannot read " + name);
//
// The line and the routine are taken from where the error is constructed; `alias` is the table
// the failing step worked on (empty: the selected one).
#pragma once

#include <QByteArray>

#include <exception>

namespace zelk {

class ProgramError : public std::exception {
  public:
    // The builtins stand in for std::source_location, which clang 14 (the fuzz builds) lacks.
    ProgramError(int number, QByteArray message, QByteArray alias = {},
                 int where_line = __builtin_LINE(),
                 const char* where_function = __builtin_FUNCTION())
        : number(number), message(std::move(message)), line(where_line), alias(std::move(alias)),
          procedure(where_function) {}

    const char* what() const noexcept override { return message.constData(); }

    int number;
    QByteArray message; // cp1252
    qint64 line;
    QByteArray alias;
    QByteArray procedure; // the routine that raised it
};

} // namespace zelk
