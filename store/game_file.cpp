// The running level file: encoding, decoding with every check of a sound board, load and save.
//
// Index:
//   [SECTION] Writing values
//   [SECTION] Reading values: one reader that keeps the first fault
//   [SECTION] Members as tables
//   [SECTION] Stones, obstacles, snapshots
//   [SECTION] Board rules
//   [SECTION] The level's figures for the statistics
//   [SECTION] The document
//   [SECTION] The board's part of the record
//   [SECTION] The file: loading, and saving through a writing thread
#include "store/game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include "store/data_file.h"
#include "store/storage.h"

namespace store {

namespace {

constexpr const char* kFileName = "game.json";
// A level of many stones with its full undo history is a few hundred kilobytes; the other data
// files' 64 KB would lose it. Still far below what would make the start-up parse noticeable.
constexpr off_t kMaxGameFileBytes = 4 * 1024 * 1024;
constexpr int kMaxGridSide = 4096;
constexpr long long kMaxGridCells = 1 << 20;
constexpr int kMaxId = 1 << 24;
constexpr int kMaxCount = 1000000000;
constexpr int kMaxMultiplier = 1000000;

// [SECTION] Writing values

using doc::array;
using doc::boolean;
using doc::number;
using doc::object;

doc::Value intList(const std::vector<int>& list) {
  doc::Value v = array();
  v.items.reserve(list.size());
  for (int x : list) v.items.push_back(number(x));
  return v;
}

// Flags and timers that are mostly at rest are written only when they are not, which keeps the
// undo history (dozens of copies of every stone) small.
void putIf(doc::Value& o, const char* key, bool b) {
  if (b) o.members[key] = boolean(true);
}
void putIf(doc::Value& o, const char* key, double x) {
  if (x != 0) o.members[key] = number(x);
}

// [SECTION] Reading values: one reader that keeps the first fault

class Reader {
 public:
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  void fail(const std::string& what) {
    if (why_.empty()) why_ = what;
  }

  // An integer in [lo, hi].
  int integer(const doc::Value& o, const char* key, int lo, int hi) {
    const doc::Value& m = o[key];
    if (m.kind != doc::Value::Number || !std::isfinite(m.number) || std::floor(m.number) != m.number ||
        m.number < lo || m.number > hi) {
      fail(std::string(key) + " ist keine ganze Zahl im erlaubten Bereich");
      return lo;
    }
    return static_cast<int>(m.number);
  }
  // A finite number in [lo, hi]; missing gives 0 when optional.
  double real(const doc::Value& o, const char* key, double lo, double hi, bool optional = false) {
    if (optional && !o.has(key)) return 0;
    const doc::Value& m = o[key];
    if (m.kind != doc::Value::Number || !std::isfinite(m.number) || m.number < lo || m.number > hi) {
      fail(std::string(key) + " ist keine endliche Zahl im erlaubten Bereich");
      return lo;
    }
    return m.number;
  }
  bool flag(const doc::Value& o, const char* key, bool optional = false) {
    if (optional && !o.has(key)) return false;
    const doc::Value& m = o[key];
    if (m.kind != doc::Value::Bool) {
      fail(std::string(key) + " ist kein Wahrheitswert");
      return false;
    }
    return m.boolean;
  }
  const doc::Value& list(const doc::Value& o, const char* key, size_t maxItems) {
    const doc::Value& m = o[key];
    if (m.kind != doc::Value::Array || m.items.size() > maxItems) {
      fail(std::string(key) + " ist keine Liste passender Laenge");
      return doc::kNull;
    }
    return m;
  }
  const doc::Value& member(const doc::Value& o, const char* key) {
    const doc::Value& m = o[key];
    if (m.kind != doc::Value::Object) fail(std::string(key) + " ist kein Objekt");
    return m;
  }

 private:
  std::string why_;
};

// [SECTION] Members as tables

// A member of a record as the file holds it: its key, its place in the record and the range it
// lies in on its own. A range that depends on another member is checkLevel's.
template <class Record>
struct Count {
  const char* key;
  int Record::*field;
  int lo, hi;
};
template <class Record>
struct Real {
  const char* key;
  double Record::*field;
  double lo, hi;
};
template <class Record>
struct Flag {
  const char* key;
  bool Record::*field;
};

// A Sparse member is written only when it is not at rest (zero, false), and a missing one is at
// rest. Counts are always written.
enum class Presence { Always, Sparse };

template <class R, class M>
void put(doc::Value& o, const R& rec, const Count<M>& m, Presence) {
  o.members[m.key] = number(rec.*m.field);
}
template <class R, class M>
void put(doc::Value& o, const R& rec, const Real<M>& m, Presence p) {
  if (p == Presence::Always) o.members[m.key] = number(rec.*m.field);
  else putIf(o, m.key, rec.*m.field);
}
template <class R, class M>
void put(doc::Value& o, const R& rec, const Flag<M>& m, Presence p) {
  if (p == Presence::Always) o.members[m.key] = boolean(rec.*m.field);
  else putIf(o, m.key, rec.*m.field);
}

template <class R, class M>
void get(Reader& r, const doc::Value& o, R& rec, const Count<M>& m, Presence) {
  rec.*m.field = r.integer(o, m.key, m.lo, m.hi);
}
template <class R, class M>
void get(Reader& r, const doc::Value& o, R& rec, const Real<M>& m, Presence p) {
  rec.*m.field = r.real(o, m.key, m.lo, m.hi, p == Presence::Sparse);
}
template <class R, class M>
void get(Reader& r, const doc::Value& o, R& rec, const Flag<M>& m, Presence p) {
  rec.*m.field = r.flag(o, m.key, p == Presence::Sparse);
}

// A member that the board holds too, under its own name there.
template <class Member, class T>
struct OnBoard {
  Member member;
  T mi::Board::*board;
};
template <class R, class Member, class T>
void put(doc::Value& o, const R& rec, const OnBoard<Member, T>& m, Presence p) {
  put(o, rec, m.member, p);
}
template <class R, class Member, class T>
void get(Reader& r, const doc::Value& o, R& rec, const OnBoard<Member, T>& m, Presence p) {
  get(r, o, rec, m.member, p);
}

template <class R, class Table>
void putAll(doc::Value& o, const R& rec, const Table& table, Presence p = Presence::Always) {
  for (const auto& m : table) put(o, rec, m, p);
}
template <class R, class Table>
void getAll(Reader& r, const doc::Value& o, R& rec, const Table& table, Presence p = Presence::Always) {
  for (const auto& m : table) get(r, o, rec, m, p);
}

// The board's counters, in the record and on the board. The grid's sides lead: a restore resizes
// the board to them first, and copying them afterwards gives the same numbers.
constexpr OnBoard<Count<SavedLevel>, int> kBoardCounts[] = {
    {{"rows", &SavedLevel::rows, 1, kMaxGridSide}, &mi::Board::rows},
    {{"cols", &SavedLevel::cols, 1, kMaxGridSide}, &mi::Board::cols},
    {{"moves", &SavedLevel::moves, 0, kMaxCount}, &mi::Board::moves},
    {{"resolvedPairs", &SavedLevel::resolvedPairs, 0, kMaxCount}, &mi::Board::resolvedPairs},
    {{"totalPairs", &SavedLevel::totalPairs, 0, kMaxCount}, &mi::Board::totalPairs},
    // Bounded far below INT_MAX, so that the points of a match or a joker cannot overflow them.
    {{"score", &SavedLevel::score, 0, kMaxCount}, &mi::Board::score},
    {{"multiplier", &SavedLevel::multiplier, 1, kMaxMultiplier}, &mi::Board::multiplier},
    {{"activeStoneId", &SavedLevel::activeStoneId, -1, kMaxId}, &mi::Board::activeStoneId},
    {{"lastFactor", &SavedLevel::lastFactor, 1, 10000000}, &mi::Board::lastFactor},
};
constexpr OnBoard<Flag<SavedLevel>, bool> kBoardFlags[] = {
    {{"assisted", &SavedLevel::assisted}, &mi::Board::assisted},
};

// What an undo puts back besides the stones, bounded as the board's own counters are.
constexpr Count<mi::Board::Snapshot> kSnapshotCounts[] = {
    {"moves", &mi::Board::Snapshot::moves, 0, kMaxCount},
    {"resolvedPairs", &mi::Board::Snapshot::resolvedPairs, 0, kMaxCount},
    {"score", &mi::Board::Snapshot::score, 0, kMaxCount},
    {"multiplier", &mi::Board::Snapshot::multiplier, 1, kMaxMultiplier},
};

// A board stone's motion, written sparsely. A timer that a frame's time counted down may stand a
// little below zero, which means run out. Each at most a little above what play sets (1 s for a
// joker's exit, 0.15 s for a turn, 1 for a fall): the clock waits for moving stones, and a timer
// of hours would stop the level.
constexpr Real<mi::Stone> kStoneTimers[] = {
    {"vanishTime", &mi::Stone::vanishTime, -1, 2},   {"rotateTime", &mi::Stone::rotateTime, -1, 1},
    {"dropTime", &mi::Stone::dropTime, -1, 1},       {"dropDelay", &mi::Stone::dropDelay, -1, 1e4},
    {"flyFromX", &mi::Stone::flyFromX, -1e9, 1e9},   {"flyFromY", &mi::Stone::flyFromY, -1e9, 1e9},
    {"denyTime", &mi::Stone::denyTime, -1, 1},
};

// The controller's level state; its list of vanishing stones and its engine are written apart.
constexpr Count<LevelState> kStateCounts[] = {
    {"level", &LevelState::level, 1, 10000},
    {"lastTickSecond", &LevelState::lastTickSecond, -1, 10000000},
    {"hintIdA", &LevelState::hintIdA, -1, kMaxId},
    {"hintIdB", &LevelState::hintIdB, -1, kMaxId},
};
constexpr Real<LevelState> kStateTimes[] = {
    {"timeTotal", &LevelState::timeTotal, 0, 1e7},
    {"timeLeft", &LevelState::timeLeft, 0, 1e7},
    {"dynamiteTimer", &LevelState::dynamiteTimer, -1, 1e4},
    {"undoGrace", &LevelState::undoGrace, -1, 10},
    {"hintTime", &LevelState::hintTime, -1, 10},
    {"autoTimer", &LevelState::autoTimer, -1, 10},
    {"autoStallTime", &LevelState::autoStallTime, 0, 1e6},
};
constexpr Flag<LevelState> kStateFlags[] = {
    {"movePending", &LevelState::movePending},
    {"waterAiming", &LevelState::waterAiming},
    {"autoActive", &LevelState::autoActive},
    {"autoPaid", &LevelState::autoPaid},
};

// [SECTION] Stones, obstacles, snapshots

// What a snapshot keeps of a stone and of an obstacle, as tables over either kind: the board's own
// adds its timers. A stone's shape and pips are written apart. Flags and the fuse are mostly at
// rest and written sparsely.
template <class S>
constexpr Count<S> kKeptStoneCounts[] = {
    {"id", &S::id, 0, kMaxId},
    {"row", &S::row, 0, kMaxGridSide - 1},
    {"col", &S::col, 0, kMaxGridSide - 1},
    {"rotation", &S::rotation, 0, 3},
};
template <class S>
constexpr Flag<S> kKeptStoneFlags[] = {{"dynamite", &S::dynamite}, {"fixed", &S::fixed}, {"joker", &S::joker}};
template <class S>
constexpr Real<S> kKeptFuse[] = {{"fuseTotal", &S::fuseTotal, 0, 1e4}, {"fuseLeft", &S::fuseLeft, 0, 1e4}};

template <class O>
constexpr Count<O> kKeptObstacleCounts[] = {
    {"id", &O::id, 0, kMaxId},
    {"row", &O::row, 0, kMaxGridSide - 1},
    {"col", &O::col, 0, kMaxGridSide - 1},
    {"multiplierDelta", &O::multiplierDelta, -1000, 1000},
};
template <class O>
constexpr Flag<O> kKeptObstacleFlags[] = {{"diamond", &O::diamond}};
// A board obstacle's hit and its vanishing after it, sparse.
constexpr Flag<mi::Obstacle> kObstacleFlags[] = {{"hit", &mi::Obstacle::hit}};
constexpr Real<mi::Obstacle> kObstacleMotion[] = {
    {"vanishTime", &mi::Obstacle::vanishTime, -1, 1},
    {"angle", &mi::Obstacle::angle, -1e12, 1e12},
};

template <class StoneLike>
void encodeKept(doc::Value& o, const StoneLike& s) {
  putAll(o, s, kKeptStoneCounts<StoneLike>);
  o.members["shape"] = number(static_cast<int>(s.shape));
  o.members["pips"] = intList(s.pips);
  putAll(o, s, kKeptStoneFlags<StoneLike>, Presence::Sparse);
  putAll(o, s, kKeptFuse<StoneLike>, Presence::Sparse);
}

template <class StoneLike>
void decodeKept(Reader& r, const doc::Value& o, StoneLike& s) {
  if (o.kind != doc::Value::Object) {
    r.fail("ein Stein ist kein Objekt");
    return;
  }
  getAll(r, o, s, kKeptStoneCounts<StoneLike>);
  s.shape = static_cast<mi::Shape>(r.integer(o, "shape", mi::Domino, mi::T));
  // How many its shape takes is checkStone's.
  const doc::Value& pips = r.list(o, "pips", 4);
  s.pips.clear();
  for (const doc::Value& p : pips.items) {
    // -1 is what never matches; more than six pips no face can show.
    if (p.kind != doc::Value::Number || std::floor(p.number) != p.number || p.number < -1 || p.number > 9) {
      r.fail("eine Augenzahl liegt ausserhalb von -1 bis 9");
      return;
    }
    s.pips.push_back(static_cast<int>(p.number));
  }
  getAll(r, o, s, kKeptStoneFlags<StoneLike>, Presence::Sparse);
  getAll(r, o, s, kKeptFuse<StoneLike>, Presence::Sparse);
}

doc::Value encodeStone(const mi::Stone& s) {
  doc::Value o = object();
  encodeKept(o, s);
  putAll(o, s, kStoneTimers, Presence::Sparse);
  return o;
}

mi::Stone decodeStone(Reader& r, const doc::Value& o, bool inStack) {
  mi::Stone s;
  decodeKept(r, o, s);
  if (!r.ok()) return s;
  s.inStack = inStack;
  getAll(r, o, s, kStoneTimers, Presence::Sparse);
  return s;
}

template <class ObstacleLike>
doc::Value encodeObstacleKept(const ObstacleLike& ob) {
  doc::Value o = object();
  putAll(o, ob, kKeptObstacleCounts<ObstacleLike>);
  putAll(o, ob, kKeptObstacleFlags<ObstacleLike>, Presence::Sparse);
  return o;
}

template <class ObstacleLike>
void decodeObstacleKept(Reader& r, const doc::Value& o, ObstacleLike& ob) {
  if (o.kind != doc::Value::Object) {
    r.fail("ein Hindernis ist kein Objekt");
    return;
  }
  getAll(r, o, ob, kKeptObstacleCounts<ObstacleLike>);
  getAll(r, o, ob, kKeptObstacleFlags<ObstacleLike>, Presence::Sparse);
}

doc::Value encodeSnapshot(const mi::Board::Snapshot& snap) {
  doc::Value o = object();
  doc::Value stones = array(), stack = array(), obstacles = array();
  for (const mi::Board::StoneState& s : snap.stones) {
    doc::Value st = object();
    encodeKept(st, s);
    putIf(st, "inStack", s.inStack);
    stones.items.push_back(std::move(st));
  }
  for (const mi::Board::StoneState& s : snap.stack) {
    doc::Value st = object();
    encodeKept(st, s);
    stack.items.push_back(std::move(st));
  }
  for (const mi::Board::ObstacleState& ob : snap.obstacles)
    obstacles.items.push_back(encodeObstacleKept(ob));
  o.members["stones"] = std::move(stones);
  o.members["stack"] = std::move(stack);
  o.members["obstacles"] = std::move(obstacles);
  putAll(o, snap, kSnapshotCounts);
  return o;
}

// [SECTION] Board rules

// One layout of stones and obstacles on a rows x cols grid, as the board or a snapshot holds it.
struct Piece {
  int id;
  mi::Shape shape;
  int rotation;
  const std::vector<int>* pips;
  int row, col;
  bool onGrid;
};

// Every grid stone's cells on the grid and free, every waiting stone's cell on the grid, every
// obstacle alone on its cell, stone ids and obstacle ids each unique. The occupancy buffer is
// reused across the snapshots.
void checkLayout(Reader& r, int rows, int cols, const std::vector<Piece>& pieces,
                 const std::vector<std::pair<int, int>>& obstacleCells, const std::vector<int>& obstacleIds,
                 std::vector<unsigned char>& used, const char* where) {
  if (!r.ok()) return;
  used.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
  // Takes a cell for a stone or an obstacle; false (and the file refused) when it is off the grid
  // or taken already.
  auto claim = [&](int row, int col, const char* offGrid, const char* taken) {
    if (row >= rows || col >= cols) {
      r.fail(std::string(where) + offGrid);
      return false;
    }
    unsigned char& cell = used[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
    if (cell) {
      r.fail(std::string(where) + taken);
      return false;
    }
    cell = 1;
    return true;
  };
  std::vector<int> ids;
  ids.reserve(pieces.size());
  for (const Piece& p : pieces) {
    ids.push_back(p.id);
    if (!p.onGrid) {
      if (p.row >= rows || p.col >= cols) r.fail(std::string(where) + ": ein wartender Stein liegt neben dem Brett");
      continue;
    }
    for (const mi::Cell& c : mi::orientedCells(p.shape, p.rotation, *p.pips))
      if (!claim(p.row + c.dr, p.col + c.dc, ": ein Stein liegt neben dem Brett", ": zwei Steine auf einem Feld"))
        return;
  }
  for (const auto& [row, col] : obstacleCells)
    if (!claim(row, col, ": ein Hindernis liegt neben dem Brett", ": ein Hindernis teilt sein Feld")) return;
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) r.fail(std::string(where) + ": doppelte Stein-Id");
  std::vector<int> oids = obstacleIds;
  std::sort(oids.begin(), oids.end());
  if (std::adjacent_find(oids.begin(), oids.end()) != oids.end())
    r.fail(std::string(where) + ": doppelte Hindernis-Id");
}

template <class StoneLike>
Piece pieceOf(const StoneLike& s, bool onGrid) {
  return {s.id, s.shape, s.rotation, &s.pips, s.row, s.col, onGrid};
}

bool hasStone(const SavedLevel& l, int id) {
  return std::any_of(l.stones.begin(), l.stones.end(), [id](const mi::Stone& s) { return s.id == id; });
}

// [SECTION] The document

void decodeBoard(Reader& r, const doc::Value& b, SavedLevel& l) {
  getAll(r, b, l, kBoardCounts);
  getAll(r, b, l, kBoardFlags);

  const doc::Value& stones = r.list(b, "stones", kMaxSavedStones);
  const doc::Value& stack = r.list(b, "stack", kMaxSavedStones);
  if (stones.items.size() + stack.items.size() > kMaxSavedStones) r.fail("zu viele Steine");
  for (const doc::Value& s : stones.items) {
    if (!r.ok()) return;
    l.stones.push_back(decodeStone(r, s, false));
  }
  for (const doc::Value& s : stack.items) {
    if (!r.ok()) return;
    l.stack.push_back(decodeStone(r, s, true));
  }
  const doc::Value& obstacles = r.list(b, "obstacles", kMaxGridCells);
  for (const doc::Value& o : obstacles.items) {
    if (!r.ok()) return;
    mi::Obstacle ob;
    decodeObstacleKept(r, o, ob);
    getAll(r, o, ob, kObstacleFlags, Presence::Sparse);
    getAll(r, o, ob, kObstacleMotion, Presence::Sparse);
    l.obstacles.push_back(ob);
  }
}

void decodeHistory(Reader& r, const doc::Value& list, SavedLevel& l) {
  for (const doc::Value& o : list.items) {
    if (!r.ok()) return;
    if (o.kind != doc::Value::Object) {
      r.fail("ein Rueckgaengig-Schritt ist kein Objekt");
      return;
    }
    mi::Board::Snapshot snap;
    const doc::Value& stones = r.list(o, "stones", kMaxSavedStones);
    const doc::Value& stack = r.list(o, "stack", kMaxSavedStones);
    const doc::Value& obstacles = r.list(o, "obstacles", kMaxGridCells);
    if (stones.items.size() + stack.items.size() > kMaxSavedStones) r.fail("zu viele Steine");
    for (const doc::Value& s : stones.items) {
      if (!r.ok()) return;
      mi::Board::StoneState st;
      decodeKept(r, s, st);
      st.inStack = r.flag(s, "inStack", true);
      snap.stones.push_back(std::move(st));
    }
    for (const doc::Value& s : stack.items) {
      if (!r.ok()) return;
      mi::Board::StoneState st;
      decodeKept(r, s, st);
      st.inStack = true;
      snap.stack.push_back(std::move(st));
    }
    for (const doc::Value& ob : obstacles.items) {
      if (!r.ok()) return;
      mi::Board::ObstacleState os;
      decodeObstacleKept(r, ob, os);
      snap.obstacles.push_back(os);
    }
    getAll(r, o, snap, kSnapshotCounts);
    l.history.push_back(std::move(snap));
  }
}

// What ties a stone's members together: no more pips than its shape has cells, and a fuse that
// has no more left than it had in all.
template <class StoneLike>
void checkStone(Reader& r, const StoneLike& s) {
  if (s.pips.empty() || s.pips.size() > mi::baseCells(s.shape).size())
    r.fail("ein Stein hat nicht so viele Augenzahlen wie Felder");
  if (s.fuseLeft > s.fuseTotal) r.fail("fuseLeft liegt ueber fuseTotal");
}

// The rules that tie the members together, once each member is sound on its own.
void checkLevel(Reader& r, const SavedLevel& l) {
  if (!r.ok()) return;
  if (static_cast<long long>(l.rows) * l.cols > kMaxGridCells) r.fail("das Brett ist zu gross");
  if (l.timeLeft > l.timeTotal) r.fail("timeLeft liegt ueber timeTotal");
  // Each stone before the layouts, which take its cells from its shape and pips.
  for (const mi::Stone& s : l.stones) checkStone(r, s);
  for (const mi::Stone& s : l.stack) checkStone(r, s);
  for (const mi::Board::Snapshot& snap : l.history) {
    for (const mi::Board::StoneState& s : snap.stones) checkStone(r, s);
    for (const mi::Board::StoneState& s : snap.stack) checkStone(r, s);
  }
  if (!r.ok()) return;
  std::vector<unsigned char> used;
  {
    std::vector<Piece> pieces;
    for (const mi::Stone& s : l.stones) pieces.push_back(pieceOf(s, true));
    for (const mi::Stone& s : l.stack) pieces.push_back(pieceOf(s, false));
    std::vector<std::pair<int, int>> cells;
    std::vector<int> ids;
    for (const mi::Obstacle& o : l.obstacles) {
      cells.emplace_back(o.row, o.col);
      ids.push_back(o.id);
    }
    checkLayout(r, l.rows, l.cols, pieces, cells, ids, used, "Brett");
  }
  // An undo installs a snapshot on the same grid, so each must be a sound layout of its own.
  for (const mi::Board::Snapshot& snap : l.history) {
    std::vector<Piece> pieces;
    for (const mi::Board::StoneState& s : snap.stones) pieces.push_back(pieceOf(s, !s.inStack));
    for (const mi::Board::StoneState& s : snap.stack) pieces.push_back(pieceOf(s, false));
    std::vector<std::pair<int, int>> cells;
    std::vector<int> ids;
    for (const mi::Board::ObstacleState& o : snap.obstacles) {
      cells.emplace_back(o.row, o.col);
      ids.push_back(o.id);
    }
    checkLayout(r, l.rows, l.cols, pieces, cells, ids, used, "Rueckgaengig-Schritt");
    if (!r.ok()) return;
  }
  // Stones vanish only where the board holds them, each once, and a vanishing stone is one the
  // play update counts down: any other would keep the board moving, and the clock waiting, for good.
  std::vector<int> d = l.dissolving;
  std::sort(d.begin(), d.end());
  if (std::adjacent_find(d.begin(), d.end()) != d.end()) r.fail("ein Stein vergeht doppelt");
  for (int id : l.dissolving)
    if (!hasStone(l, id)) r.fail("ein vergehender Stein fehlt auf dem Brett");
  // The fly-in starts stone i after 0.12 i seconds.
  const double lastDrop = 0.12 * static_cast<double>(l.stones.size()) + 0.12;
  for (const mi::Stone& s : l.stones) {
    if (s.vanishTime > 0 && !std::binary_search(d.begin(), d.end(), s.id)) r.fail("ein Stein vergeht unbemerkt");
    if (s.dropDelay > lastDrop) r.fail("ein Stein faellt erst viel spaeter");
  }
}

// [SECTION] The level's figures for the statistics

// Held far below INT_MAX, like the board's counters: the level goes on adding to them after its
// return, and the statistics add them to totals of their own.
constexpr Count<SavedTally> kTallyCounts[] = {
    {"pointsWon", &SavedTally::pointsWon, 0, kMaxCount},
    {"longestChain", &SavedTally::longestChain, 0, kMaxCount},
    {"jokersUsed", &SavedTally::jokersUsed, 0, kMaxCount},
    {"diamondsSetOff", &SavedTally::diamondsSetOff, 0, kMaxCount},
    {"fusesPutOut", &SavedTally::fusesPutOut, 0, kMaxCount},
    {"stonesExploded", &SavedTally::stonesExploded, 0, kMaxCount},
};
constexpr Real<SavedTally> kTallyTimes[] = {{"seconds", &SavedTally::seconds, 0, kMaxPlaySeconds}};
constexpr Flag<SavedTally> kTallyFlags[] = {
    {"firstOfGame", &SavedTally::firstOfGame},
    {"freeSolver", &SavedTally::freeSolver},
};
constexpr Count<HelpFigures> kHelpCounts[] = {
    {"bought", &HelpFigures::bought, 0, kMaxCount},
    {"points", &HelpFigures::points, 0, kMaxCount},
};

doc::Value encodeTally(const SavedTally& t) {
  doc::Value o = object();
  putAll(o, t, kTallyFlags);
  putAll(o, t, kTallyTimes);
  putAll(o, t, kTallyCounts);
  doc::Value helps = object();
  for (int h = 0; h < kHelpCount; ++h) {
    doc::Value m = object();
    putAll(m, t.helps[h], kHelpCounts);
    helps.members[kHelpNames[h]] = std::move(m);
  }
  o.members["helps"] = std::move(helps);
  return o;
}

// Every figure is there and in range: a hostile file must not add to the statistics what no
// level could have gathered, nor what their own file would refuse.
SavedTally decodeTally(Reader& r, const doc::Value& o) {
  SavedTally t;
  if (o.kind != doc::Value::Object) return t;
  getAll(r, o, t, kTallyFlags);
  getAll(r, o, t, kTallyTimes);
  getAll(r, o, t, kTallyCounts);
  const doc::Value& helps = r.member(o, "helps");
  for (int h = 0; h < kHelpCount && r.ok(); ++h) {
    const doc::Value& m = r.member(helps, kHelpNames[h]);
    if (!r.ok()) break;
    getAll(r, m, t.helps[h], kHelpCounts);
  }
  return t;
}

}  // namespace

doc::Value encodeLevel(const SavedLevel& l) {
  doc::Value v = object();
  v.members["version"] = number(kGameFileVersion);
  if (l.gameId > 0) v.members["game"] = number(l.gameId);

  doc::Value b = object();
  putAll(b, l, kBoardCounts);
  putAll(b, l, kBoardFlags);
  doc::Value stones = array(), stack = array(), obstacles = array();
  stones.items.reserve(l.stones.size());
  for (const mi::Stone& s : l.stones) stones.items.push_back(encodeStone(s));
  stack.items.reserve(l.stack.size());
  for (const mi::Stone& s : l.stack) stack.items.push_back(encodeStone(s));
  for (const mi::Obstacle& o : l.obstacles) {
    doc::Value ob = encodeObstacleKept(o);
    putAll(ob, o, kObstacleFlags, Presence::Sparse);
    putAll(ob, o, kObstacleMotion, Presence::Sparse);
    obstacles.items.push_back(std::move(ob));
  }
  b.members["stones"] = std::move(stones);
  b.members["stack"] = std::move(stack);
  b.members["obstacles"] = std::move(obstacles);
  v.members["board"] = std::move(b);

  // From the newest snapshot back, as far as the budget of stone states goes.
  size_t keep = 0, states = 0;
  for (auto it = l.history.rbegin(); it != l.history.rend(); ++it) {
    states += it->stones.size() + it->stack.size();
    if (states > kMaxSavedHistoryStones || keep == mi::Board::kHistoryLimit) break;
    ++keep;
  }
  doc::Value history = array();
  history.items.reserve(keep);
  for (size_t i = l.history.size() - keep; i < l.history.size(); ++i) history.items.push_back(encodeSnapshot(l.history[i]));
  v.members["history"] = std::move(history);

  putAll(v, l, kStateCounts);
  putAll(v, l, kStateTimes);
  putAll(v, l, kStateFlags);
  v.members["dissolving"] = intList(l.dissolving);
  if (l.tally) v.members["tally"] = encodeTally(*l.tally);

  std::ostringstream rng;
  rng << l.rng;
  doc::Value text;
  text.kind = doc::Value::String;
  text.text = rng.str();
  v.members["rng"] = std::move(text);
  return v;
}

bool decodeLevel(const doc::Value& v, SavedLevel* out, std::string* why) {
  Reader r;
  SavedLevel l;
  if (v.kind != doc::Value::Object) r.fail("kein Objekt");
  if (r.ok() && r.integer(v, "version", INT_MIN, INT_MAX) != kGameFileVersion) r.fail("unbekannte Version");
  if (r.ok()) getAll(r, v, l, kStateCounts);
  // Optional within version 1: a file from before games were told apart lacks it.
  if (r.ok() && v.has("game")) l.gameId = r.integer(v, "game", 1, INT_MAX);
  if (r.ok()) decodeBoard(r, r.member(v, "board"), l);
  if (r.ok()) decodeHistory(r, r.list(v, "history", mi::Board::kHistoryLimit), l);
  getAll(r, v, l, kStateTimes);
  getAll(r, v, l, kStateFlags);
  const doc::Value& dissolving = r.list(v, "dissolving", kMaxSavedStones);
  for (const doc::Value& d : dissolving.items) {
    if (d.kind != doc::Value::Number || std::floor(d.number) != d.number || d.number < 0 || d.number > kMaxId) {
      r.fail("dissolving haelt keine Stein-Id");
      break;
    }
    l.dissolving.push_back(static_cast<int>(d.number));
  }
  // Optional within version 1: a file from before the figures went with the level lacks it.
  if (r.ok() && v.has("tally")) l.tally = decodeTally(r, r.member(v, "tally"));

  const doc::Value& rng = v["rng"];
  if (r.ok()) {
    // The engine's text is 625 numbers; anything that does not read back whole is foreign.
    std::istringstream in(rng.kind == doc::Value::String && rng.text.size() < 16384 ? rng.text : std::string());
    in >> l.rng;
    if (in.fail() || !(in >> std::ws).eof()) r.fail("der Zufallsgenerator liest sich nicht");
  }

  checkLevel(r, l);
  if (!r.ok()) {
    if (why) *why = r.why();
    return false;
  }
  *out = std::move(l);
  return true;
}

// [SECTION] The board's part of the record

void recordBoard(const mi::Board& board, SavedLevel* out) {
  for (const auto& m : kBoardCounts) out->*m.member.field = board.*m.board;
  for (const auto& m : kBoardFlags) out->*m.member.field = board.*m.board;
  out->stones.clear();
  out->stones.reserve(board.stones.size());
  for (const std::unique_ptr<mi::Stone>& st : board.stones) out->stones.push_back(*st);
  // Room for a stone in the hand that goes back on top.
  out->stack.clear();
  out->stack.reserve(board.stack.size() + 1);
  for (const std::unique_ptr<mi::Stone>& st : board.stack) out->stack.push_back(*st);
  out->obstacles = board.obstacles;
  out->history = board.history;
}

void restoreBoard(const SavedLevel& l, mi::Board* board) {
  board->resize(l.rows, l.cols);
  board->clear();
  for (const auto& m : kBoardCounts) board->*m.board = l.*m.member.field;
  for (const auto& m : kBoardFlags) board->*m.board = l.*m.member.field;
  for (const mi::Stone& st : l.stones) board->addStone(st);
  for (const mi::Stone& st : l.stack) board->addToStack(st);
  for (const mi::Obstacle& o : l.obstacles) board->addObstacle(o);
  board->history = l.history;
}

// [SECTION] The file: loading, and saving through a writing thread

bool loadLevel(SavedLevel* out) {
  // A save of this process still on its way is what the file is about to hold.
  finishSavingLevel();
  const std::string path = dataFilePath(kFileName);
  auto refuse = [&path](const std::string& why) {
    std::fprintf(stderr, "[store] %s nicht fortgesetzt: %s\n", path.c_str(), why.c_str());
    return false;
  };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // No file is the usual case: no level was left running. Anything else is worth the line.
    if (errno == ENOENT) return false;
    return refuse("nicht lesbar");
  }
  // Only a regular file is read: a link to /dev/zero would never end, and a pipe would block.
  if (!S_ISREG(st.st_mode)) return refuse("keine gewoehnliche Datei");
  if (st.st_size > kMaxGameFileBytes) return refuse("zu gross");
  doc::Value v;
  if (!doc::parseFile(path, &v)) return refuse("kein JSON");
  std::string why;
  if (!decodeLevel(v, out, &why)) return refuse(why);
  return true;
}

namespace {

// Saves are written on a thread of their own: the text of a level with its undo history takes
// milliseconds to make, and the flush to disk can take tens of them, which a frame cannot spare.
// One slot: a save that a newer one overtakes before it is begun is never written. The main
// thread waits only where order matters: before a load, a removal, and at the end.
class Writer {
 public:
  void put(SavedLevel&& level) {
    std::lock_guard<std::mutex> lock(m_);
    job_ = std::move(level);
    pending_ = true;
    if (!started_) {
      started_ = true;
      std::thread([this] { run(); }).detach();
    }
    wake_.notify_all();
  }
  // Forgets a save not yet begun and waits for the one being written.
  void drop() {
    std::unique_lock<std::mutex> lock(m_);
    pending_ = false;
    idle_.wait(lock, [this] { return !busy_; });
  }
  void finish() {
    std::unique_lock<std::mutex> lock(m_);
    idle_.wait(lock, [this] { return !busy_ && !pending_; });
  }

 private:
  [[noreturn]] void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return pending_; });
      SavedLevel level = std::move(job_);
      pending_ = false;
      busy_ = true;
      lock.unlock();
      writeDataText(kFileName, encodeLevel(level).dump(), doc::Durability::Synced);
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable wake_, idle_;
  SavedLevel job_;
  bool pending_ = false, busy_ = false, started_ = false;
};

Writer& writer() {
  static pid_t owner = 0;
  static Writer* w = nullptr;
  // A forked child has a copy of its parent's writer but not the thread behind it: it starts its
  // own. The copy is left as it is, locks and all.
  if (owner != ::getpid()) {
    const bool first = owner == 0;
    owner = ::getpid();
    w = new Writer;
    if (first) std::atexit([] { writer().finish(); });
  }
  return *w;
}

}  // namespace

void saveLevel(const SavedLevel& level) {
  // What the loader would refuse is not written; the level before it must not come back either.
  if (level.stones.size() + level.stack.size() > kMaxSavedStones) {
    removeSavedLevel();
    return;
  }
  writer().put(SavedLevel(level));
}

void saveLevel(SavedLevel&& level) {
  if (level.stones.size() + level.stack.size() > kMaxSavedStones) {
    removeSavedLevel();
    return;
  }
  writer().put(std::move(level));
}

void finishSavingLevel() { writer().finish(); }

void removeSavedLevel() {
  writer().drop();
  if (::unlink(dataFilePath(kFileName).c_str()) != 0) return;
  // Flushed like a save: a finished level that a power cut brought back would pay its points twice.
  const int fd = ::open(dataDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace store
