// The desktop's accessibility settings, read live: the settings portal, GSettings, kdeglobals.
#pragma once

#include "desktop/decision.h"
#include "store/storage.h"

namespace desktop {

// Starts asking, without waiting for any answer: the session bus's settings portal first, then
// GNOME's GSettings and KDE's kdeglobals for what it lacks. Once, before the first follow.
void start();

// Once a frame: runs what the bus and GSettings have delivered, without waiting, and installs the
// appearance these settings and the desktop's answer make. True when it changed.
bool follow(const store::Settings& settings);

// The desktop's answer as read so far.
Answer answer();

}  // namespace desktop
