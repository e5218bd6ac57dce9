// The ground of a level: its background colour and the decoration scattered over it.
#pragma once

namespace ui {

// Paints the decoration of the level ahead, off the frame; true once it is painted. top is where
// the play area starts: the band above it stays plain.
bool prepareDecoration(int level, double W, double H, double top);
// The background colour and the decoration over the whole window of W × H, u the unit, T the top
// of the play area.
void drawGround(int level, double W, double H, double u, double T);

}  // namespace ui
