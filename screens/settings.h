// The settings screen's one piece of lasting state, whether the language grid is open, and its layout.
#pragma once

#include "ui/rect.h"

namespace screens {

// The grid stays open when the screen is left with Escape and shows again on return.
bool languagePickerOpen();
void setLanguagePickerOpen(bool open);

// The rows of motion and contrast, each of three choices, below the language box: where choice
// option of row lies in a window of W × H.
constexpr int kChoiceRows = 2;
constexpr int kChoiceOptions = 3;
ui::Rect choiceRect(double W, double H, int row, int option);

// The volume as the settings screen shows it, in whole percent.
int volumePercent(double volume);

}  // namespace screens
