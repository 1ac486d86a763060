// The recipes the dispatcher runs by the names in `taskdef`: each chains a check of the task's
// delivery settings, a connection step, a download or real-time read, an output step, a
// delivery step and a disconnection step; under the step convention the steps after a failure
// do nothing. Also the audio readout's playlist and the building blocks the recipes share.
#pragma once

#include "tasks/task_engine.h"

#include <QByteArray>
#include <QTime>

#include <map>

namespace zelk {

inline constexpr char kAudioPlaylistFile[] = "vuzeve.asx";

// Every recipe by name, `unknown` included.
std::map<QByteArray, Recipe> task_recipe_book();

// After a download: the `active` flag moves from the active registry record to the last one
// (the copy the download's save appended) and the toolbar's dataset list is refreshed. Runs
// whatever the status.
void make_newest_record_active();
// Whether the alias `active` names an open table.
bool active_table_present();

// The hour and quarter clips of the playlist at `t`; from minute 52 on the next hour's full
// hour.
struct AudioClips {
    QByteArray hour, quarter;
};
AudioClips audio_clips(const QTime& t);
// The ASX 3.0 playlist of the clips (lines ended by CR LF).
QByteArray audio_playlist(const AudioClips& clips);

} // namespace zelk
