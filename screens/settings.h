// The settings screen's one piece of lasting state: whether the language grid is open.
#pragma once

namespace screens {

// The grid stays open when the screen is left with Escape and shows again on return.
bool languagePickerOpen();
void setLanguagePickerOpen(bool open);

// The volume as the settings screen shows it, in whole percent.
int volumePercent(double volume);

}  // namespace screens
