// The stuck test: no stone left to bring in and no two dominoes that could ever match.
#include "core/board.h"

namespace mi {

bool Board::isStuck() const {
  if (!stack.empty()) return false;
  std::vector<const Stone*> dominoes;
  for (const std::unique_ptr<Stone>& s : stones)
    if (s->shape == Domino) dominoes.push_back(s.get());
  if (dominoes.empty()) return false;
  // A lone domino can match nothing, joker or not; the controller pays the joker bonus.
  if (dominoes.size() == 1) return true;
  for (const Stone* s : dominoes)
    if (s->joker) return false;
  // Positions do not matter: any stone can be carried next to any other.
  for (std::size_t i = 0; i < dominoes.size(); ++i) {
    const int sum = pipSum(*dominoes[i]);
    for (std::size_t j = i + 1; j < dominoes.size(); ++j)
      if (canTheorMatch(*dominoes[i], sum, *dominoes[j])) return false;
  }
  return true;
}

}  // namespace mi
