// Match events: direct matches, chain, twin and defusing rules, obstacles, diamonds, scoring.
#include <algorithm>
#include <cstdlib>

#include "core/board.h"

namespace mi {

namespace {

constexpr double kVanishTime = 0.4;
constexpr double kObstacleVanishTime = 0.5;

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void appendOnce(std::vector<int>* ids, int id) {
  if (!contains(*ids, id)) ids->push_back(id);
}

// The pip count a stone shows on grid cell (row, col); found is false when it does not
// cover that cell.
int pipsAtCell(const Stone& s, int row, int col, bool* found) {
  for (const Cell& c : orientedCells(s)) {
    if (s.row + c.dr == row && s.col + c.dc == col) {
      *found = true;
      return c.pips;
    }
  }
  *found = false;
  return 0;
}

bool adjacent(int r1, int c1, int r2, int c2) { return std::abs(r1 - r2) + std::abs(c1 - c2) == 1; }

bool sameOrReversed(const std::vector<int>& a, const std::vector<int>& b) {
  return a.size() == b.size() && (std::equal(a.begin(), a.end(), b.begin()) ||
                                  std::equal(a.begin(), a.end(), b.rbegin()));
}

}  // namespace

bool Board::canTheorMatch(const Stone& a, int aSum, const Stone& b) {
  if (a.joker || b.joker) return true;
  const int bSum = pipSum(b);
  for (int x : a.pips)
    for (int y : b.pips)
      if (pipsMatch(x, aSum, y, bSum)) return true;
  return false;
}

// [SECTION] direct matches

void Board::findAllMatches(const Stone& a, std::vector<std::pair<int, int>>* pairs,
                           std::vector<int>* vanishSet, std::vector<long long>* examined) const {
  const int aSum = pipSum(a);
  for (const Cell& ca : orientedCells(a)) {
    const int pr = a.row + ca.dr;
    const int pc = a.col + ca.dc;
    // Only cells on the grid touch anything: a lifted stone keeps its old origin but lies
    // in the hand, and must not match what now occupies those cells.
    if (cellAt(pr, pc) != a.id) continue;
    for (const Offset& d : kNeighbors) {
      const int qr = pr + d.dr;
      const int qc = pc + d.dc;
      if (!inBounds(qr, qc)) continue;
      const int bid = cellAt(qr, qc);
      if (bid < 0 || bid == a.id) continue;
      // Each touching cell pair is looked at once per event, from whichever side reaches
      // it first, before any other test.
      const long long p = static_cast<long long>(pr) * cols + pc;
      const long long q = static_cast<long long>(qr) * cols + qc;
      const long long key = (std::min(p, q) << 32) | std::max(p, q);
      auto at = std::lower_bound(examined->begin(), examined->end(), key);
      if (at != examined->end() && *at == key) continue;
      examined->insert(at, key);

      const Stone* b = byId(bid);
      if (!b || isAnimating(*b)) continue;
      bool found = false;
      const int vb = pipsAtCell(*b, qr, qc, &found);
      // A negative cell never matches, on either side: testing only the neighbour's cell
      // would let the outcome depend on which of the two stones was scanned first.
      if (!found || vb < 0 || ca.pips < 0) continue;
      const bool jokerMove = (a.joker || b->joker) && (activeStoneId == a.id || activeStoneId == b->id);
      if (!jokerMove && !pipsMatch(ca.pips, aSum, vb, pipSum(*b))) continue;
      pairs->emplace_back(a.id, b->id);
      appendOnce(vanishSet, a.id);
      appendOnce(vanishSet, b->id);
    }
  }
}

// [SECTION] the match event

namespace {

// What one event has gathered so far.
struct Event {
  Board& board;
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> vanish;

  bool vanishing(int id) const { return contains(vanish, id); }
  // A stone pulled in by a rule other than a direct match counts as a pair with itself.
  void pullIn(Stone* s) {
    vanish.push_back(s->id);
    s->vanishTime = kVanishTime;
    pairs.emplace_back(s->id, s->id);
  }
};

// A stone whose touching half equals the sum of a resolved pair's touching halves goes with
// them. It runs once, over the direct pairs only, so chains never cascade.
void chainRule(Event& ev) {
  Board& board = ev.board;
  std::vector<int> chain;
  const std::size_t directPairs = ev.pairs.size();
  for (std::size_t i = 0; i < directPairs; ++i) {
    const Stone* a = board.byId(ev.pairs[i].first);
    const Stone* b = board.byId(ev.pairs[i].second);
    if (!a || !b) continue;
    for (const Cell& ca : orientedCells(*a)) {
      for (const Cell& cb : orientedCells(*b)) {
        if (!adjacent(a->row + ca.dr, a->col + ca.dc, b->row + cb.dr, b->col + cb.dc)) continue;
        const int sum = ca.pips + cb.pips;
        for (const Stone* x : {a, b}) {
          for (const Cell& cx : orientedCells(*x)) {
            for (const Offset& d : kNeighbors) {
              const int r = x->row + cx.dr + d.dr;
              const int c = x->col + cx.dc + d.dc;
              const int u = board.cellAt(r, c);
              if (u < 0 || u == a->id || u == b->id || ev.vanishing(u) || contains(chain, u)) continue;
              const Stone* t = board.byId(u);
              if (!t) continue;
              bool found = false;
              const int v = pipsAtCell(*t, r, c, &found);
              if (found && v >= 0 && v == sum) chain.push_back(u);
            }
          }
        }
      }
    }
  }
  for (int u : chain) ev.pullIn(board.byId(u));
}

// A vanishing stone's twin that nothing else on the board could ever match would strand
// the level, so it leaves with it.
void twinRule(Event& ev) {
  Board& board = ev.board;
  for (bool added = true; added;) {
    added = false;
    const std::vector<int> current = ev.vanish;
    for (int x : current) {
      const Stone* p = board.byId(x);
      if (!p) continue;
      Stone* twin = nullptr;
      for (const std::unique_ptr<Stone>& q : board.stones) {
        if (!ev.vanishing(q->id) && sameOrReversed(q->pips, p->pips)) {
          twin = q.get();
          break;
        }
      }
      if (!twin) continue;
      const int twinSum = pipSum(*twin);
      const bool free = std::none_of(board.stones.begin(), board.stones.end(), [&](const std::unique_ptr<Stone>& r) {
        return r.get() != twin && !ev.vanishing(r->id) && Board::canTheorMatch(*twin, twinSum, *r);
      });
      if (free) {
        ev.pullIn(twin);
        added = true;
      }
    }
  }
}

// A burning fuse next to a vanishing stone is put out by taking its stone along.
void defuse(Event& ev) {
  Board& board = ev.board;
  const std::vector<int> current = ev.vanish;
  for (int x : current) {
    const Stone* s = board.byId(x);
    if (!s) continue;
    for (const Cell& c : orientedCells(*s)) {
      for (const Offset& d : kNeighbors) {
        const int u = board.cellAt(s->row + c.dr + d.dr, s->col + c.dc + d.dc);
        if (u < 0 || ev.vanishing(u)) continue;
        Stone* dyn = board.byId(u);
        if (!dyn || !dyn->dynamite) continue;
        dyn->dynamite = false;
        dyn->fuseLeft = 0;
        ev.pullIn(dyn);
      }
    }
  }
}

// Obstacles next to vanishing stones, each once, in the order they are reached.
std::vector<int> hitObstacles(Event& ev) {
  Board& board = ev.board;
  std::vector<int> hitIds;
  for (int x : ev.vanish) {
    const Stone* s = board.byId(x);
    if (!s) continue;
    for (const Cell& c : orientedCells(*s)) {
      for (const Offset& d : kNeighbors) {
        const int r = s->row + c.dr + d.dr;
        const int cc = s->col + c.dc + d.dc;
        if (board.cellAt(r, cc) != kBlocked) continue;
        const Obstacle* o = board.obstacleAt(r, cc);
        // An obstacle already hit is on its way out; hitting it again in the moment
        // before it disappears must not pay its bonus twice.
        if (o && !o->hit) appendOnce(&hitIds, o->id);
      }
    }
  }
  return hitIds;
}

// A hit diamond clears a random number of matchable domino pairs, nearest to it first.
void diamondStep(Event& ev, int row, int col, std::mt19937& rng) {
  std::vector<Stone*> candidates;
  for (const std::unique_ptr<Stone>& s : ev.board.stones)
    if (s->shape == Domino && !isAnimating(*s) && !ev.vanishing(s->id)) candidates.push_back(s.get());
  // Stable, so that equal distances keep board order and a seeded game repeats.
  std::stable_sort(candidates.begin(), candidates.end(), [row, col](const Stone* x, const Stone* y) {
    return std::abs(x->row - row) + std::abs(x->col - col) < std::abs(y->row - row) + std::abs(y->col - col);
  });
  std::vector<bool> used(candidates.size(), false);
  std::vector<std::pair<Stone*, Stone*>> found;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (used[i]) continue;
    const int aSum = pipSum(*candidates[i]);
    for (std::size_t j = 0; j < candidates.size(); ++j) {
      if (j == i || used[j] || !Board::canTheorMatch(*candidates[i], aSum, *candidates[j])) continue;
      found.emplace_back(candidates[i], candidates[j]);
      used[i] = used[j] = true;
      break;
    }
  }
  const int n = static_cast<int>(found.size());
  const int k = n > 1 ? std::uniform_int_distribution<int>(0, n - 1)(rng) + 1 : n;
  for (int i = 0; i < k; ++i) {
    auto [a, b] = found[static_cast<std::size_t>(i)];
    a->vanishTime = kVanishTime;
    b->vanishTime = kVanishTime;
    appendOnce(&ev.vanish, a->id);
    appendOnce(&ev.vanish, b->id);
    ev.pairs.emplace_back(a->id, b->id);
  }
}

}  // namespace

MatchResult Board::checkAndRemoveMatches(std::mt19937& rng) {
  MatchResult result;
  Event ev{*this, {}, {}};
  std::vector<long long> examined;
  for (const std::unique_ptr<Stone>& s : stones)
    if (!isAnimating(*s)) findAllMatches(*s, &ev.pairs, &ev.vanish, &examined);
  if (ev.vanish.empty()) return result;

  const std::size_t direct = ev.vanish.size();
  chainRule(ev);
  const std::size_t afterChain = ev.vanish.size();
  twinRule(ev);
  if (afterChain > direct) result.chainedId = ev.vanish[direct];
  if (ev.vanish.size() > afterChain) result.twinnedId = ev.vanish[afterChain];
  defuse(ev);
  for (const std::unique_ptr<Stone>& s : stones)
    if (ev.vanishing(s->id)) s->vanishTime = kVanishTime;

  const std::vector<int> hitIds = hitObstacles(ev);
  for (int id : hitIds) {
    auto it = std::find_if(obstacles.begin(), obstacles.end(), [id](const Obstacle& o) { return o.id == id; });
    it->hit = true;
    it->vanishTime = kObstacleVanishTime;
    if (it->diamond)
      diamondStep(ev, it->row, it->col, rng);
    else
      multiplier = std::max(multiplier + it->multiplierDelta, 1);
  }

  // Three or more stones pay by their count on top of the multiplier.
  const int count = static_cast<int>(ev.vanish.size());
  const bool hit = !hitIds.empty();
  result.basePoints = (count <= 2 ? 50 : 100) + (hit ? 100 : 0);
  result.factor = count <= 2 ? multiplier : count + multiplier - 1;
  lastFactor = result.factor;
  result.points = assisted ? 0 : result.basePoints * result.factor;
  score += result.points;
  result.pairCount = static_cast<int>(ev.pairs.size());
  resolvedPairs += result.pairCount;
  multiplier = 1;
  result.vanishedIds = std::move(ev.vanish);
  result.obstacleHit = hit;
  return result;
}

}  // namespace mi
