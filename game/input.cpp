// Playing input: taking, dragging, dropping and turning stones with the mouse, and scrolling; the
// hand's actions that the keys share.
#include <algorithm>
#include <cmath>

#include "ui/ctx.h"
#include "game/events.h"
#include "game/game.h"
#include "game/sound.h"

namespace ui {

namespace {

// A press that moved less than this is a click: it turns a stone instead of moving it.
constexpr double kClickCells = 0.3;
constexpr double kLiftPixels = 6;

void refuseWeight(mi::Stone* stone) {
  stone->denyTime = 0.5;
  sound::play(audio::Sfx::Denied);
}

}  // namespace

void Game::pickUpStone(mi::Stone* stone, double x, double y) {
  if (!stone) return;
  if (stone->fixed) {
    refuseWeight(stone);
    return;
  }
  takeSnapshot();
  heldFromStack = false;
  heldByKeys = false;
  heldId = stone->id;
  heldOrigRow = stone->row;
  heldOrigCol = stone->col;
  heldOrigRotation = stone->rotation;
  dragX = x;
  dragY = y;
  grabDX = x - (stone->col * cell + boardX);
  grabDY = y - (stone->row * cell + boardY);
  board.removeFromGrid(stone);
  sound::play(audio::Sfx::Pick);
}

bool Game::dropPlace(int* outRow, int* outCol) {
  mi::Stone* stone = heldId < 0 ? nullptr : board.byId(heldId);
  if (!stone) return false;
  const auto [row, col] = screenToGrid(dragX - grabDX, dragY - grabDY);
  // A stone let go with no cell over the board goes back, however near the search would find
  // room: whether it landed used to hang on how far off it was.
  const mi::CellList cells = mi::orientedCells(*stone);
  if (std::none_of(cells.begin(), cells.end(), [&](const mi::Cell& c) { return board.inBounds(row + c.dr, col + c.dc); }))
    return false;
  return findBestPlacement(stone, row, col, outRow, outCol);
}

void Game::dropHeldStone() {
  mi::Stone* stone = heldId < 0 ? nullptr : board.byId(heldId);
  if (!stone) return;
  int r = 0, c = 0;
  if (!dropPlace(&r, &c) ||
      (!heldFromStack && r == heldOrigRow && c == heldOrigCol && stone->rotation == heldOrigRotation)) {
    // Nowhere to go, or back on its own cells as it was: no move.
    returnHeldStone();
    return;
  }
  stone->inStack = false;
  stone->row = r;
  stone->col = c;
  board.placeOnGrid(stone);
  sound::play(audio::Sfx::Drop);
  board.moves += 1;
  Event("move").add("stone", stone->id).add("row", r).add("col", c).add("moves", board.moves);
  heldFromStack = false;
  board.activeStoneId = stone->id;
  movePending = true;
  heldId = -1;
}

void Game::returnHeldStone() {
  mi::Stone* stone = heldId < 0 ? nullptr : board.byId(heldId);
  if (!stone) return;
  // As it was taken, turn and all, so the board is the snapshot's and the snapshot goes.
  stone->rotation = heldOrigRotation;
  if (heldFromStack) {
    board.pushToStack(stone);
    heldFromStack = false;
  } else {
    stone->row = heldOrigRow;
    stone->col = heldOrigCol;
    board.placeOnGrid(stone);
  }
  heldId = -1;
  withdrawSnapshot();
}

void Game::turnHeldStone() {
  mi::Stone* stone = heldId < 0 ? nullptr : board.byId(heldId);
  if (!stone) return;
  stone->rotation = (stone->rotation + 1) % 4;
  sound::play(audio::Sfx::Rotate);
}

bool Game::pickUpFromStack(int row, int col, double x, double y) {
  const bool here = std::any_of(board.stack.begin(), board.stack.end(), [&](const std::unique_ptr<mi::Stone>& s) {
    return s->row == row && s->col == col;
  });
  if (!here) return false;
  // While the stone is still in the stack, so that an undo puts it back there.
  takeSnapshot();
  mi::Stone* s = board.takeFromStack(row, col);
  heldFromStack = true;
  heldByKeys = false;
  heldId = s->id;
  heldOrigRow = heldOrigCol = -1;
  dragX = x;
  dragY = y;
  heldOrigRotation = s->rotation;
  grabDX = grabDY = cell / 2;  // hangs centred on its first cell
  sound::play(audio::Sfx::Pick);
  return true;
}

void Game::clickStone(mi::Stone* stone) {
  if (!stone) return;
  if (waterAiming) {
    if (stone->dynamite && stone->fuseLeft > 0) {
      stone->dynamite = false;
      stone->fuseLeft = 0;
      sound::play(audio::Sfx::Drop);
      if (counting()) ++tally.fusesPutOut;
    }
    waterAiming = false;
  } else {
    rotateInPlace(stone);
  }
}

bool Game::boardBusy() const { return board.hasAnyAnimating() || !dissolving.empty(); }

void Game::rotateInPlace(mi::Stone* stone) {
  if (!stone || mi::isAnimating(*stone)) return;
  if (stone->fixed) {
    refuseWeight(stone);
    return;
  }
  takeSnapshot();
  if (!board.tryRotate(stone)) {
    // A refused turn changed nothing: no undo entry to pay for.
    withdrawSnapshot();
    return;
  }
  sound::play(audio::Sfx::Rotate);
  movePending = true;
  board.activeStoneId = stone->id;
}

void Game::handlePlayingInput(Ctx& ctx) {
  if (paused || attract) return;
  const Input& in = ctx.in;
  const double top = boardTop();
  // Manhattan distance from the press; a new press below moves its reference point.
  auto pressDistance = [&] { return std::abs(in.mouseX - pressX) + std::abs(in.mouseY - pressY); };

  if (boardScrolls && in.wheel != 0) {
    boardY += in.wheel * cell * 0.6;
    clampScroll();
  }

  if (heldId >= 0 && board.byId(heldId)) {
    // Its release puts the stone down wherever it falls: a click for nothing beneath.
    if (in.pressed) ctx.ownPress();
    if (heldByKeys && (in.mouseDX != 0 || in.mouseDY != 0 || in.pressed || in.released || in.rightPressed)) {
      // The pointer takes over a stone the keys held: from here its press counts as the click's.
      heldByKeys = false;
      pressX = in.mouseX;
      pressY = in.mouseY;
    }
    if (heldByKeys) return;
    dragX = in.mouseX;
    dragY = in.mouseY;
    if (boardScrolls) {
      // Near the top or bottom edge the board runs towards the pointer, up to 6 cells a second.
      const double e = 0.9 * cell;
      double f = 0;
      if (in.mouseY < top + e)
        f = (in.mouseY - (top + e)) / e;
      else if (in.mouseY > viewH - e)
        f = (in.mouseY - (viewH - e)) / e;
      if (f != 0) {
        boardY -= std::clamp(f, -1.0, 1.0) * cell * 6 * ctx.dt;
        clampScroll();
      }
    }
    if (in.rightPressed) {
      turnHeldStone();
      ctx.clickTaken = true;
    }
    if (in.released) {
      if (pressDistance() < kClickCells * cell && heldFromStack) {
        turnHeldStone();
        ctx.clickTaken = true;
      } else {
        dropHeldStone();
      }
      dragMoved = false;
      panning = false;
    }
    return;
  }

  // Where the press went down, not where the pointer is by the frame's end: a quick drag's first
  // motion often comes in the frame of its press.
  const double downX = ctx.press.held ? ctx.press.x : in.mouseX;
  const double downY = ctx.press.held ? ctx.press.y : in.mouseY;
  if (in.pressed && downY >= top && !ctx.clickTaken) {
    // The board's press: its release turns, drops or ends a pan, and is nobody else's click.
    ctx.ownPress();
    dragMoved = panning = false;
    pressedId = -1;
    pressActive = true;
    pressX = downX;
    pressY = downY;
    const auto [row, col] = cellUnder(downX, downY);
    if (boardBusy()) {
      pressActive = false;
      return;
    }
    if (!waterAiming && pickUpFromStack(row, col, in.mouseX, in.mouseY)) return;
    const mi::Stone* under = board.stoneAt(row, col);
    pressedId = under ? under->id : -1;
  }

  if (in.mouseDown) {
    if (pressActive && !dragMoved && pressDistance() > kLiftPixels) {
      dragMoved = true;
      mi::Stone* pressed = pressedId >= 0 ? board.byId(pressedId) : nullptr;
      if (pressed && !waterAiming) {
        pickUpStone(pressed, in.mouseX, in.mouseY);
        if (heldId >= 0) {
          // From the press point, so the stone follows the pointer's whole movement.
          grabDX = pressX - (heldOrigCol * cell + boardX);
          grabDY = pressY - (heldOrigRow * cell + boardY);
        }
      } else if (boardScrolls) {
        panning = true;
      }
    }
    if (panning) {
      boardX += in.mouseDX;
      boardY += in.mouseDY;
      clampScroll();
    }
  }

  if (in.released && pressActive) {
    mi::Stone* pressed = pressedId >= 0 ? board.byId(pressedId) : nullptr;
    if (pressed && !dragMoved && pressDistance() <= kClickCells * cell) clickStone(pressed);
    pressActive = false;
    pressedId = -1;
    dragMoved = panning = false;
  }
}

}  // namespace ui
