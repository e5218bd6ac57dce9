// Keyboard play: the board as a focus stop, its cursor, and the hand's actions by keys.
#include <algorithm>

#include "game/game.h"
#include "ui/ctx.h"
#include "ui/focus.h"

namespace ui {

namespace {

constexpr int kTurnKey = 'e';
constexpr int kStackKey = 's';

}  // namespace

double Game::cursorX() const { return boardX + (cursorCol + 0.5) * cell; }
double Game::cursorY() const { return boardY + (cursorRow + 0.5) * cell; }

void Game::centreCursor() {
  cursorRow = board.rows / 2;
  cursorCol = board.cols / 2;
  heldByKeys = false;
}

void Game::moveCursor(int dRow, int dCol) {
  cursorRow = std::clamp(cursorRow + dRow, 0, std::max(board.rows - 1, 0));
  cursorCol = std::clamp(cursorCol + dCol, 0, std::max(board.cols - 1, 0));
  // A board taller or wider than its area runs along, so the cursor's cell stays in sight.
  const double y = boardY + cursorRow * cell, x = boardX + cursorCol * cell;
  if (boardScrolls) {
    const double top = boardTop(), bottom = viewH - 4 * unit;
    if (y < top) boardY += top - y;
    if (y + cell > bottom) boardY -= y + cell - bottom;
  }
  if (x < 0) boardX -= x;
  if (x + cell > viewW) boardX -= x + cell - viewW;
  clampScroll();
}

void Game::holdByKeys() {
  if (heldId < 0 || heldByKeys) return;
  auto [row, col] = cellUnder(dragX, dragY);
  cursorRow = std::clamp(row, 0, std::max(board.rows - 1, 0));
  cursorCol = std::clamp(col, 0, std::max(board.cols - 1, 0));
  // The stone keeps its place: what the cursor's centre gains on the pointer, the grip gains too.
  grabDX += cursorX() - dragX;
  grabDY += cursorY() - dragY;
  dragX = cursorX();
  dragY = cursorY();
  heldByKeys = true;
}

void Game::followCursor() {
  if (!heldByKeys) return;
  dragX = cursorX();
  dragY = cursorY();
}

void Game::handleBoardKeys(Ctx& ctx) {
  cursorRow = std::clamp(cursorRow, 0, std::max(board.rows - 1, 0));
  cursorCol = std::clamp(cursorCol, 0, std::max(board.cols - 1, 0));
  const double top = boardTop();
  // The whole play area, not the board's own box: that moves as the board scrolls, and the focus
  // knows its stops by their rectangles.
  const Rect area{0, top, viewW, viewH - top};
  boardFocused = focusStop(ctx, area, false);
  Focus& f = ctx.focus;
  if (f.listening) {
    const bool boardKey = std::any_of(ctx.in.keys.begin(), ctx.in.keys.end(),
                                      [](int code) { return code == kTurnKey || code == kStackKey; });
    // E and S are the board's wherever the focus is, and bring it there, so that Return goes on
    // with the stone they left in the hand.
    if (boardKey && !boardFocused) {
      f.resetTo(area);
      boardFocused = true;
    }
    if (boardKey) f.shown = true;
    if (boardFocused) focusClaim(ctx, DirLeft | DirRight | DirUp | DirDown);
  }
  if (!f.listening || !boardFocused) {
    followCursor();
    return;
  }

  for (int code : ctx.in.keys) {
    int dRow = 0, dCol = 0;
    switch (code) {
      case key::kLeft: dCol = -1; break;
      case key::kRight: dCol = 1; break;
      case key::kUp: dRow = -1; break;
      case key::kDown: dRow = 1; break;
      default: break;
    }
    if (dRow != 0 || dCol != 0) {
      // The first arrow after the pointer shows the cursor where it stands.
      if (f.revealing) continue;
      holdByKeys();
      moveCursor(dRow, dCol);
      continue;
    }
    if (code == kTurnKey) {
      if (heldId >= 0)
        turnHeldStone();
      else
        clickStone(board.stoneAt(cursorRow, cursorCol));
      continue;
    }
    if (code == kStackKey) {
      if (heldId >= 0 || board.stack.empty() || boardBusy()) continue;
      const mi::Stone& topStone = *board.stack.back();
      if (pickUpFromStack(topStone.row, topStone.col, cursorX(), cursorY())) heldByKeys = true;
      continue;
    }
    if ((code == key::kReturn || code == key::kKeypadEnter) && focusActivated(ctx, boardFocused)) {
      if (heldId >= 0) {
        holdByKeys();
        dropHeldStone();
      } else if (waterAiming) {
        clickStone(board.stoneAt(cursorRow, cursorCol));
      } else if (!boardBusy()) {
        // As a press there: a pile on the cell gives its top stone before the board's stone.
        if (pickUpFromStack(cursorRow, cursorCol, cursorX(), cursorY())) {
          heldByKeys = true;
        } else if (mi::Stone* s = board.stoneAt(cursorRow, cursorCol)) {
          pickUpStone(s, cursorX(), cursorY());
          heldByKeys = heldId >= 0;
        }
      }
    }
  }
  followCursor();
}

}  // namespace ui
