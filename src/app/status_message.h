// The one way every part of the program reports progress.
#pragma once

#include <QByteArray>

namespace zelk {

// Writes `text` on the status bar after the link status ("  " + sys_status + "  " + text, or
// "  Task List >>> " + tasklistname + "  " + text while a task list runs), switches
// messagetimer on, shows or removes the wait window as waitwindowmesg asks ("Clear" in any
// letter case removes it; an unchanged text is not shown again), and appends
// sys_status + "  " + text to table statuslog while the public switch statuslog is on.
// Never fails and does not let events run; always returns true, so it can sit in expressions.
bool message_display(const QByteArray& text);

// message_display without a text: messagetimer on and the wait window as asked, the status
// line left as it is, so the last outcome ("Save Successful") stays until the next message.
void keep_status_message();

// The status text that messagetimer puts back when it ticks.
QByteArray idle_status_text();

} // namespace zelk
