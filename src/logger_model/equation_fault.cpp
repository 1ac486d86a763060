/*
 * Builds the equation-fault message, asks whether to go on, and on Cancel removes the dataset
 * being filled and unwinds the running action. The exception is thrown only after eqerror_cancel
 * has finished its clean-up.
 */
#include "logger_model/equation_fault.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "logger_model/probe_equations.h"

namespace zelk {

QByteArray eqerror_text(int equation, int column, const QByteArray& error) {
    return equation_fault_text(equation, column, error) +
           "\r\rOK to continue processing data\r\rCancel to stop processing data";
}

void eqerror_cancel(dbf::Table& master, dbf::Table& submaster) {
    // The number is taken before anything is deleted or packed, because it is what finds the
    // submaster partner.
    const qint64 n = master.recno();
    if (!master.eof() && master.delete_record()) {
        if (n <= submaster.reccount() && submaster.go(n)) submaster.delete_record();
        // Both records are marked before either table is packed, so the remaining pairs keep
        // matching record numbers.
        master.pack();
        submaster.pack();
    }
    Publics& p = app().publics;
    p.waitwindowmesg = "Clear";
    message_display("Process Stoped");
    p.comm_port_in_use = false;
}

void eqerror(int equation, int column, const QByteArray& error, dbf::Table& master,
             dbf::Table& submaster) {
    if (app().publics.this_is_a_revo_op) return;
    const Answer answer = app().dialogs().ask(eqerror_text(equation, column, error), kEqerrorTitle,
                                              MessageIcon::Stop, Buttons::OkCancel);
    if (answer != Answer::Cancel) return;
    eqerror_cancel(master, submaster);
    throw AbandonAction{};
}

} // namespace zelk
