// The guide's decisions: which line shows when, what it points at, and its words for the
// player's device. Pure: no drawing, no files; the controller asks and keeps the state.
#pragma once

namespace guide {

// One line of the guide. The first five teach level 1 in this order before its clock starts;
// the rest each show once, at the first moment their special is on the board or happens.
// The numbers are the bits of the stored record: append, never reorder.
enum Topic : int {
  Lift = 0,
  Sum,
  Turn,
  Clock,
  Clear,
  Weight,
  Joker,
  Obstacle,
  Diamond,
  Dynamite,
  Twin,
  Chain,
  Stack,
  kTopicCount,
};
constexpr int kIntroCount = Clear + 1;
constexpr unsigned kIntroBits = (1u << kIntroCount) - 1;
constexpr unsigned kAllBits = (1u << kTopicCount) - 1;

constexpr unsigned bit(Topic t) { return 1u << t; }

// What a line points at, for the drawing to find on the screen.
enum class Target { Stone, Pair, Cell, Clock, Board, Obstacle, Stack };

// The player's last way of playing: the lines name its keys, buttons or the mouse.
enum class Device { Mouse, Keys, Pad };

// What the level shows or did this frame, as far as the guide cares.
struct Facts {
  bool demo = false;     // the demonstration plays: the guide never shows
  bool settled = false;  // every stone has landed: a line must point at something in place
  bool present[kTopicCount] = {};
};

// The line to show now, or -1. intro: the intro of this level is due (it starts before the clock).
int nextTopic(bool enabled, unsigned seen, const Facts& facts);

Target targetOf(Topic t);
// The catalogue key of the line for this device.
const char* textKey(Topic t, Device d);
// The key of the closing hint ("click or any key: next · Esc: skip") for this device.
const char* hintKey(Device d);

// The device this frame's input says the player uses, or the previous one when there was none.
Device deviceAfter(Device previous, bool pointerUsed, bool keys, bool keysFromPad);

}  // namespace guide
