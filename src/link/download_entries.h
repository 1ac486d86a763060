// The logger commands and download steps the toolbar and the options window reach by name
// (shell/openers.h). The command runner's argument is a command name from a fixed list, never
// a text to evaluate.
#pragma once

#include <QByteArray>

namespace zelk {

// Registers "command", "FirstSampleNumber", "PagesToDownload", "downloadgetblocks",
// "processdata", "TrimIfLooping" and "updatelive". A "processdata" after a failed
// "downloadgetblocks" decodes nothing and fails, so no sample of a broken download is invented.
void install_download_entries();

// The logger command of a call text such as "CommandGetConfig()"; false for any other text.
bool run_named_command(const QByteArray& text, const QByteArray& commandmessage);

} // namespace zelk
