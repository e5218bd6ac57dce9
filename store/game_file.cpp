// The running level file: encoding, decoding with every check of a sound board, load and save.
//
// Index:
//   [SECTION] Writing values
//   [SECTION] Reading values: one reader that keeps the first fault
//   [SECTION] Stones, obstacles, snapshots
//   [SECTION] Board rules
//   [SECTION] The level's figures for the statistics
//   [SECTION] The document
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

// [SECTION] Stones, obstacles, snapshots

// What a snapshot keeps of a stone and what the board stone adds; one list for both directions.
template <class StoneLike>
void encodeKept(doc::Value& o, const StoneLike& s) {
  o.members["id"] = number(s.id);
  o.members["shape"] = number(static_cast<int>(s.shape));
  o.members["pips"] = intList(s.pips);
  o.members["row"] = number(s.row);
  o.members["col"] = number(s.col);
  o.members["rotation"] = number(s.rotation);
  putIf(o, "dynamite", s.dynamite);
  putIf(o, "fuseLeft", s.fuseLeft);
  putIf(o, "fuseTotal", s.fuseTotal);
  putIf(o, "fixed", s.fixed);
  putIf(o, "joker", s.joker);
}

template <class StoneLike>
void decodeKept(Reader& r, const doc::Value& o, StoneLike& s) {
  if (o.kind != doc::Value::Object) {
    r.fail("ein Stein ist kein Objekt");
    return;
  }
  s.id = r.integer(o, "id", 0, kMaxId);
  s.shape = static_cast<mi::Shape>(r.integer(o, "shape", mi::Domino, mi::T));
  const doc::Value& pips = r.list(o, "pips", 4);
  const size_t cells = mi::baseCells(s.shape).size();
  if (pips.kind == doc::Value::Array && (pips.items.empty() || pips.items.size() > cells))
    r.fail("ein Stein hat nicht so viele Augenzahlen wie Felder");
  s.pips.clear();
  for (const doc::Value& p : pips.items) {
    // -1 is what never matches; more than six pips no face can show.
    if (p.kind != doc::Value::Number || std::floor(p.number) != p.number || p.number < -1 || p.number > 9) {
      r.fail("eine Augenzahl liegt ausserhalb von -1 bis 9");
      return;
    }
    s.pips.push_back(static_cast<int>(p.number));
  }
  s.row = r.integer(o, "row", 0, kMaxGridSide - 1);
  s.col = r.integer(o, "col", 0, kMaxGridSide - 1);
  s.rotation = r.integer(o, "rotation", 0, 3);
  s.dynamite = r.flag(o, "dynamite", true);
  s.fuseTotal = r.real(o, "fuseTotal", 0, 1e4, true);
  s.fuseLeft = r.real(o, "fuseLeft", 0, s.fuseTotal, true);
  s.fixed = r.flag(o, "fixed", true);
  s.joker = r.flag(o, "joker", true);
}

doc::Value encodeStone(const mi::Stone& s) {
  doc::Value o = object();
  encodeKept(o, s);
  putIf(o, "vanishTime", s.vanishTime);
  putIf(o, "rotateTime", s.rotateTime);
  putIf(o, "dropTime", s.dropTime);
  putIf(o, "dropDelay", s.dropDelay);
  putIf(o, "flyFromX", s.flyFromX);
  putIf(o, "flyFromY", s.flyFromY);
  putIf(o, "denyTime", s.denyTime);
  return o;
}

mi::Stone decodeStone(Reader& r, const doc::Value& o, bool inStack) {
  mi::Stone s;
  decodeKept(r, o, s);
  if (!r.ok()) return s;
  s.inStack = inStack;
  // A timer that a frame's time counted down may stand a little below zero, which means run out.
  // Each at most a little above what play sets (1 s for a joker's exit, 0.15 s for a turn, 1 for
  // a fall): the clock waits for moving stones, and a timer of hours would stop the level.
  s.vanishTime = r.real(o, "vanishTime", -1, 2, true);
  s.rotateTime = r.real(o, "rotateTime", -1, 1, true);
  s.dropTime = r.real(o, "dropTime", -1, 1, true);
  s.dropDelay = r.real(o, "dropDelay", -1, 1e4, true);
  s.flyFromX = r.real(o, "flyFromX", -1e9, 1e9, true);
  s.flyFromY = r.real(o, "flyFromY", -1e9, 1e9, true);
  s.denyTime = r.real(o, "denyTime", -1, 1, true);
  return s;
}

doc::Value encodeObstacle(int id, int row, int col, int delta, bool diamond) {
  doc::Value o = object();
  o.members["id"] = number(id);
  o.members["row"] = number(row);
  o.members["col"] = number(col);
  o.members["multiplierDelta"] = number(delta);
  putIf(o, "diamond", diamond);
  return o;
}

template <class ObstacleLike>
void decodeObstacleKept(Reader& r, const doc::Value& o, ObstacleLike& ob) {
  if (o.kind != doc::Value::Object) {
    r.fail("ein Hindernis ist kein Objekt");
    return;
  }
  ob.id = r.integer(o, "id", 0, kMaxId);
  ob.row = r.integer(o, "row", 0, kMaxGridSide - 1);
  ob.col = r.integer(o, "col", 0, kMaxGridSide - 1);
  ob.multiplierDelta = r.integer(o, "multiplierDelta", -1000, 1000);
  ob.diamond = r.flag(o, "diamond", true);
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
    obstacles.items.push_back(encodeObstacle(ob.id, ob.row, ob.col, ob.multiplierDelta, ob.diamond));
  o.members["stones"] = std::move(stones);
  o.members["stack"] = std::move(stack);
  o.members["obstacles"] = std::move(obstacles);
  o.members["moves"] = number(snap.moves);
  o.members["resolvedPairs"] = number(snap.resolvedPairs);
  o.members["score"] = number(snap.score);
  o.members["multiplier"] = number(snap.multiplier);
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
  l.rows = r.integer(b, "rows", 1, kMaxGridSide);
  l.cols = r.integer(b, "cols", 1, kMaxGridSide);
  if (r.ok() && static_cast<long long>(l.rows) * l.cols > kMaxGridCells) r.fail("das Brett ist zu gross");
  l.moves = r.integer(b, "moves", 0, kMaxCount);
  l.resolvedPairs = r.integer(b, "resolvedPairs", 0, kMaxCount);
  l.totalPairs = r.integer(b, "totalPairs", 0, kMaxCount);
  // Bounded far below INT_MAX, so that the points of a match or a joker cannot overflow them.
  l.score = r.integer(b, "score", 0, kMaxCount);
  l.multiplier = r.integer(b, "multiplier", 1, 1000000);
  l.assisted = r.flag(b, "assisted");
  l.activeStoneId = r.integer(b, "activeStoneId", -1, kMaxId);
  l.lastFactor = r.integer(b, "lastFactor", 1, 10000000);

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
    ob.hit = r.flag(o, "hit", true);
    ob.vanishTime = r.real(o, "vanishTime", -1, 1, true);
    ob.angle = r.real(o, "angle", -1e12, 1e12, true);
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
    snap.moves = r.integer(o, "moves", 0, kMaxCount);
    snap.resolvedPairs = r.integer(o, "resolvedPairs", 0, kMaxCount);
    snap.score = r.integer(o, "score", 0, kMaxCount);
    snap.multiplier = r.integer(o, "multiplier", 1, 1000000);
    l.history.push_back(std::move(snap));
  }
}

// The rules that tie the members together, once each member is sound on its own.
void checkLevel(Reader& r, const SavedLevel& l) {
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
struct TallyCount {
  const char* name;
  int SavedTally::*field;
};
constexpr TallyCount kTallyCounts[] = {
    {"pointsWon", &SavedTally::pointsWon},           {"longestChain", &SavedTally::longestChain},
    {"jokersUsed", &SavedTally::jokersUsed},         {"diamondsSetOff", &SavedTally::diamondsSetOff},
    {"fusesPutOut", &SavedTally::fusesPutOut},       {"stonesExploded", &SavedTally::stonesExploded},
};

doc::Value encodeTally(const SavedTally& t) {
  doc::Value o = object();
  o.members["firstOfGame"] = boolean(t.firstOfGame);
  o.members["freeSolver"] = boolean(t.freeSolver);
  o.members["seconds"] = number(t.seconds);
  for (const TallyCount& c : kTallyCounts) o.members[c.name] = number(t.*c.field);
  doc::Value helps = object();
  for (int h = 0; h < kHelpCount; ++h) {
    doc::Value m = object();
    m.members["bought"] = number(t.helps[h].bought);
    m.members["points"] = number(t.helps[h].points);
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
  t.firstOfGame = r.flag(o, "firstOfGame");
  t.freeSolver = r.flag(o, "freeSolver");
  t.seconds = r.real(o, "seconds", 0, kMaxPlaySeconds);
  for (const TallyCount& c : kTallyCounts) t.*c.field = r.integer(o, c.name, 0, kMaxCount);
  const doc::Value& helps = r.member(o, "helps");
  for (int h = 0; h < kHelpCount && r.ok(); ++h) {
    const doc::Value& m = r.member(helps, kHelpNames[h]);
    if (!r.ok()) break;
    t.helps[h].bought = r.integer(m, "bought", 0, kMaxCount);
    t.helps[h].points = r.integer(m, "points", 0, kMaxCount);
  }
  return t;
}

}  // namespace

doc::Value encodeLevel(const SavedLevel& l) {
  doc::Value v = object();
  v.members["version"] = number(kGameFileVersion);
  v.members["level"] = number(l.level);
  if (l.game > 0) v.members["game"] = number(l.game);

  doc::Value b = object();
  b.members["rows"] = number(l.rows);
  b.members["cols"] = number(l.cols);
  b.members["moves"] = number(l.moves);
  b.members["resolvedPairs"] = number(l.resolvedPairs);
  b.members["totalPairs"] = number(l.totalPairs);
  b.members["score"] = number(l.score);
  b.members["multiplier"] = number(l.multiplier);
  b.members["assisted"] = boolean(l.assisted);
  b.members["activeStoneId"] = number(l.activeStoneId);
  b.members["lastFactor"] = number(l.lastFactor);
  doc::Value stones = array(), stack = array(), obstacles = array();
  stones.items.reserve(l.stones.size());
  for (const mi::Stone& s : l.stones) stones.items.push_back(encodeStone(s));
  stack.items.reserve(l.stack.size());
  for (const mi::Stone& s : l.stack) stack.items.push_back(encodeStone(s));
  for (const mi::Obstacle& o : l.obstacles) {
    doc::Value ob = encodeObstacle(o.id, o.row, o.col, o.multiplierDelta, o.diamond);
    putIf(ob, "hit", o.hit);
    putIf(ob, "vanishTime", o.vanishTime);
    putIf(ob, "angle", o.angle);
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

  v.members["timeLeft"] = number(l.timeLeft);
  v.members["timeTotal"] = number(l.timeTotal);
  v.members["lastTickSecond"] = number(l.lastTickSecond);
  v.members["dynamiteTimer"] = number(l.dynamiteTimer);
  v.members["undoGrace"] = number(l.undoGrace);
  v.members["hintIdA"] = number(l.hintIdA);
  v.members["hintIdB"] = number(l.hintIdB);
  v.members["hintTime"] = number(l.hintTime);
  v.members["movePending"] = boolean(l.movePending);
  v.members["waterAiming"] = boolean(l.waterAiming);
  v.members["autoActive"] = boolean(l.autoActive);
  v.members["autoPaid"] = boolean(l.autoPaid);
  v.members["autoTimer"] = number(l.autoTimer);
  v.members["autoStallTime"] = number(l.autoStallTime);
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
  l.level = r.integer(v, "level", 1, 10000);
  // Optional within version 1: a file from before games were told apart lacks it.
  if (r.ok() && v.has("game")) l.game = r.integer(v, "game", 1, INT_MAX);
  if (r.ok()) decodeBoard(r, r.member(v, "board"), l);
  if (r.ok()) decodeHistory(r, r.list(v, "history", mi::Board::kHistoryLimit), l);

  l.timeTotal = r.real(v, "timeTotal", 0, 1e7);
  l.timeLeft = r.real(v, "timeLeft", 0, l.timeTotal);
  l.lastTickSecond = r.integer(v, "lastTickSecond", -1, 10000000);
  l.dynamiteTimer = r.real(v, "dynamiteTimer", -1, 1e4);
  l.undoGrace = r.real(v, "undoGrace", -1, 10);
  l.hintIdA = r.integer(v, "hintIdA", -1, kMaxId);
  l.hintIdB = r.integer(v, "hintIdB", -1, kMaxId);
  l.hintTime = r.real(v, "hintTime", -1, 10);
  l.movePending = r.flag(v, "movePending");
  l.waterAiming = r.flag(v, "waterAiming");
  l.autoActive = r.flag(v, "autoActive");
  l.autoPaid = r.flag(v, "autoPaid");
  l.autoTimer = r.real(v, "autoTimer", -1, 10);
  l.autoStallTime = r.real(v, "autoStallTime", 0, 1e6);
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
