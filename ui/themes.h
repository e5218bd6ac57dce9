// The level themes: stone looks, pip palettes, backgrounds and decoration colours, and which
// level shows which.
#pragma once

namespace theme {

// Outline of a stone body. 5 and 6 belong to no theme and paint as Rounded.
enum Shape : int {
  Rounded = 0,
  Pill = 1,
  Hexagon = 2,
  Bone = 3,
  Diamond = 4,
  TwinDisc = 7,
  Framed = 8,
  Key = 9,
  Pinched = 10,
  Shield = 11,
  TwinFlower = 12,
  DogEar = 13,
  Rough = 14,
  Octagon = 15,
};

struct StoneTheme {
  unsigned face;  // top of the body gradient
  unsigned edge;  // bottom of the body gradient
  unsigned ink;   // outline, divider, texture and decoration
  int shape;      // a Shape
  int numerals;   // non-zero: halves show numerals instead of pips
  int pattern;    // 0 none, 1 diagonal lines, 2 dots, 3 grid, 4 waves
};

inline constexpr int kStoneThemeCount = 17;
inline constexpr StoneTheme kStoneThemes[kStoneThemeCount] = {
    {0xfff8ee, 0xe8dcc8, 0x6d5d4e, Rounded, 0, 0},
    {0xe8f0ff, 0xc8d8ee, 0x4e5d7d, Pill, 1, 1},
    {0xf0ffe8, 0xd0eec0, 0x4e6d4e, Hexagon, 1, 2},
    {0xfff0e0, 0xeeddbb, 0x7d6d4e, Bone, 1, 0},
    {0xffe8f0, 0xeebbcc, 0x7d4e5d, Diamond, 1, 4},
    {0xffd700, 0xcc9900, 0x8b6914, TwinDisc, 1, 0},
    {0xefffef, 0xcceebb, 0x226633, Framed, 1, 0},
    {0xd4e8d0, 0xb0c8a0, 0x4a6040, Key, 0, 0},
    {0xfffaee, 0xeeddbb, 0xaa6622, Pinched, 1, 0},
    {0xe0e0f8, 0xc0c0e8, 0x5050aa, Shield, 0, 0},
    {0xc0c0c0, 0x909090, 0x505050, TwinDisc, 1, 0},
    {0xfffaee, 0xeeddbb, 0xaa6622, Framed, 1, 0},
    {0xe8c87a, 0xd4a850, 0x8b6914, TwinFlower, 0, 0},
    {0xffffa0, 0xeeee70, 0xaa9930, DogEar, 1, 0},
    {0xb8a890, 0x9a8870, 0x5d4e3e, Rough, 1, 0},
    {0xf0d0a0, 0xd8b080, 0x7d5530, TwinFlower, 1, 0},
    {0xfffff0, 0xe8e0c8, 0x8b4513, Octagon, 1, 0},
};

// Entry k colours value k; entry 0 is never shown.
inline constexpr int kPipPaletteCount = 5;
inline constexpr unsigned kPipPalettes[kPipPaletteCount][7] = {
    {0x000000, 0xc62828, 0x1565c0, 0x2e7d32, 0xf9a825, 0x6a1b9a, 0xe65100},
    {0x000000, 0x0d47a1, 0x00838f, 0x1b5e20, 0x4a148c, 0xbf360c, 0x880e4f},
    {0x000000, 0xd32f2f, 0x7b1fa2, 0x00796b, 0xf57f17, 0x283593, 0x4e342e},
    {0x000000, 0xef5350, 0x42a5f5, 0x66bb6a, 0xffa726, 0xab47bc, 0x26c6da},
    {0x000000, 0xad1457, 0x00695c, 0x827717, 0x4527a0, 0xe65100, 0x1565c0},
};

// Backgrounds of the level screens, one per ten levels.
inline constexpr unsigned kBackgrounds[10] = {0x2a3f6b, 0x2b4a3a, 0x4a2a3a, 0x3a3a2a, 0x2a3a4a,
                                              0x3a2a4a, 0x2a4a4a, 0x4a3a2a, 0x3a4a2a, 0x2a2a4a};

// Decoration colours of the playing screen, one palette per level.
inline constexpr unsigned kDecorPalettes[10][3] = {
    {0x3a6a9c, 0x4a7aac, 0x2a5a8c}, {0x5a3a7c, 0x6a4a8c, 0x4a2a6c}, {0x3a7c5a, 0x4a8c6a, 0x2a6c4a},
    {0x7c5a3a, 0x8c6a4a, 0x6c4a2a}, {0x7c3a5a, 0x8c4a6a, 0x6c2a4a}, {0x3a5a7c, 0x4a6a8c, 0x2a4a6c},
    {0x5c7c3a, 0x6c8c4a, 0x4c6c2a}, {0x7c7c3a, 0x8c8c4a, 0x6c6c2a}, {0x3a7c7c, 0x4a8c8c, 0x2a6c6c},
    {0x5a3a5a, 0x6a4a6a, 0x4a2a4a},
};

// Rows by level: the stone look changes every ten levels and repeats after 170, the pip
// palette every two, the background every ten, the decoration every level.
int themeRow(int level);
int paletteRow(int level);
int backgroundRow(int level);
int decorRow(int level);

}  // namespace theme
