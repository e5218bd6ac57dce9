// The settings screen: music and effects volume, the language grid, quitting, and the back button.
#include "screens/settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "audio/audio.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/page.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/widgets.h"

namespace screens {

namespace {

bool g_langPickerOpen = false;

struct VolumeRow {
  const char* labelKey;
  unsigned fill, rim;
  double (*get)();
  void (*set)(double);
  double store::Settings::*field;
};

// One volume row: caption and percentage above, slider below. Every frame of a drag that moves the
// value is saved, so a crash right after letting go loses nothing. While the language grid lies
// over the row (live false) the slider is only drawn: a press on a language must not move it.
void volumeRow(ui::Game& game, ui::Ctx& ctx, const VolumeRow& row, double x0, double y,
               double cw, double lh, bool live) {
  const double u = ui::unitOf(ctx);
  const double textTop = y - 3 * u - lh;
  ui::drawText(ctx.cr, x0, textTop, i18n::tr(row.labelKey), ui::textStyle(5 * u, 0xffffff, true));
  const double current = row.get();
  ui::drawText(ctx.cr, x0 + cw, textTop, std::to_string(volumePercent(current)) + "%",
               ui::textStyle(4.5 * u, 0xffd700, true, 2));
  const bool wasTaken = ctx.clickTaken;
  const ui::Ctx::Press wasPress = ctx.press;
  const ui::FocusOff shownOnly(ctx, !live);
  const double v = ui::slider(ctx, {x0, y, cw, 5 * u}, current, row.fill, row.rim);
  if (!live) {
    ctx.clickTaken = wasTaken;
    ctx.press = wasPress;
    return;
  }
  if (v != current) {
    row.set(v);
    game.settings.*row.field = v;
    game.persistSettings();
  }
}

const std::string& currentLanguageName() {
  const std::string& code = i18n::currentLanguage();
  for (const i18n::Language& lang : i18n::languages())
    if (lang.code == code) return lang.nativeName;
  return code;
}

// The open grid: a click on a language picks it, a click anywhere else closes the grid.
// The focus goes back to the language box (box) when the grid closes.
void languageGrid(ui::Game& game, ui::Ctx& ctx, bool landscape, double buttonH, const ui::Rect& box) {
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  ui::dimBackground(ctx, 0x000000, 0.8);

  const std::vector<i18n::Language>& langs = i18n::languages();
  const int cols = landscape ? 5 : 4;
  const int n = static_cast<int>(langs.size());
  const int rows = (n + cols - 1) / cols;
  const double gap = 2 * u;
  const double bw = (W - 20 * u - (cols - 1) * gap) / cols;
  const double top = (H - ((rows - 1) * gap + rows * buttonH)) / 2;
  const std::string& current = i18n::currentLanguage();

  for (int k = 0; k < n; ++k) {
    const bool isCurrent = langs[k].code == current;
    ui::ButtonStyle st;
    st.fill = isCurrent ? 0x2e7d32 : 0x33334a;
    st.border = isCurrent ? 0x4caf50 : 0x555577;
    st.text = isCurrent ? 0xffffff : 0xccccdd;
    st.fontSize = 4;
    st.radius = 3 * u;
    const ui::Rect r{10 * u + (k % cols) * (bw + gap), top + (k / cols) * (buttonH + gap), bw,
                     buttonH};
    if (ui::button(ctx, r, langs[k].nativeName, st)) {
      // Copied first: setLanguage may rebuild what the reference points into.
      const std::string code = langs[k].code;
      i18n::setLanguage(code);
      game.settings.language = code;
      game.persistSettings();
      g_langPickerOpen = false;
      ctx.focus.resetTo(box);
      return;
    }
  }
  if (ctx.takeAnyClick()) {
    g_langPickerOpen = false;
    ctx.focus.resetTo(box);
  }
}

// The place of the current language in the grid, where the focus starts when it opens.
int currentLanguagePlace() {
  const std::vector<i18n::Language>& langs = i18n::languages();
  for (size_t k = 0; k < langs.size(); ++k)
    if (langs[k].code == i18n::currentLanguage()) return static_cast<int>(k);
  return 0;
}

}  // namespace

bool languagePickerOpen() { return g_langPickerOpen; }
void setLanguagePickerOpen(bool open) { g_langPickerOpen = open; }

int volumePercent(double volume) {
  // A stored 0.29 is 28.999999999999996 once multiplied; the nudge keeps it at the 29 it means
  // without lifting a real 0.355 above 35.
  return static_cast<int>(std::floor(volume * 100 + 1e-9));
}

void drawSettings(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const bool landscape = W > H;

  drawPageBackground(game, ctx);
  const double titleSize = landscape ? 10 * u : 12 * u;
  ui::shadowText(cr, 0.5 * W, landscape ? 0.14 * H : 0.11 * H, i18n::tr("settings.title"),
                 titleSize, 0xffd700, 1, true);

  const double cw = std::min(140 * u, W - 20 * u);
  const double x0 = (W - cw) / 2;
  const double y1 = landscape ? 0.32 * H : 0.3 * H;
  // The knob reaches 7u below its row's slider top; in landscape a step of 14u let it cover the
  // next row's caption and percentage at either end of the track, so the step is 17u there.
  const double rs = landscape ? 17 * u : 22 * u;
  double lw = 0, lh = 0;
  ui::measureText(cr, i18n::tr("settings.music"), ui::textStyle(5 * u, 0xffffff, true), &lw, &lh);

  const bool live = !g_langPickerOpen;
  static const VolumeRow kMusic{"settings.music", 0x4caf50, 0x2e7d32, audio::musicVolume,
                                audio::setMusicVolume, &store::Settings::musicVolume};
  static const VolumeRow kEffects{"settings.fx", 0x42a5f5, 0x1565c0, audio::sfxVolume,
                                  audio::setSfxVolume, &store::Settings::sfxVolume};
  const double y2 = y1 + rs;
  volumeRow(game, ctx, kMusic, x0, y1, cw, lh, live);
  volumeRow(game, ctx, kEffects, x0, y2, cw, lh, live);

  const double y3 = y2 + 5 * u + 1.2 * rs;
  ui::drawText(cr, x0, y3 - 2 * u - lh, i18n::tr("settings.language"),
               ui::textStyle(5 * u, 0xffffff, true));
  const ui::Rect box{x0, y3, cw, landscape ? 8 * u : 10 * u};
  ui::fillRoundedRect(cr, box, 2 * u, 0x33334a, 1);
  ui::strokeRoundedRect(cr, box, 2 * u, u, 0x555577, 1);
  ui::TextStyle name;
  name.size = 4.5 * u;
  name.color = 0xffffff;
  name.maxWidth = cw - 16 * u;  // leaves the arrow its corner
  double nw = 0, nh = 0;
  const std::string& shown = currentLanguageName();
  ui::measureText(cr, shown, name, &nw, &nh);
  const double textTop = box.y + (box.h - nh) / 2;
  ui::drawText(cr, x0 + 4 * u, textTop, shown, name);
  ui::TextStyle arrow = name;
  arrow.maxWidth = 0;
  arrow.color = 0xaaaacc;
  arrow.align = 2;
  ui::drawText(cr, x0 + cw - 4 * u, textTop, g_langPickerOpen ? "\u25b2" : "\u25bc", arrow);

  if (g_langPickerOpen) {
    languageGrid(game, ctx, landscape, titleSize, box);
    return;
  }
  if (ui::clickable(ctx, box)) {
    g_langPickerOpen = true;
    ctx.focus.resetTo(currentLanguagePlace());
    return;
  }

  ui::ButtonStyle quit;
  quit.fill = 0xff1744;
  quit.border = 0xff8a80;
  quit.text = 0xffffff;
  quit.fontSize = 4.5;
  if (ui::button(ctx, {(W - 40 * u) / 2, H - 35 * u, 40 * u, 11 * u}, i18n::tr("settings.quitApp"),
                 quit)) {
    game.persistSettings();
    ctx.quit = true;
    return;
  }
  if (ui::backButton(ctx)) {
    game.persistSettings();
    game.screen = ui::Game::Ready;
  }
}

}  // namespace screens
