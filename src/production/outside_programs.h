// Starting a program outside Zelk7 (the internet time client, the USB cable driver set-up): by
// its absolute path from the settings (production_settings.h), as a process of its own that is
// not waited for, never through a shell and never looked up by a bare name.
#pragma once

#include <QString>
#include <QStringList>

namespace zelk {

// True when it started. False, with the reason in *why, for a path that is not absolute, a
// file that is not there or not executable, or a start that failed.
bool start_outside_program(const QString& path, const QStringList& arguments, QString* why);

// The General Toolbox's two buttons; a program that cannot start is told in a warning box
// titled "General Toolbox".
void set_computer_clock_from_internet();
void install_usb_cable_driver();

} // namespace zelk
