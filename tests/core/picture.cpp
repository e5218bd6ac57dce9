// Test helper: boards drawn as short text pictures.
#include "tests/core/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace testcore {

namespace {

// Builds test boards from text pictures and turns ids back into letters for comparison. buildBoard
// first collects the drawn cells by letter and the obstacles in reading order, then sizes and
// clears the board. Next it adds each stone once stoneFromCells has found a shape and rotation for
// its cells, then the obstacles, and applies the marks last, because they look up stones by id.
// Mistakes in a picture are reported as test failures without stopping the build.
struct PicCell {
  int row;
  int col;
  int pips;
};

// Finds the shape and rotation whose cells, at the bounding box's corner, are exactly
// the drawn cells, then reads the pips in the shape's own cell order.
bool stoneFromCells(char name, const std::vector<PicCell>& cells, mi::Stone* out) {
  // The list must not be empty. buildBoard ensures this, since a letter enters its map together
  // with its first cell.
  int minR = cells[0].row, minC = cells[0].col;
  for (const PicCell& c : cells) {
    minR = std::min(minR, c.row);
    minC = std::min(minC, c.col);
  }
  for (mi::Shape shape : {mi::Domino, mi::Line3, mi::L, mi::T}) {
    if (mi::baseCells(shape).size() != cells.size()) continue;
    // The first rotation that fits wins. A domino drawn "a5 a3" would fit rotations 0 and 2, so it
    // gets rotation 0 with pips {5, 3}.
    for (int rot = 0; rot < 4; ++rot) {
      // Only the positions are used here, so no pips are passed; the real ones come from the
      // picture.
      const std::vector<mi::Cell> shapeCells = mi::cellsForOrientation(shape, rot, {});
      std::vector<int> pips;
      for (const mi::Cell& sc : shapeCells) {
        auto it = std::find_if(cells.begin(), cells.end(), [&](const PicCell& c) {
          return c.row == minR + sc.dr && c.col == minC + sc.dc;
        });
        // A missing cell leaves pips too short, and the size check below then rejects this
        // rotation. With equal counts, a full list means that the two sets of cells are the same.
        if (it == cells.end()) break;
        pips.push_back(it->pips);
      }
      if (pips.size() != cells.size()) continue;
      out->id = idOf(name);
      out->shape = shape;
      out->pips = pips;
      out->row = minR;
      out->col = minC;
      out->rotation = rot;
      return true;
    }
  }
  // Reached for instance when one letter is used for cells that do not join up. The output stone
  // is left untouched.
  return false;
}

}  // namespace

int idOf(char name) { return name - 'a'; }

std::string namesOf(const std::vector<int>& ids) {
  std::string s;
  for (int id : ids) s += static_cast<char>('a' + id);
  return s;
}

std::string pairsText(const std::vector<std::pair<int, int>>& pairs) {
  std::string s;
  for (const auto& p : pairs) {
    if (!s.empty()) s += ' ';
    s += static_cast<char>('a' + p.first);
    s += static_cast<char>('a' + p.second);
  }
  return s;
}

// Sets only the id and the pips; everything else keeps the defaults of mi::Stone.
mi::Stone domino(int id, int a, int b) {
  mi::Stone s;
  s.id = id;
  s.pips = {a, b};
  return s;
}

void buildBoard(mi::Board& board, const std::vector<std::string>& rows, const std::string& marks) {
  // The map is sorted by letter, so stones are added as a, b, c wherever they are drawn. Expected
  // texts such as "ac ac ab" depend on that order.
  std::map<char, std::vector<PicCell>> stoneCells;
  std::vector<mi::Obstacle> obstacles;
  int width = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::istringstream in(rows[r]);
    std::string tok;
    int c = 0;
    // The column advances for every token, including those left by continue, so empty and faulty
    // cells keep their place.
    for (; in >> tok; ++c) {
      const int row = static_cast<int>(r);
      if (tok == "..") continue;
      // The sign is tested on the first character only, so "a-" is still read as a stone cell.
      if (tok == "<>" || tok[0] == '+' || tok[0] == '-') {
        mi::Obstacle o;
        o.row = row;
        o.col = c;
        o.diamond = tok == "<>";
        if (!o.diamond) o.multiplierDelta = std::stoi(tok);
        obstacles.push_back(o);
        continue;
      }
      if (tok.size() != 2 || tok[0] < 'a' || tok[0] > 'z') {
        ADD_FAILURE() << "bad picture cell '" << tok << "'";
        continue;
      }
      const int pips = tok[1] == '-' ? -1 : tok[1] - '0';
      stoneCells[tok[0]].push_back({row, c, pips});
    }
    // The longest row sets the width; shorter rows are empty on the right.
    width = std::max(width, c);
  }
  board.resize(static_cast<int>(rows.size()), width);
  board.clear();
  for (const auto& [name, cells] : stoneCells) {
    mi::Stone s;
    if (!stoneFromCells(name, cells, &s)) {
      ADD_FAILURE() << "stone '" << name << "' has no shape";
      continue;
    }
    board.addStone(std::move(s));
  }
  for (std::size_t i = 0; i < obstacles.size(); ++i) {
    obstacles[i].id = 1000 + static_cast<int>(i);
    board.addObstacle(obstacles[i]);
  }

  std::istringstream in(marks);
  std::string tok;
  while (in >> tok) {
    const std::size_t colon = tok.find(':');
    const std::string key = tok.substr(0, colon);
    // Each letter after the colon is marked on its own: "dynamite:bc" lights b and c.
    for (char name : tok.substr(colon + 1)) {
      mi::Stone* s = board.byId(idOf(name));
      if (!s) {
        ADD_FAILURE() << "mark for missing stone '" << name << "'";
        continue;
      }
      if (key == "joker") {
        s->joker = true;
      } else if (key == "dynamite") {
        s->dynamite = true;
        s->fuseLeft = 3.5;
        s->fuseTotal = 8.0;
      } else if (key == "fixed") {
        s->fixed = true;
      } else if (key == "vanishing") {
        s->vanishTime = 0.4;
      } else if (key == "turning") {
        s->rotateTime = 0.15;
      } else if (key == "lifted") {
        board.removeFromGrid(s);
      } else {
        ADD_FAILURE() << "unknown mark '" << key << "'";
      }
    }
  }
}

}  // namespace testcore
