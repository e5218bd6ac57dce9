// The board: grid, lookup, placement, rotation, stack and obstacles.
#include "core/board.h"

#include <algorithm>

namespace mi {

// [SECTION] grid and size

void Board::resize(int newRows, int newCols) {
  // At least one row and one column, so a 0 by 0 request gives a single cell. The assign below
  // wipes stone ids and obstacle marks but leaves the lists alone, so anything kept across a
  // resize has to be put on the grid again.
  rows = std::max(newRows, 1);
  cols = std::max(newCols, 1);
  grid.assign(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(cols), kEmpty));
}

// The grid keeps its size, and totalPairs, assisted, lastFactor and snapshotsTaken keep their
// values. Every Stone pointer handed out earlier dangles afterwards.
void Board::clear() {
  stones.clear();
  stack.clear();
  obstacles.clear();
  history.clear();
  for (std::vector<int>& row : grid) std::fill(row.begin(), row.end(), kEmpty);
  moves = 0;
  resolvedPairs = 0;
  score = 0;
  multiplier = 1;
  activeStoneId = -1;
}

int Board::cellAt(int row, int col) const {
  // Outside reads as empty, so neighbour walks can step over the edge without a test of their own;
  // isEmpty therefore has to check the bounds itself.
  if (!inBounds(row, col)) return kEmpty;
  return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

bool Board::isEmpty(int row, int col) const { return inBounds(row, col) && cellAt(row, col) == kEmpty; }

// [SECTION] lookup

Stone* Board::byId(int id) {
  // Searches the board stones only; an id that is in the stack gives null.
  for (const std::unique_ptr<Stone>& s : stones)
    if (s->id == id) return s.get();
  return nullptr;
}

const Stone* Board::byId(int id) const {
  for (const std::unique_ptr<Stone>& s : stones)
    if (s->id == id) return s.get();
  return nullptr;
}

Stone* Board::stoneAt(int row, int col) {
  // Empty and blocked cells are both negative, so one test rules out both.
  const int v = cellAt(row, col);
  return v < 0 ? nullptr : byId(v);
}

Obstacle* Board::obstacleAt(int row, int col) {
  for (Obstacle& o : obstacles)
    if (o.row == row && o.col == col) return &o;
  return nullptr;
}

// [SECTION] placement

bool Board::fitsAt(const Stone& stone, int rotation, int row, int col) const {
  for (const Cell& c : orientedCells(stone.shape, rotation, stone.pips)) {
    const int r = row + c.dr;
    const int cc = col + c.dc;
    if (!inBounds(r, cc)) return false;
    const int v = cellAt(r, cc);
    // The stone's own cells count as free, so it can turn or shift onto cells it already covers.
    if (v != kEmpty && v != stone.id) return false;
  }
  return true;
}

bool Board::canPlace(const Stone* stone, int row, int col) const {
  return stone && fitsAt(*stone, stone->rotation, row, col);
}

// Overwrites whatever the cells hold and skips those off the grid, so the caller checks canPlace
// first.
void Board::placeOnGrid(const Stone* stone) {
  if (!stone) return;
  for (const Cell& c : orientedCells(*stone)) {
    const int r = stone->row + c.dr;
    const int cc = stone->col + c.dc;
    if (inBounds(r, cc)) grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(cc)] = stone->id;
  }
}

// Finds the cells from the current row, column and rotation, so it must run before any of these
// change.
void Board::removeFromGrid(const Stone* stone) {
  if (!stone) return;
  for (const Cell& c : orientedCells(*stone)) {
    const int r = stone->row + c.dr;
    const int cc = stone->col + c.dc;
    // A lifted stone covers nothing, and another stone may lie at its old place by now; that one's
    // cells must stay.
    if (inBounds(r, cc) && cellAt(r, cc) == stone->id)
      grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(cc)] = kEmpty;
  }
}

bool Board::tryRotate(Stone* stone) {
  if (!stone || isAnimating(*stone)) return false;
  // A quarter turn that does not fit gives way to a half or three-quarter turn; the stone
  // is never shifted, so the player always sees it turn where it lies.
  for (int k = 1; k <= 3; ++k) {
    // Wraps into 0 to 3: from rotation 3 the first try is 0. Adding 4 keeps a negative rotation in
    // range too.
    const int candidate = ((stone->rotation + k) % 4 + 4) % 4;
    if (!fitsAt(*stone, candidate, stone->row, stone->col)) continue;
    // Lift with the old rotation, then turn, then place; turning first would leave the old id
    // behind in cells the stone no longer covers.
    removeFromGrid(stone);
    stone->rotation = candidate;
    stone->rotateTime = 0.15;
    placeOnGrid(stone);
    moves += 1;
    return true;
  }
  return false;
}

// [SECTION] stones

Stone* Board::addStone(Stone stone) {
  stone.inStack = false;
  stones.push_back(std::make_unique<Stone>(std::move(stone)));
  // The vector holds owning pointers, so this address stays valid when the vector grows.
  Stone* s = stones.back().get();
  placeOnGrid(s);
  return s;
}

void Board::removeStone(Stone* stone) {
  if (!stone) return;
  // Must come before the erase, which destroys the stone.
  removeFromGrid(stone);
  auto it = std::find_if(stones.begin(), stones.end(),
                         [stone](const std::unique_ptr<Stone>& s) { return s.get() == stone; });
  if (it != stones.end()) stones.erase(it);
}

bool Board::isCleared() const {
  auto isDomino = [](const std::unique_ptr<Stone>& s) { return s->shape == Domino; };
  return std::none_of(stones.begin(), stones.end(), isDomino) &&
         std::none_of(stack.begin(), stack.end(), isDomino);
}

int Board::pairsCleared() const {
  auto isDomino = [](const std::unique_ptr<Stone>& s) { return s->shape == Domino; };
  const int left = static_cast<int>(std::count_if(stones.begin(), stones.end(), isDomino) +
                                    std::count_if(stack.begin(), stack.end(), isDomino));
  // With 10 pairs in total and 5 dominoes left, (5 + 1) / 2 = 3 pairs remain and 7 are cleared.
  // The inner max keeps the upper bound from falling below the lower, which clamp does not allow.
  return std::clamp(totalPairs - (left + 1) / 2, 0, std::max(totalPairs, 0));
}

bool Board::hasAnyAnimating() const {
  return std::any_of(stones.begin(), stones.end(),
                     [](const std::unique_ptr<Stone>& s) { return isAnimating(*s); });
}

// [SECTION] stack

Stone* Board::addToStack(Stone stone) {
  stone.inStack = true;
  stack.push_back(std::make_unique<Stone>(std::move(stone)));
  return stack.back().get();
}

// Ownership moves but the stone's address does not, so the caller's pointer stays good. The grid
// is not touched: lift the stone with removeFromGrid first, or its id stays in cells where byId
// finds nothing.
Stone* Board::pushToStack(Stone* stone) {
  auto it = std::find_if(stones.begin(), stones.end(),
                         [stone](const std::unique_ptr<Stone>& s) { return s.get() == stone; });
  if (it == stones.end()) return stone;
  std::unique_ptr<Stone> owned = std::move(*it);
  stones.erase(it);
  owned->inStack = true;
  stack.push_back(std::move(owned));
  return stone;
}

Stone* Board::takeFromStack(int row, int col) {
  // From the top down, so of several stones at the same place the uppermost is taken.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if ((*it)->row != row || (*it)->col != col) continue;
    std::unique_ptr<Stone> owned = std::move(*it);
    // A reverse iterator's base lies one element further on, so stepping once more before base()
    // names the element itself: for the last of three, index 2 rather than the end.
    stack.erase(std::next(it).base());
    owned->inStack = false;
    // The stone joins the board list without covering any cells; placeOnGrid is left to the
    // caller.
    stones.push_back(std::move(owned));
    return stones.back().get();
  }
  return nullptr;
}

Stone* Board::takeTopOfStack() {
  if (stack.empty()) return nullptr;
  std::unique_ptr<Stone> owned = std::move(stack.back());
  stack.pop_back();
  owned->inStack = false;
  stones.push_back(std::move(owned));
  return stones.back().get();
}

// [SECTION] obstacles

void Board::addObstacle(const Obstacle& obstacle) {
  if (!inBounds(obstacle.row, obstacle.col)) return;
  obstacles.push_back(obstacle);
  grid[static_cast<std::size_t>(obstacle.row)][static_cast<std::size_t>(obstacle.col)] = kBlocked;
}

void Board::removeObstacle(int id) {
  auto it = std::find_if(obstacles.begin(), obstacles.end(), [id](const Obstacle& o) { return o.id == id; });
  if (it == obstacles.end()) return;
  // The grid may have been resized since the obstacle was added.
  if (inBounds(it->row, it->col))
    grid[static_cast<std::size_t>(it->row)][static_cast<std::size_t>(it->col)] = kEmpty;
  obstacles.erase(it);
}

}  // namespace mi
