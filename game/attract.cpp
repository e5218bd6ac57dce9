// Demonstration mode: an idle menu shows the highscores, the trophies, then lets the solver play.
#include <cmath>

#include "ui/ctx.h"
#include "game/events.h"
#include "game/game.h"
#include "game/log.h"
#include "game/sound.h"
#include "game/util.h"

namespace ui {

namespace {

constexpr double kIdleBeforeShow = 15;
constexpr double kHighscoresTime = 15;
constexpr double kTrophiesTime = 10;
constexpr double kPlayTime = 60;
constexpr int kShowLevels[7] = {3, 5, 8, 10, 15, 20, 30};

}  // namespace

// Runs once a frame from update(). Sections go 0, 2, 1, not in numeric order, and screen stays
// Ready until startLevel.
void Game::updateAttract(Ctx& ctx) {
  const double dt = ctx.dt;
  if (!attract) {
    // Idle time grows only on the menu; finishFrame zeroes it on pointer use or a key.
    if (screen != Ready) return;
    idleTime += dt;
    if (idleTime < kIdleBeforeShow) return;
    attract = true;
    attractSection = 0;
    sectionTime = dt;
    Event("demo").add("section", "highscores");
  } else {
    sectionTime += dt;
  }

  switch (attractSection) {
    case 0:
      if (sectionTime >= kHighscoresTime) {
        attractSection = 2;
        sectionTime = 0;
        dbg("Vorfuehrung: Abschnitt %d", 2);
        Event("demo").add("section", "trophies");
      }
      break;
    case 2:
      if (sectionTime >= kTrophiesTime) {
        autoActive = true;
        attractSection = 1;
        sectionTime = 0;
        // Must be taken before startLevel, as both ways out of section 1 put this value back.
        pointsBeforeShow = board.score;
        // The remainder keeps the index in 0 to 6: a draw of 0.5 gives floor(3.5) = 3, level 10,
        // and a draw of exactly 1 would wrap to 0.
        const int pick = static_cast<int>(std::floor(7 * frand(rng))) % 7;
        startLevel(kShowLevels[pick]);
        autoActive = true;
        board.assisted = true;
        dbg("Vorfuehrung: Abschnitt %d", 1);
        Event("demo").add("section", "level").add("level", level);
      }
      break;
    case 1: {
      const bool cleared = board.isCleared();
      if (sectionTime >= kPlayTime || cleared) {
        dbg("Vorfuehrung zu Ende (%.1fs, geraeumt=%d)", sectionTime, cleared ? 1 : 0);
        Event("demo").add("section", "end").add("cleared", cleared);
        // What the solver's level paid (a joker's bonus) was nobody's to keep.
        board.score = pointsBeforeShow;
        // Also clears attract and idleTime, so the next demonstration needs a full idle wait
        // again.
        backToMenu();
      }
      break;
    }
    default: break;
  }
}

void Game::leaveAttract() {
  // On Escape during the solver's level handleKeys calls this first and finishFrame again in the
  // same frame; the second call stops here.
  if (!attract) return;
  dbg("Vorfuehrung abgebrochen (Eingabe)");
  Event("demo").add("section", "interrupted");
  // Only section 1 has set pointsBeforeShow; in the others it may be left from an earlier
  // demonstration.
  if (attractSection == 1) board.score = pointsBeforeShow;
  board.assisted = false;
  attract = false;
  autoActive = false;
  idleTime = 0;
  screen = Ready;
  sound::startMusic(1);
}

}  // namespace ui
