// Play update: vanishing stones and obstacles, effects, timers, fuses, matches, the clock, level end.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/ctx.h"
#include "game/events.h"
#include "game/game.h"
#include "game/sound.h"
#include "game/util.h"
#include "ui/motion.h"
#include "ui/stones.h"

namespace ui {

StoneRect stoneRect(const Game& game, const mi::Stone& stone) {
  int minRow = 0, minCol = 0;
  bool first = true;
  for (const mi::Cell& c : mi::orientedCells(stone)) {
    if (first || c.dr < minRow) minRow = c.dr;
    if (first || c.dc < minCol) minCol = c.dc;
    first = false;
  }
  return {game.boardX + (stone.col + minCol) * game.cell, game.boardY + (stone.row + minRow) * game.cell};
}

namespace {

// The level's pip colours, so a burst shows the colours of the stone it came from.
unsigned pipColor(int level, int value) {
  const int row = ((level - 1) / 2) % 5;
  return theme::kPipPalettes[row][std::clamp(value, 1, 6)];
}

void addOnce(std::vector<int>& ids, int id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// True the first time a stone or obstacle bursts, which is when its burst is heard.
bool firstBurst(std::vector<int>& heard, int id) {
  if (std::find(heard.begin(), heard.end(), id) != heard.end()) return false;
  heard.push_back(id);
  return true;
}

}  // namespace

void Game::addToken(double x, double y, const std::string& text, unsigned color, double duration) {
  FloatToken t;
  t.x = t.fromX = x;
  t.y = t.fromY = y;
  t.toX = 0.5 * viewW;
  t.toY = 0.65 * hudH;
  t.text = text;
  t.color = color;
  t.life = t.duration = duration;
  tokens.push_back(std::move(t));
}

void Game::spawnRandomDynamite() {
  if (board.stones.size() < 4) return;
  std::vector<mi::Stone*> candidates;
  for (const std::unique_ptr<mi::Stone>& s : board.stones)
    if (!s->dynamite && !s->fixed && !s->joker && !s->inStack && !mi::isAnimating(*s) && s->id != heldId)
      candidates.push_back(s.get());
  if (candidates.empty()) return;
  const std::size_t n = candidates.size();
  mi::Stone* s = candidates[static_cast<std::size_t>(std::floor(static_cast<double>(n) * frand(rng))) % n];
  s->dynamite = true;
  s->fuseLeft = s->fuseTotal = std::clamp(20 - 0.5 * level, 10.0, 20.0);
  sound::play(audio::Sfx::Fuse);
}

void Game::updatePlaying(Ctx& ctx) {
  if (paused || guideShowing()) return;
  // What the board shows is told before anything of it moves; what happens, before the clock.
  openGuideLine();
  if (guideShowing()) return;
  const double dt = ctx.dt;

  // Vanishing stones burst while their animation is young, then leave the board. A burst is
  // heard once, in the frame it begins, and bursts that begin in the same frame are heard as
  // one: their copies would start in phase and only add up past full scale. What no longer
  // vanishes is forgotten, so an id used again by a later level bursts aloud again.
  bool burstBegins = false;
  std::erase_if(burstHeard, [&](int id) { return !isDissolving(id); });
  std::erase_if(obstacleBurstHeard, [&](int id) {
    return std::none_of(board.obstacles.begin(), board.obstacles.end(),
                        [id](const mi::Obstacle& o) { return o.id == id && o.vanishTime > 0; });
  });
  for (std::size_t i = 0; i < dissolving.size();) {
    mi::Stone* s = board.byId(dissolving[i]);
    if (!s) {
      dissolving.erase(dissolving.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (s->vanishTime > 0.35) {
      const mi::CellList cells = mi::orientedCells(*s);
      const bool wide = cells.size() < 2 || cells[0].dr == cells[1].dr;
      const double w = wide ? 2 * cell : cell;
      const double h = wide ? cell : 2 * cell;
      const StoneRect r = stoneRect(*this, *s);
      const int a = s->pips.empty() ? 1 : s->pips[0];
      const int b = s->pips.size() > 1 ? s->pips[1] : a;
      particles.spawnExplosion(r.left + w / 2, r.top + h / 2, w, h,
                               {pipColor(level, a), pipColor(level, b), 0xf5f0e1, 0x8b7355, 0xf5f0e1}, 50);
      burstBegins |= firstBurst(burstHeard, s->id);
    }
    s->vanishTime -= dt;
    if (s->vanishTime <= 0) {
      board.removeStone(s);
      dissolving.erase(dissolving.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }

  std::vector<int> brokenObstacles;
  for (mi::Obstacle& o : board.obstacles) {
    if (o.diamond && o.vanishTime <= 0) o.angle += 3 * dt;
    if (o.vanishTime > 0.45) {
      const double x = (o.col + 0.5) * cell + boardX;
      const double y = (o.row + 0.5) * cell + boardY;
      if (o.diamond)
        particles.spawnExplosion(x, y, 1.5 * cell, 1.5 * cell,
                                 {0x00e5ff, 0xe040fb, 0xffd700, 0xffffff, 0x76ff03, 0x448aff}, 80);
      else
        particles.spawnExplosion(x, y, cell, cell,
                                 {0x37474f, 0x546e7a, o.multiplierDelta > 0 ? 0x76ff03u : 0xff1744u, 0xffd700},
                                 35);
      const bool first = firstBurst(obstacleBurstHeard, o.id);
      burstBegins |= first;
      // The debris is green for a rock that raises the multiplier and red for one that lowers it;
      // the sign says it to a player who cannot tell the two apart. Assisted play, which scores
      // nothing, shows no texts, as with its points.
      if (first && !o.diamond && o.multiplierDelta != 0 && !board.assisted) {
        char text[16];
        std::snprintf(text, sizeof text, "\u00d7%+d", o.multiplierDelta);
        addToken(x, y, text, o.multiplierDelta > 0 ? 0x76ff03u : 0xff5252u, 1.0);
      }
    }
    if (o.vanishTime > 0) {
      o.vanishTime -= dt;
      if (o.vanishTime <= 0) brokenObstacles.push_back(o.id);
    }
  }
  for (int id : brokenObstacles) board.removeObstacle(id);
  if (burstBegins) sound::play(audio::Sfx::Burst);

  particles.update(dt);

  if (hintTime > 0) {
    hintTime -= dt;
    if (hintTime <= 0) hintIdA = hintIdB = -1;
  }

  for (std::size_t i = 0; i < tokens.size();) {
    FloatToken& t = tokens[i];
    t.life -= dt;
    if (t.life <= 0) {
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const double p = 1 - t.life / t.duration;
    const double e = p * p * (3 - 2 * p);
    t.x = t.fromX + (t.toX - t.fromX) * e;
    t.y = t.fromY + (t.toY - t.fromY) * e;
    ++i;
  }

  std::vector<int> exploded;
  // Under reduced motion the flight in keeps its path and its order, in a shorter time.
  const double flight = dt / ui::motionShare();
  bool landed = false;  // a stone of the level's flight in came down this frame
  for (const std::unique_ptr<mi::Stone>& sp : board.stones) {
    mi::Stone& s = *sp;
    s.rotateTime = std::max(0.0, s.rotateTime - dt);
    s.denyTime = std::max(0.0, s.denyTime - dt);
    if (s.dropDelay > 0) {
      s.dropDelay -= flight;
    } else if (s.dropTime > 0) {
      s.dropTime -= 2.5 * flight;
      if (s.dropTime <= 0) {
        s.dropTime = 0;
        landed = true;
        const StoneRect r = stoneRect(*this, s);
        particles.spawnSand(r.left + cell, r.top + 0.8 * cell, cell, 0.3 * cell, {0x8b7355, 0xa0906a, 0xc0b080}, 8);
        sound::play(audio::Sfx::Drop);
      }
    }
    // Fuses stand still while the solver plays: it cannot reach for water.
    if (s.dynamite && s.fuseLeft > 0 && s.dropTime <= 0 && s.dropDelay <= 0 && !autoActive) {
      const double f = s.fuseLeft;
      s.fuseLeft = f - dt;
      // A hiss every two seconds, over the frames of its first tenth of a second.
      if (static_cast<long long>(std::floor(10 * f)) % 20 == 0) sound::play(audio::Sfx::Fuse);
      if (s.fuseLeft <= 0) {
        s.fuseLeft = 0;
        s.vanishTime = 0.6;
        const StoneRect r = stoneRect(*this, s);
        particles.spawnDynamite(r.left + cell, r.top + 0.5 * cell, cell,
                                {0xf5f0e1, 0xe8e0d0, 0x8b7355, 0xcc3300, 0xdd3311});
        sound::play(audio::Sfx::Explosion);
        board.score = std::max(0, board.score - 200);
        exploded.push_back(s.id);
      }
    }
  }
  for (int id : exploded) addOnce(dissolving, id);
  if (landed && std::none_of(board.stones.begin(), board.stones.end(), [](const std::unique_ptr<mi::Stone>& s) {
        return s->dropDelay > 0 || s->dropTime > 0;
      }))
    Event("landed").add("level", level);
  if (counting()) tally.stonesExploded += static_cast<int>(exploded.size());

  if (level >= 3 && !autoActive) {
    dynamiteTimer -= dt;
    if (dynamiteTimer <= 0) {
      spawnRandomDynamite();
      const double lo = std::clamp(15 - 0.5 * level, 8.0, 15.0);
      const double hi = std::clamp(30 - 0.5 * level, 15.0, 30.0);
      dynamiteTimer = lo + (hi - lo) * frand(rng);
    }
  }

  if (movePending && !board.hasAnyAnimating()) {
    movePending = false;
    const int diamonds = liveDiamonds(), fuses = burningFuses();
    const mi::MatchResult m = board.checkAndRemoveMatches(rng);
    countMatch(m, diamonds - liveDiamonds(), fuses - burningFuses());
    noteMatchForGuide(m);
    if (!m.vanishedIds.empty()) {
      sound::play(audio::Sfx::Match);
      for (int id : m.vanishedIds) addOnce(dissolving, id);
      double rowSum = 0, colSum = 0;
      int n = 0;
      for (int id : m.vanishedIds) {
        if (const mi::Stone* s = board.byId(id)) {
          rowSum += s->row;
          colSum += s->col;
          ++n;
        }
      }
      if (n > 0 && !board.assisted) {
        char text[48];
        if (m.factor > 1)
          std::snprintf(text, sizeof text, "+%d \u00d7%d!", m.points, m.factor);
        else
          std::snprintf(text, sizeof text, "+%d", m.points);
        addToken(boardX + colSum / n * cell + cell / 2, boardY + rowSum / n * cell, text, 0xffd700, 0.8);
      }
    }
  }

  openGuideLine();
  if (guideShowing()) return;

  // A stone still waiting for or in its fly-in counts as animating, so the clock waits for it too.
  const bool settled = !board.hasAnyAnimating() && dissolving.empty();
  if (timeLeft > 0 && !autoActive && settled) {
    timeLeft -= dt;
    // What the clock really ran: the last frame's step goes only down to zero.
    if (counting()) tally.seconds += dt + std::min(timeLeft, 0.0);
    const int s = static_cast<int>(timeLeft);
    if (s >= 0 && s <= 14 && s != lastTickSecond) {
      lastTickSecond = s;
      sound::play(audio::Sfx::Tick);
    }
    if (timeLeft <= 0) {
      timeLeft = 0;
      endLevelLost(true);
      return;
    }
  }

  if (undoGrace > 0) undoGrace -= dt;

  const bool holding = heldId >= 0 && board.byId(heldId) != nullptr;
  if (dissolving.empty() && particles.items.empty() && !holding && !board.hasAnyAnimating()) {
    if (board.isCleared()) {
      endLevelWon();
    } else if (undoGrace <= 0 && board.isStuck()) {
      std::vector<mi::Stone*> dominoes;
      for (const std::unique_ptr<mi::Stone>& s : board.stones)
        if (s->shape == mi::Domino) dominoes.push_back(s.get());
      if (dominoes.size() == 1 && dominoes[0]->joker) {
        mi::Stone* joker = dominoes[0];
        board.score += 500;
        if (counting()) {
          tally.pointsWon = store::addCapped(tally.pointsWon, 500);
          ++tally.jokersUsed;
        }
        joker->vanishTime = 1.0;
        addOnce(dissolving, joker->id);
        const StoneRect r = stoneRect(*this, *joker);
        addToken(r.left + cell, r.top, "JOKER +500!", 0xffd700, 2.0);
        sound::play(audio::Sfx::Fanfare);
      } else if (!autoActive) {
        endLevelLost(false);
      } else if (dominoes.size() > 2) {
        const int score = board.score;
        const bool assisted = board.assisted;  // bought (or the demonstration), not the free solver
        startLevel(level);
        board.score = score;
        autoActive = autoPaid = true;
        board.assisted = assisted || attract;
      } else {
        // The solver must not hang on a lone pair it cannot match: take them off by force.
        for (mi::Stone* s : dominoes) {
          s->vanishTime = 0.4;
          addOnce(dissolving, s->id);
        }
      }
    }
  }

  if (autoActive && screen == Playing && !board.hasAnyAnimating() && dissolving.empty() && !holding) {
    autoTimer -= dt;
    if (autoTimer <= 0) {
      autoTimer = 0.15;
      autoSolveStep();
    }
  }
}

}  // namespace ui
