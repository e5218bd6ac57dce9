// The controller's side of the guide: what the level shows for it, the line that opens, and the
// player's answer to it.
#include <algorithm>

#include "core/board.h"
#include "core/stone.h"
#include "game/game.h"
#include "ui/ctx.h"

namespace ui {

namespace {

bool movable(const mi::Stone& s) { return !s.fixed && !s.inStack && s.vanishTime <= 0; }

// Two stones where a half equals the other's total: the sum line's example. Either may be
// -1 when the board holds no such pair.
std::pair<int, int> sumPair(const mi::Board& board) {
  for (const std::unique_ptr<mi::Stone>& a : board.stones) {
    if (!movable(*a)) continue;
    for (const std::unique_ptr<mi::Stone>& b : board.stones) {
      if (a == b || !movable(*b) || a->joker || b->joker) continue;
      const int total = mi::pipSum(*b);
      if (std::find(a->pips.begin(), a->pips.end(), total) != a->pips.end()) return {a->id, b->id};
    }
  }
  return {-1, -1};
}

template <class Pred>
int firstStone(const mi::Board& board, Pred pred) {
  for (const std::unique_ptr<mi::Stone>& s : board.stones)
    if (!s->inStack && s->vanishTime <= 0 && pred(*s)) return s->id;
  return -1;
}

int firstObstacle(const mi::Board& board, bool diamond) {
  for (const mi::Obstacle& o : board.obstacles)
    if (o.diamond == diamond && o.vanishTime <= 0) return o.id;
  return -1;
}

}  // namespace

void Game::openGuideLine() {
  if (guideShowing()) return;
  guide::Facts facts;
  facts.demo = attract;
  facts.settled = std::none_of(board.stones.begin(), board.stones.end(),
                               [](const std::unique_ptr<mi::Stone>& s) { return s->dropDelay > 0 || s->dropTime > 0; });
  int target[guide::kTopicCount];
  std::fill(target, target + guide::kTopicCount, -1);
  if (guideIntroDue)
    for (int t = 0; t < guide::kIntroCount; ++t) facts.present[t] = true;
  target[guide::Turn] = firstStone(board, movable);
  target[guide::Weight] = firstStone(board, [](const mi::Stone& s) { return s.fixed; });
  target[guide::Joker] = firstStone(board, [](const mi::Stone& s) { return s.joker; });
  target[guide::Dynamite] = firstStone(board, [](const mi::Stone& s) { return s.dynamite && s.fuseLeft > 0; });
  target[guide::Obstacle] = firstObstacle(board, false);
  target[guide::Diamond] = firstObstacle(board, true);
  for (guide::Topic t : {guide::Weight, guide::Joker, guide::Dynamite, guide::Obstacle, guide::Diamond})
    facts.present[t] = target[t] >= 0;
  facts.present[guide::Twin] = guideTwinNow;
  facts.present[guide::Chain] = guideChainNow;
  facts.present[guide::Stack] = !board.stack.empty();
  guideTwinNow = guideChainNow = false;

  const int t = guide::nextTopic(guideRecord.enabled, guideRecord.seen, facts);
  if (t < 0) return;
  guideTopic = t;
  guideTargetA = target[t];
  guideTargetB = -1;
  if (t == guide::Lift) {
    findHintPair(&guideTargetA, &guideTargetB);
  } else if (t == guide::Sum) {
    // Without such a pair on the board the line rings nothing rather than a pair it does not name.
    std::tie(guideTargetA, guideTargetB) = sumPair(board);
  } else if (t == guide::Twin || t == guide::Chain) {
    guideTargetA = t == guide::Twin ? guideTwinId : guideChainId;
  }
  // What the hand held goes back: the level stands still under the line.
  if (heldId >= 0) returnHeldStone();
}

void Game::noteMatchForGuide(const mi::MatchResult& m) {
  if (m.twinnedId >= 0) {
    guideTwinNow = true;
    guideTwinId = m.twinnedId;
  }
  if (m.chainedId >= 0) {
    guideChainNow = true;
    guideChainId = m.chainedId;
  }
}

void Game::dismissGuideLine() {
  if (!guideShowing()) return;
  guideRecord.seen |= guide::bit(static_cast<guide::Topic>(guideTopic));
  if (guideTopic == guide::Clear) guideIntroDue = false;
  guideTopic = -1;
  store::saveGuide(guideRecord);
}

void Game::skipGuide() {
  guideRecord.seen = guide::kAllBits;
  guideTopic = -1;
  guideIntroDue = false;
  store::saveGuide(guideRecord);
}

void Game::showGuideAgain() {
  guideRecord.seen = 0;
  guideRecord.enabled = true;
  store::saveGuide(guideRecord);
}

void Game::setGuideEnabled(bool on) {
  guideRecord.enabled = on;
  if (!on) guideTopic = -1;
  store::saveGuide(guideRecord);
}

void Game::handleGuideInput(Ctx& ctx) {
  const bool key = !ctx.in.keys.empty();
  // The keys were the line's: no focus stop and no button acts on them this frame.
  ctx.in.keys.clear();
  if (ctx.in.pressed) ctx.ownPress();
  if (key || ctx.in.released) {
    ctx.clickTaken = true;
    dismissGuideLine();
  }
}

}  // namespace ui
