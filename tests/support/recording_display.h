// A StatusDisplay that keeps what it was asked to show, for checks in tests.
#pragma once

#include <functional>

#include "app/status_display.h"

#include <QByteArray>
#include <QByteArrayList>

namespace zelk::test {

class RecordingDisplay final : public StatusDisplay {
  public:
    struct Box {
        QByteArray text, title;
        MessageIcon icon;
    };

    void set_status_text(const QByteArray& text) override {
        status_texts << text;
        if (on_status) on_status(text);
    }
    void set_status_bar_visible(bool visible) override { status_bar_visible = visible; }
    void show_wait_window(const QByteArray& text, qint64 row, qint64 column) override {
        wait_windows << text;
        wait_open = true;
        wait_row = row;
        wait_column = column;
    }
    void clear_wait_window() override {
        ++wait_clears;
        wait_open = false;
    }
    void offer_wait_cancel(std::function<void()> on_cancel) override {
        wait_cancel = std::move(on_cancel);
        if (wait_cancel) ++wait_cancel_offers;
    }
    void start_message_timer() override {
        ++message_timer_starts;
        if (on_message_timer) on_message_timer();
    }
    void start_timer1() override { ++timer1_starts; }
    void message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) override {
        boxes.push_back({text, title, icon});
        if (on_box) on_box();
    }
    std::function<void()> on_box; // told after each box, while the code that raised it waits
    std::function<void(const QByteArray&)> on_status; // told each status text as it is shown
    std::function<void()> on_message_timer;           // told each start of messagetimer

    QByteArray last_status() const { return status_texts.isEmpty() ? "" : status_texts.last(); }

    QByteArrayList status_texts;
    bool status_bar_visible = true;
    QByteArrayList wait_windows;
    bool wait_open = false;
    qint64 wait_row = 0, wait_column = 0;
    int wait_clears = 0;
    std::function<void()> wait_cancel; // the wait window's Cancel while one is offered
    int wait_cancel_offers = 0;
    int message_timer_starts = 0;
    int timer1_starts = 0;
    std::vector<Box> boxes;
};

} // namespace zelk::test
