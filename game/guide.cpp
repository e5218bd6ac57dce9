// The guide's decisions: the order of its lines, their targets and their words by device.
#include "game/guide.h"

namespace guide {

namespace {

// A line's words: one text for every device, or its own for the keyboard and the pad where the
// line names an action.
struct Line {
  Target target;
  const char* mouse;
  const char* keys;  // null: the mouse's words
  const char* pad;
};

constexpr Line kLines[kTopicCount] = {
    {Target::Pair, "guide.lift.mouse", "guide.lift.keys", "guide.lift.pad"},
    {Target::Pair, "guide.sum", nullptr, nullptr},
    {Target::Stone, "guide.turn.mouse", "guide.turn.keys", "guide.turn.pad"},
    {Target::Clock, "guide.clock", nullptr, nullptr},
    {Target::Board, "guide.clear", nullptr, nullptr},
    {Target::Stone, "guide.weight", nullptr, nullptr},
    {Target::Stone, "guide.joker", nullptr, nullptr},
    {Target::Obstacle, "guide.obstacle", nullptr, nullptr},
    {Target::Obstacle, "guide.diamond", nullptr, nullptr},
    {Target::Stone, "guide.dynamite.mouse", "guide.dynamite.keys", "guide.dynamite.pad"},
    {Target::Stone, "guide.twin", nullptr, nullptr},
    {Target::Stone, "guide.chain", nullptr, nullptr},
    {Target::Stack, "guide.stack.mouse", "guide.stack.keys", "guide.stack.pad"},
};

}  // namespace

int nextTopic(bool enabled, unsigned seen, const Facts& facts) {
  if (!enabled || facts.demo || !facts.settled) return -1;
  // The intro comes first and whole: a special on level 1 waits until the basics are told.
  for (int t = 0; t < kTopicCount; ++t)
    if (facts.present[t] && !(seen & bit(static_cast<Topic>(t)))) return t;
  return -1;
}

Target targetOf(Topic t) { return kLines[t].target; }

const char* textKey(Topic t, Device d) {
  const Line& l = kLines[t];
  if (d == Device::Keys && l.keys) return l.keys;
  if (d == Device::Pad && l.pad) return l.pad;
  return l.mouse;
}

const char* hintKey(Device d) {
  switch (d) {
    case Device::Keys: return "guide.next.keys";
    case Device::Pad: return "guide.next.pad";
    case Device::Mouse: break;
  }
  return "guide.next.mouse";
}

Device deviceAfter(Device previous, bool pointerUsed, bool keys, bool keysFromPad) {
  if (keysFromPad) return Device::Pad;
  if (keys) return Device::Keys;
  if (pointerUsed) return Device::Mouse;
  return previous;
}

}  // namespace guide
