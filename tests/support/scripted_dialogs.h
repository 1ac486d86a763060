// Message boxes answered by a script, for tests of logic that asks the user.
#pragma once

#include "app/dialogs.h"

#include <QByteArray>
#include <QByteArrayList>

#include <deque>
#include <vector>

namespace zelk::test {

// Answers each box with the next scripted answer, else with its first button.
class ScriptedDialogs final : public Dialogs {
  public:
    struct Box {
        QByteArray text, title;
        MessageIcon icon;
        Buttons buttons;
    };
    Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon icon,
               Buttons buttons) override {
        boxes.push_back({text, title, icon, buttons});
        asked << title + ": " + text;
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    WindowFacts window_facts() const override { return facts; }

    QByteArrayList titles() const {
        QByteArrayList t;
        for (const Box& b : boxes)
            t << b.title;
        return t;
    }

    std::deque<Answer> answers;
    std::vector<Box> boxes;
    QByteArrayList asked; // "title: text" of every box, in order
    WindowFacts facts{"zelk_main", "acquire", "768 by 1024", ""};
};

} // namespace zelk::test
