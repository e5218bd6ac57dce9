// The board of one level: grid, stones, stack, obstacles, matching, undo and the stuck test.
#pragma once

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/stone.h"

namespace mi {

// Grid cell values besides stone ids.
inline constexpr int kEmpty = -1;
inline constexpr int kBlocked = -2;

struct Offset {
  int dr;
  int dc;
};

// Every search that walks neighbours walks them in this order; results depend on it.
inline constexpr Offset kNeighbors[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

struct Obstacle {
  int id = 0;  // 1000 + creation index, so it never collides with a stone id
  int row = 0;
  int col = 0;
  int multiplierDelta = 0;
  bool diamond = false;
  bool hit = false;
  double vanishTime = 0;  // 0.5 s once hit; the controller removes it at 0
  double angle = 0;
};

// One match event's outcome.
struct MatchResult {
  std::vector<int> vanishedIds;  // each id once, in the order it joined
  int pairCount = 0;             // what the event added to resolvedPairs
  bool obstacleHit = false;
  int basePoints = 0;
  int factor = 1;
  int points = 0;
};

// The pip test shared by every matching rule: same dots touching, or one side equal to
// the other stone's total.
inline bool pipsMatch(int va, int aSum, int vb, int bSum) {
  return va == vb || va == bSum || aSum == vb;
}

class Board {
 public:
  struct StoneState {
    int id = 0;
    Shape shape = Domino;
    std::vector<int> pips;
    int row = 0;
    int col = 0;
    int rotation = 0;
    bool inStack = false;
    bool dynamite = false;
    double fuseLeft = 0;
    double fuseTotal = 0;
    bool fixed = false;
    bool joker = false;
  };

  struct ObstacleState {
    int id = 0;
    int row = 0;
    int col = 0;
    int multiplierDelta = 0;
    bool diamond = false;
  };

  struct Snapshot {
    std::vector<StoneState> stones;
    std::vector<StoneState> stack;  // bottom first
    std::vector<ObstacleState> obstacles;
    int moves = 0;
    int resolvedPairs = 0;
    int score = 0;
    int multiplier = 1;
    // Which taking this is, so that what the controller keeps beside a snapshot finds its own;
    // 0 for one read from a file.
    unsigned long long serial = 0;
  };

  static constexpr std::size_t kHistoryLimit = 50;

  int moves = 0;
  int resolvedPairs = 0;
  int totalPairs = 0;
  int score = 0;
  int multiplier = 1;  // never below 1
  bool assisted = false;  // match events score nothing
  int activeStoneId = -1;  // last stone placed or turned; the joker rule needs it
  int lastFactor = 1;
  int rows = 0;
  int cols = 0;
  std::vector<std::vector<int>> grid;  // grid[row][col]: stone id, kEmpty or kBlocked
  std::vector<std::unique_ptr<Stone>> stones;  // includes a lifted stone, which covers no cells
  std::vector<std::unique_ptr<Stone>> stack;   // last element is the top
  std::vector<Obstacle> obstacles;
  std::vector<Snapshot> history;  // oldest first
  unsigned long long snapshotsTaken = 0;  // the serial of the latest snapshot taken

  Board() = default;
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // --- grid and size ---
  void resize(int rows, int cols);
  void clear();
  int cellAt(int row, int col) const;
  bool isEmpty(int row, int col) const;
  bool inBounds(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }

  // --- lookup ---
  Stone* byId(int id);
  const Stone* byId(int id) const;
  Stone* stoneAt(int row, int col);
  Obstacle* obstacleAt(int row, int col);

  // --- placement ---
  bool canPlace(const Stone* stone, int row, int col) const;
  void placeOnGrid(const Stone* stone);
  void removeFromGrid(const Stone* stone);
  bool tryRotate(Stone* stone);

  // --- stones ---
  Stone* addStone(Stone stone);
  void removeStone(Stone* stone);
  bool isCleared() const;
  // The pairs that have left the board: the level's pairs less the dominoes still on the board or
  // in the stack, a lone one counting as a pair. It reaches totalPairs with the board clear and
  // never before, whatever the match events counted into resolvedPairs.
  int pairsCleared() const;
  bool hasAnyAnimating() const;

  // --- stack ---
  Stone* addToStack(Stone stone);
  Stone* pushToStack(Stone* stone);
  Stone* takeFromStack(int row, int col);
  Stone* takeTopOfStack();

  // --- obstacles ---
  void addObstacle(const Obstacle& obstacle);
  void removeObstacle(int id);

  // --- matching (match.cpp) ---
  MatchResult checkAndRemoveMatches(std::mt19937& rng);
  // Appends the direct matches of one stone. `examined` holds the touching cell pairs
  // already looked at in this event, kept sorted.
  void findAllMatches(const Stone& stone, std::vector<std::pair<int, int>>* pairs,
                      std::vector<int>* vanishSet, std::vector<long long>* examined) const;
  static bool canTheorMatch(const Stone& a, int aSum, const Stone& b);

  // --- undo (undo.cpp) ---
  void saveSnapshot();
  bool undo();
  // Takes the latest snapshot back unrestored: what it was taken for changed nothing.
  void withdrawSnapshot();

  // --- stuck test (stuck.cpp) ---
  bool isStuck() const;

 private:
  bool fitsAt(const Stone& stone, int rotation, int row, int col) const;
};

}  // namespace mi
