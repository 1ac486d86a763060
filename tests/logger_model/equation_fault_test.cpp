/*
 * Tests what happens when an equation fails while data is processed. eqerror() asks through the
 * installed dialogs: Ok returns and leaves the tables alone, while Cancel removes the pair being
 * filled, releases the port flag and throws AbandonAction.
 */
#include "app/abandon.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "logger_model/equation_fault.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class EquationFaultTest : public test::ModelTest {};

// Stands in for the user: gives the answer fixed at construction and keeps the texts it was shown.
class AnsweringDialogs final : public Dialogs {
  public:
    explicit AnsweringDialogs(Answer answer) : answer_(answer) {}
    Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon, Buttons) override {
        asked = text;
        this->title = title;
        return answer_;
    }
    QByteArray asked, title;

  private:
    Answer answer_;
};

TEST_F(EquationFaultTest, EquationFaultDialog) {
    set({{"filename", "kept"}});
    append_pair();
    set({{"filename", "being filled"}});

    AnsweringDialogs ok(Answer::Ok);
    app_.set_dialogs(&ok);
    eqerror(2, 7, "Division by zero", master_, submaster_);
    EXPECT_EQ(ok.asked, "Fault in Second Equation. Output Channel 7 Division by zero\r\r"
                        "OK to continue processing data\r\rCancel to stop processing data");
    EXPECT_EQ(ok.title, "Data Error during Processing");
    EXPECT_EQ(master_.reccount(), 2);

    AnsweringDialogs cancel(Answer::Cancel);
    app_.set_dialogs(&cancel);
    // Set beforehand so that the release on Cancel can be seen.
    publics().comm_port_in_use = true;
    EXPECT_THROW(eqerror(1, 7, "Division by zero", master_, submaster_), AbandonAction);
    EXPECT_EQ(master_.reccount(), 1);
    EXPECT_EQ(submaster_.reccount(), 1);
    master_.go(1);
    EXPECT_EQ(master_.get("filename").text(), "kept");
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_TRUE(display_.last_status().endsWith("Process Stoped"));
    // The dialogs are local to this test, so the application must let go of them before they are
    // destroyed.
    app_.set_dialogs(nullptr);
}

} // namespace
} // namespace zelk
