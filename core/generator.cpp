// Level generation and sizing: stones in identical pairs, placement, stack, obstacles.
#include "core/generator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace mi {

namespace {

// Attempts count within one pass, so a level may take up to 50 × 200 = 10,000 random layouts.
constexpr int kPlacementAttempts = 200;
constexpr int kGenerationPasses = 50;

// Both ends are included and lo must not exceed hi, so a caller that picks an index needs a list
// that is not empty.
int uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Stones are made in identical pairs: each has a twin that matches it (same dots touching),
// which is what keeps every generated level solvable.
std::vector<Stone> makePairs(int n, std::mt19937& rng) {
  std::vector<Stone> list;
  // An odd n is rounded down to whole pairs: 23 gives 11 pairs, 22 stones.
  for (int j = 0; j < n / 2; ++j) {
    // The first side cycles through 1 to 6 (j = 5 gives 6, j = 6 gives 1 again), and the other
    // side is redrawn until it differs, so no stone has two equal sides.
    const int base = j % 6 + 1;
    int other = uniform(rng, 1, 6);
    while (other == base) other = uniform(rng, 1, 6);
    for (int k = 0; k < 2; ++k) {
      Stone s;
      // Ids run from 0 without gaps, twins side by side: pair 3 gets 6 and 7. They must not be
      // negative, because the grid uses negative values for its own marks.
      s.id = 2 * j + k;
      s.shape = Domino;
      s.pips = {base, other};
      list.push_back(std::move(s));
    }
  }
  return list;
}

void chooseSpecials(std::vector<Stone>& list, int level, std::mt19937& rng) {
  const int count = static_cast<int>(list.size());
  // A fixed stone needs level 4 and 8 stones, a joker level 5 and 6 stones.
  if (level < 4 || count < 6) return;
  if (count >= 8) list[static_cast<std::size_t>(uniform(rng, 0, count - 1))].fixed = true;
  if (level < 5) return;
  // The joker is drawn from the stones that are not fixed, so no stone is both. At least six
  // stones and at most one fixed one mean this list is never empty.
  std::vector<std::size_t> loose;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i].fixed) loose.push_back(i);
  list[loose[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(loose.size()) - 1))]].joker = true;
}

// Pips and sums of the stones placed so far, by cell, so the "would match at once" test
// needs no stone lookup.
struct PlacedCells {
  int cols = 0;
  std::vector<int> pips;
  std::vector<int> sums;
  void reset(int rows, int c) {
    cols = c;
    // -1 marks a cell without a placed stone; wouldMatch skips it.
    pips.assign(static_cast<std::size_t>(rows * c), -1);
    sums.assign(static_cast<std::size_t>(rows * c), -1);
  }
  // Cells are stored row by row: row 2, column 3 of a board with 10 columns is index 23. Nothing
  // is checked here, so the position must be on the board.
  std::size_t at(int r, int c) const { return static_cast<std::size_t>(r * cols + c); }
};

// isEmpty is false outside the board, so a stone that sticks out over the edge is refused here
// too.
bool freeAt(const Board& board, const CellList& cells, int row, int col) {
  for (const Cell& c : cells)
    if (!board.isEmpty(row + c.dr, col + c.dc)) return false;
  return true;
}

// The cells must have passed freeAt. The stone's own second cell is then still empty on the grid,
// so the stone is not compared with itself.
bool wouldMatch(const Board& board, const PlacedCells& placed, const CellList& cells, int sum, int row,
                int col) {
  for (const Cell& c : cells) {
    for (const Offset& d : kNeighbors) {
      const int r = row + c.dr + d.dr;
      const int cc = col + c.dc + d.dc;
      // Outside cells read as kEmpty, so this also keeps the index below within the board.
      if (board.cellAt(r, cc) < 0) continue;
      const int w = placed.pips[placed.at(r, cc)];
      // A stone 2|3 with sum 5 beside the 5 of a stone 5|1 matches through its sum, though no dots
      // are equal.
      if (w >= 0 && pipsMatch(c.pips, sum, w, placed.sums[placed.at(r, cc)])) return true;
    }
  }
  return false;
}

// One randomised attempt to lay every grid stone where it matches nothing yet.
bool placeAttempt(Board& board, const std::vector<Stone>& onGrid, std::mt19937& rng, PlacedCells& placed,
                  std::vector<int>& rowOrder, std::vector<int>& colOrder) {
  // Board and placed describe the same stones and have to be emptied together, or dots from a
  // failed attempt would still block positions.
  board.clear();
  placed.reset(board.rows, board.cols);
  for (const Stone& proto : onGrid) {
    const int sum = pipSum(proto);
    int rotations[4] = {0, 1, 2, 3};
    std::shuffle(std::begin(rotations), std::end(rotations), rng);
    bool done = false;
    for (int rot : rotations) {
      const CellList cells = orientedCells(proto.shape, rot, proto.pips);
      std::shuffle(rowOrder.begin(), rowOrder.end(), rng);
      std::shuffle(colOrder.begin(), colOrder.end(), rng);
      for (int r : rowOrder) {
        for (int c : colOrder) {
          // freeAt must run first, as wouldMatch relies on free cells.
          if (!freeAt(board, cells, r, c) || wouldMatch(board, placed, cells, sum, r, c)) continue;
          Stone s = proto;
          s.row = r;
          s.col = c;
          s.rotation = rot;
          board.addStone(std::move(s));
          for (const Cell& cell : cells) {
            // Recorded at once, so that the next stones are tested against this one.
            placed.pips[placed.at(r + cell.dr, c + cell.dc)] = cell.pips;
            placed.sums[placed.at(r + cell.dr, c + cell.dc)] = sum;
          }
          done = true;
          break;
        }
        if (done) break;
      }
      if (done) break;
    }
    // One stone without a place ends the attempt and leaves the board half filled; the next
    // attempt and placeFallback both clear it first.
    if (!done) return false;
  }
  return true;
}

// Last resort when no random attempt succeeded: first fit, row by row, matches allowed.
void placeFallback(Board& board, const std::vector<Stone>& onGrid) {
  board.clear();
  for (const Stone& proto : onGrid) {
    const CellList cells = orientedCells(proto.shape, 0, proto.pips);
    bool done = false;
    // done stands in both loop conditions, so the first fit ends both loops and the stone is added
    // once.
    for (int r = 0; r < board.rows && !done; ++r) {
      for (int c = 0; c < board.cols && !done; ++c) {
        if (!freeAt(board, cells, r, c)) continue;
        Stone s = proto;
        s.row = r;
        s.col = c;
        s.rotation = 0;
        board.addStone(std::move(s));
        done = true;
      }
    }
  }
}

// The count follows the requested number of stones: 22 stones give 1 or 2 obstacles, 42 give 2 or
// 3.
int plainObstacleCount(int n, std::mt19937& rng) {
  if (n <= 7) return 0;
  if (n <= 13) return 1;
  if (n <= 23) return uniform(rng, 1, 2);
  if (n <= 43) return uniform(rng, 2, 3);
  if (n <= 83) return uniform(rng, 3, 5);
  if (n <= 143) return uniform(rng, 4, 6);
  return uniform(rng, 5, 8);
}

void placeObstacles(Board& board, int n, std::mt19937& rng) {
  // Repeated values are drawn more often: 2, 3 and -1 have a chance of 2 in 9 each, the others 1
  // in 9.
  static const int kDeltas[9] = {1, 2, 2, 3, 3, 5, -1, -1, -2};
  const int k = plainObstacleCount(n, rng);
  const int g = static_cast<int>(board.stones.size());
  // Only stones on the grid count, not the stack: 8, 14 or 20 of them bring a diamond, 6 or 10 do
  // not.
  const bool diamond = g > 5 && ((g - 2) / 2) % 3 == 0;
  std::vector<std::pair<int, int>> empty;
  for (int i = 0; i < k + (diamond ? 1 : 0); ++i) {
    // The list is rebuilt for each obstacle because the one before has taken a cell. On a full
    // board the rest are dropped, the diamond first since it comes last.
    empty.clear();
    for (int r = 0; r < board.rows; ++r)
      for (int c = 0; c < board.cols; ++c)
        if (board.isEmpty(r, c)) empty.emplace_back(r, c);
    if (empty.empty()) return;
    const std::pair<int, int> cell = empty[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(empty.size()) - 1))];
    Obstacle o;
    o.id = 1000 + i;
    o.row = cell.first;
    o.col = cell.second;
    // The index k is reached only when a diamond is due.
    if (i == k) {
      o.diamond = true;
    } else {
      o.multiplierDelta = kDeltas[uniform(rng, 0, 8)];
    }
    board.addObstacle(o);
  }
}

}  // namespace

// Two more stones per level up to 22 at level 10, then one more: level 11 has 23, level 30 has 42.
int stonesForLevel(int level) { return level <= 10 ? 2 * level + 2 : level + 12; }

// One stone per two cells, so a 5 × 8 board takes up to 20 and the rest go to the stack.
int maxStonesOnBoard(int rows, int cols) { return rows * cols < 10 ? 4 : rows * cols / 2; }

// Allows two cells per stone at 35 % filling. For 42 stones on 1280 × 720 with a minimum cell of
// 43.2 that is 240 cells; the aspect of about 2.87 gives 26 columns, below the capacity of 29, and
// 10 rows.
std::pair<int, int> boardSizeFor(double width, double height, double minCell, int stones) {
  // Clamped before the conversions so that absurd arguments cannot overflow an int; a NaN
  // width reads as 1, since std::max would pass it on to the column count.
  const int cells = std::max(static_cast<int>(std::min(2.0 * stones / 0.35, 1e7)), 10);
  const double w = width > 1.0 ? width : 1.0;
  const double h = height * 0.62;
  const double aspect = h > 1 ? w / h : w;
  int cols = std::max(static_cast<int>(std::min(std::round(std::sqrt(cells * aspect)), 1e7)), 4);
  const double fit = std::min(minCell > 1 ? w / minCell : w, 1e6);
  const int capacity = std::max(static_cast<int>(fit), 4);
  // A narrow area trades columns for rows: 240 cells at width 400 and minimum cell 43.2 become 9
  // columns and 27 rows.
  cols = std::min(cols, capacity);
  int rows = std::max((cells + cols - 1) / cols, 5);
  while (rows * cols < cells) ++rows;
  return {rows, cols};
}

void generate(Board& board, int n, int level, std::mt19937& rng) {
  // The board must have its size from resize already; it is only read here.
  const int onBoardMax = maxStonesOnBoard(board.rows, board.cols);
  PlacedCells placed;
  std::vector<int> rowOrder(static_cast<std::size_t>(board.rows));
  std::vector<int> colOrder(static_cast<std::size_t>(board.cols));
  std::iota(rowOrder.begin(), rowOrder.end(), 0);
  std::iota(colOrder.begin(), colOrder.end(), 0);

  for (int pass = 1;; ++pass) {
    board.clear();
    std::vector<Stone> list = makePairs(n, rng);
    // Shuffled before the split, so one twin may lie on the grid while the other waits in the
    // stack.
    std::shuffle(list.begin(), list.end(), rng);
    chooseSpecials(list, level, rng);
    const int count = static_cast<int>(list.size());
    const std::size_t split = static_cast<std::size_t>(std::min(onBoardMax, count));
    const std::vector<Stone> onGrid(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(split));

    bool placedAll = false;
    for (int attempt = 0; attempt < kPlacementAttempts && !placedAll; ++attempt)
      placedAll = placeAttempt(board, onGrid, rng, placed, rowOrder, colOrder);
    if (!placedAll) placeFallback(board, onGrid);

    // Stack stones wait on cells covered by grid stones, where the player looks for them.
    std::vector<std::pair<int, int>> covered;
    for (const std::unique_ptr<Stone>& s : board.stones)
      for (const Cell& c : orientedCells(*s)) covered.emplace_back(s->row + c.dr, s->col + c.dc);
    for (std::size_t i = split; i < list.size(); ++i) {
      Stone s = list[i];
      if (!covered.empty()) {
        // Several stones may draw the same cell; takeFromStack then hands out the uppermost first.
        const std::pair<int, int> at = covered[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(covered.size()) - 1))];
        s.row = at.first;
        s.col = at.second;
      }
      board.addToStack(std::move(s));
    }
    // Set on every pass because clear does not touch it.
    board.totalPairs = count / 2;
    // A stuck level is thrown away and dealt anew, but the last pass is kept without the test.
    if (pass >= kGenerationPasses || !board.isStuck()) break;
  }

  // Obstacles come after the loop, whose clear would remove them, and take only cells left empty
  // by the stones.
  placeObstacles(board, n, rng);
  board.history.clear();
}

}  // namespace mi
