// The game controller: construction, the per-frame update, keyboard, board geometry, queries.
#include "game/game.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/ctx.h"
#include "core/generator.h"
#include "ui/focus.h"
#include "game/events.h"
#include "game/log.h"
#include "game/sound.h"

namespace ui {

namespace {

// The screens' names in the event stream, in the order of Game::Screen.
constexpr const char* kScreenNames[] = {"menu", "playing", "won", "gameover", "highscores",
                                        "help", "trophies", "settings", "statistics"};
static_assert(std::size(kScreenNames) == Game::Statistics + 1, "a name for every screen");

}  // namespace

Game* Game::instance() {
  // Only the program's own controller continues a saved level; the tests' controllers start fresh.
  static Game* game = [] {
    static Game g;
    g.resumePending = true;
    return &g;
  }();
  return game;
}

Game::Game() {
  board.resize(6, 5);
  std::random_device device("default");
  rng.seed(device());
  settings = store::loadSettings();
  store::ensureDataDirs();
  stats = store::loadStats();
}

// [SECTION] Layout and board geometry

void Game::layout(const Ctx& ctx) {
  const bool resized = ctx.width != viewW || ctx.height != viewH;
  viewW = ctx.width;
  viewH = ctx.height;
  unit = std::min(viewW, viewH) / 160;
  hudH = 20 * unit;
  // Only a new size lays the board out again, so a scrolled board keeps its scroll.
  if (resized) recomputeBoardGeometry();
}

double Game::boardTop() const { return 32 * unit + hudH; }

namespace {

// A board wider or taller than the view stays within reach of its edges.
void clampPlace(double viewW, double viewH, double unit, double top, Game::BoardPlace& p) {
  if (viewW >= p.w)
    p.x = (viewW - p.w) / 2;
  else
    p.x = std::clamp(p.x, viewW - p.w - 2 * unit, 2 * unit);
  if (p.scrolls) {
    // A board only a little taller than the available height has its lowest position below
    // top (the bottom margin is 4 units, the layout's 8); the lowest position then wins.
    const double lowest = viewH - 4 * unit - p.h;
    p.y = lowest > top ? lowest : std::clamp(p.y, lowest, top);
  }
}

}  // namespace

Game::BoardPlace Game::placeFor(int rows, int cols) const {
  BoardPlace p;
  if (viewW <= 0 || viewH <= 0) return p;
  const double m = std::min(viewW, viewH);
  const double top = boardTop();
  const double avail = viewH - top - 8 * unit;
  const double fit = std::min(avail / std::max(rows, 1), viewW / std::max(cols, 1));
  p.cell = fit < 0.06 * m ? 0.06 * m : std::min(fit, 0.2 * m);
  p.w = cols * p.cell;
  p.h = rows * p.cell;
  p.x = (viewW - p.w) / 2;
  p.scrolls = p.h > avail;
  p.y = p.scrolls ? top : top + (avail - p.h) / 2;
  clampPlace(viewW, viewH, unit, top, p);
  return p;
}

std::pair<int, int> Game::boardSizeFor(int level) const {
  return mi::boardSizeFor(viewW, viewH, 0.06 * std::min(viewW, viewH), mi::stonesForLevel(level));
}

void Game::recomputeBoardGeometry() {
  if (viewW <= 0 || viewH <= 0) return;
  const BoardPlace p = placeFor(board.rows, board.cols);
  cell = p.cell;
  boardW = p.w;
  boardH = p.h;
  boardX = p.x;
  boardY = p.y;
  boardScrolls = p.scrolls;
}

void Game::clampScroll() {
  BoardPlace p{boardX, boardY, boardW, boardH, cell, boardScrolls};
  clampPlace(viewW, viewH, unit, boardTop(), p);
  boardX = p.x;
  boardY = p.y;
}

std::pair<int, int> Game::screenToGrid(double x, double y) const {
  return {static_cast<int>(std::floor((y - boardY + cell / 2) / cell)),
          static_cast<int>(std::floor((x - boardX + cell / 2) / cell))};
}

std::pair<int, int> Game::cellUnder(double x, double y) const {
  if (cell <= 0) return {-1, -1};
  return {static_cast<int>(std::floor((y - boardY) / cell)), static_cast<int>(std::floor((x - boardX) / cell))};
}

// [SECTION] Per-frame update

void Game::update(Ctx& ctx) {
  // A demonstration is only looked at: the click or key that ends it does nothing else, on the
  // page it ends nor on the menu that follows, down to the release of that click.
  const bool showing = attract;
  demoAtFrameStart = showing;
  ctx.trackPress();
  if (releaseOwed) {
    if (ctx.in.released || !ctx.in.mouseDown) releaseOwed = false;  // up, or lost outside
    if (ctx.in.released) ctx.clickTaken = true;
  }
  if (showing) ctx.clickTaken = true;
  // The keys that end a demonstration do nothing else, neither do they move a focus.
  focusBegin(ctx, !showing);
  boardFocused = false;
  layout(ctx);
  if (resumePending) {
    // On the first frame, when the window's size is known to lay the saved board out.
    resumePending = false;
    resumeSavedLevel();
  }
  backdrop.init(ctx.width, ctx.height, std::min(ctx.width, ctx.height) / 160);
  backdrop.update(ctx.dt);
  handleKeys(ctx);
  updateAttract(ctx);

  static double lastReport = 0;
  if (ctx.time - lastReport >= 5.0) {
    lastReport = ctx.time;
    dbg("Bildschirm %d, Vorfuehrung %d/%d, Leerlauf %.1fs, Abschnittszeit %.1fs", static_cast<int>(screen),
        attract ? 1 : 0, attractSection, idleTime, sectionTime);
    Event("report").add("screen", kScreenNames[screen]).add("demo", attract).add("idle", idleTime);
  }

  if (screen == Won) {
    // The fireworks only say how many rockets burst; the sound is the controller's to make.
    for (int bursts = fireworks.update(ctx.dt, ctx.width, ctx.height); bursts > 0; --bursts)
      sound::play(audio::Sfx::Burst);
  }
  if (screen == Playing) {
    if (!paused && !attract) {
      handleBoardKeys(ctx);
      handlePlayingInput(ctx);
    }
    updatePlaying(ctx);
  }
}

void Game::finishFrame(Ctx& ctx) {
  const bool showing = demoAtFrameStart;
  const bool anyKey = !ctx.in.keys.empty();
  // The interrupted frame has been drawn already; the menu shows from the next one.
  if (showing && (ctx.in.pressed || anyKey)) {
    leaveAttract();
    if (ctx.in.pressed && (ctx.in.mouseDown || !ctx.in.released)) releaseOwed = true;
  }
  // Someone reading the menu moves the pointer now and then: that counts as much as a key.
  if (screen == Ready && (ctx.in.pointerUsed() || anyKey)) idleTime = 0;
  // A new screen, the pause coming or going, or the demonstration: the focus starts over at the
  // first stop (the menu's NEW GAME, the level's board, the pause's way back into play).
  const int layer = static_cast<int>(screen) * 4 + (paused ? 2 : 0) + (attract ? 1 : 0);
  if (layer != focusLayer) {
    focusLayer = layer;
    ctx.focus.resetTo(0);
  }
  focusEnd(ctx);
  ctx.endPress();
  saveSettledLevel();
  // Once the frame has settled where it shows: a screen passed through within it is not news.
  if (screen != streamedScreen) {
    streamedScreen = screen;
    Event("screen").add("name", kScreenNames[screen]).add("demo", attract);
  }
}

// [SECTION] Keyboard

void Game::handleKeys(Ctx& ctx) {
  const Input& in = ctx.in;
  if (in.hasKey(27)) {
    switch (screen) {
      case Playing:
        if (attract)
          leaveAttract();
        else if (heldId >= 0)
          returnHeldStone();  // the hand is emptied first; only the next Escape pauses
        else
          togglePause();
        break;
      case Settings: screen = returnScreen; break;
      case Ready: return;
      case GameOver: endLostGame(); return;
      case Won: leaveWonLevel(); return;
      case Highscores:
      case Help:
      case Trophies: screen = Ready; return;
      case Statistics: return;  // the page closes its RESET question first (screens/statistics.cpp)
    }
  }
  if (screen != Playing || attract) return;
  if (in.hasKey(32)) togglePause();
  if (paused) return;
  if (in.hasKey('u')) performUndo();
  if (in.hasKey('h')) performHint();
  if (in.hasKey('r')) performRetry();
  if (in.hasKey('w')) performWater();
  if (in.hasKey('t')) performBuyTime();
  if (in.hasKey('a')) toggleAuto();
}

// [SECTION] Screen changes shared by several screens

void Game::backToMenu() {
  dbg("zurueck ins Menue (Bildschirm %d, Vorfuehrung %d)", static_cast<int>(screen), attract ? 1 : 0);
  board.assisted = false;
  paused = false;
  autoActive = false;
  attract = false;
  idleTime = 0;
  heldId = -1;
  fireworks.stop();
  screen = Ready;
  sound::startMusic(1);
}

void Game::endLostGame() {
  board.score = 0;
  backToMenu();
}

void Game::openSettings() {
  returnScreen = screen;
  screen = Settings;
}

void Game::persistSettings() { store::saveSettings(settings); }

int Game::highestLevel() const { return store::loadMaxLevel(); }

// [SECTION] Queries of the screens

const mi::Stone* Game::held() const { return heldId < 0 ? nullptr : board.byId(heldId); }

const mi::Stone* Game::heldStone() const { return held(); }

const mi::Stone* Game::pressedStone() const { return board.byId(pressedId); }

const mi::Stone* Game::hintA() const { return hintTime > 0 && hintIdA >= 0 ? board.byId(hintIdA) : nullptr; }

const mi::Stone* Game::hintB() const { return hintTime > 0 && hintIdB >= 0 ? board.byId(hintIdB) : nullptr; }

bool Game::isDissolving(int id) const { return std::find(dissolving.begin(), dissolving.end(), id) != dissolving.end(); }

bool Game::hasBurningFuse() const {
  return std::any_of(board.stones.begin(), board.stones.end(),
                     [](const std::unique_ptr<mi::Stone>& s) { return s->dynamite && s->fuseLeft > 0; });
}

}  // namespace ui
