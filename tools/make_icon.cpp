// Build tool: paints the application icon with the game's own stone painter, as PNGs and an SVG.
//
// Usage: make_icon <hicolor folder> <size>...
// Writes <folder>/<N>x<N>/apps/org.mirelto.Mirelto.png for each size and
// <folder>/scalable/apps/org.mirelto.Mirelto.svg, so the icon always has the look of the stones of
// the first levels and the repository needs no picture files.
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/stones.h"

namespace {

constexpr char kIconName[] = "org.mirelto.Mirelto";

// Two stones of the first theme, one above the other, filling the square: the right halves touch
// and show the same value, the game's basic match, at a glance.
//
// Below 32 pixels a half has too few pixels for the painter's pips, which would blur into a pale
// smear; there every half shows one pip drawn large, so the small icon still reads as dark dots
// on light stones.
void paintIcon(cairo_t* cr, double size) {
  const double cell = size / 2;
  // The outline width follows the cell (0.035 c) down to its floor of one pixel.
  const double unit = cell / 20;
  const bool small = size < 32;
  ui::StoneLook look;
  look.theme = &theme::kStoneThemes[theme::themeRow(1)];
  look.pips = theme::kPipPalettes[theme::paletteRow(1)];
  look.horizontal = true;
  look.cell = cell;
  look.unit = unit;

  const int values[2][2] = {{1, 3}, {2, 3}};
  for (int row = 0; row < 2; ++row) {
    cairo_save(cr);
    cairo_translate(cr, 0, row * cell);
    // A value of 0 paints no pips: the large ones of the small icon go on top.
    look.valueA = small ? 0 : values[row][0];
    look.valueB = small ? 0 : values[row][1];
    ui::paintStone(cr, look, cell, unit);
    if (small) {
      // A single pip's radius is a tenth of its box: a box of 2.2 cells gives a dot 0.44 c wide.
      const double box = 2.2 * cell;
      for (int half = 0; half < 2; ++half) {
        const double cx = (half + 0.5) * cell, cy = 0.5 * cell;
        ui::paintPips(cr, cx - box / 2, cy - box / 2, box, 1, look.pips);
      }
    }
    cairo_restore(cr);
  }
}

bool makeDirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return !ec;
}

bool writePng(const std::string& root, int size) {
  const std::string dir = root + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
  if (!makeDirs(dir)) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  paintIcon(cr, size);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, (dir + "/" + kIconName + ".png").c_str()) ==
                  CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool writeSvg(const std::string& root) {
  const std::string dir = root + "/scalable/apps";
  if (!makeDirs(dir)) return false;
  // 128 px is a nominal size for a scalable icon; its paths scale without loss.
  const double size = 128;
  cairo_surface_t* surface =
      cairo_svg_surface_create((dir + "/" + kIconName + ".svg").c_str(), size, size);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  paintIcon(cr, size);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <hicolor folder> <size>...\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 4096 || !writePng(root, size)) {
      std::fprintf(stderr, "%s: cannot write the %s pixel icon below %s\n", argv[0], argv[i],
                   root.c_str());
      return 1;
    }
  }
  if (!writeSvg(root)) {
    std::fprintf(stderr, "%s: cannot write the scalable icon below %s\n", argv[0], root.c_str());
    return 1;
  }
  return 0;
}
