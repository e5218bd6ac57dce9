// The stuck test: no stone left to bring in and no two dominoes that could ever match.
#include "core/board.h"

namespace mi {

// Asked on every settled frame once the stack is empty, so it walks the stones in place
// instead of gathering the dominoes into a list first.
bool Board::isStuck() const {
  if (!stack.empty()) return false;
  std::size_t dominoes = 0;
  bool joker = false;
  for (const std::unique_ptr<Stone>& s : stones) {
    if (s->shape != Domino) continue;
    ++dominoes;
    joker = joker || s->joker;
  }
  if (dominoes == 0) return false;
  // A lone domino can match nothing, joker or not; the controller pays the joker bonus.
  if (dominoes == 1) return true;
  if (joker) return false;
  // Positions do not matter: any stone can be carried next to any other.
  for (std::size_t i = 0; i < stones.size(); ++i) {
    const Stone& d = *stones[i];
    if (d.shape != Domino) continue;
    const int sum = pipSum(d);
    for (std::size_t j = i + 1; j < stones.size(); ++j)
      if (stones[j]->shape == Domino && canTheorMatch(d, sum, *stones[j])) return false;
  }
  return true;
}

}  // namespace mi
