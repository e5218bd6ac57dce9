// The guide's record in the data folder: whether it is on and which of its lines the player has
// seen, so that each line shows once per player, across runs.
#pragma once

namespace store {

struct GuideRecord {
  bool enabled = true;
  unsigned seen = 0;  // one bit a line, by game/guide's topic number

  bool operator==(const GuideRecord&) const = default;
};

// Bits above this are no line the game knows: a file holding them is read without them.
constexpr unsigned kGuideSeenMask = (1u << 16) - 1;

// The stored record; a missing file gives the defaults, a damaged one the defaults and one
// [store] line.
GuideRecord loadGuide();
// Flushed like progress: a line seen must stay seen after a crash.
void saveGuide(const GuideRecord& record);

}  // namespace store
