// Tests of the guide: its decisions as tables, and the controller showing its lines before level
// 1's clock and at each special's first appearance, with the level standing still meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/guide.h"
#include "i18n/i18n.h"
#include "store/guide.h"
#include "tests/core/picture.h"
#include "tests/game/harness.h"

namespace {

using gametest::GameTest;
using gametest::key;
using gametest::press;
using gametest::release;
using testcore::idOf;

// [SECTION] The decisions

guide::Facts factsWith(std::initializer_list<guide::Topic> present, bool settled = true, bool demo = false) {
  guide::Facts f;
  f.settled = settled;
  f.demo = demo;
  for (guide::Topic t : present) f.present[t] = true;
  return f;
}

TEST(GuideDecisions, TheLineDueNow) {
  using namespace guide;
  const unsigned intro = kIntroBits;
  struct Case {
    const char* name;
    bool enabled;
    unsigned seen;
    Facts facts;
    int want;
  } cases[] = {
      {"a fresh player's level 1 starts with lifting", true, 0, factsWith({Lift, Sum, Turn, Clock, Clear}), Lift},
      {"the intro goes on in its order", true, bit(Lift) | bit(Sum), factsWith({Lift, Sum, Turn, Clock, Clear}), Turn},
      {"a special on level 1 waits for the intro", true, 0, factsWith({Weight, Lift, Sum, Turn, Clock, Clear}), Lift},
      {"then the special", true, intro, factsWith({Weight, Lift, Sum, Turn, Clock, Clear}), Weight},
      {"a special seen once never again", true, intro | bit(Weight), factsWith({Weight}), -1},
      {"the first unseen of several", true, intro | bit(Weight), factsWith({Weight, Obstacle, Diamond}), Obstacle},
      {"twin at the moment it takes a stone", true, intro, factsWith({Twin}), Twin},
      {"chain at the moment one happens", true, intro, factsWith({Chain}), Chain},
      {"stack when a level has one", true, intro, factsWith({Stack}), Stack},
      {"nothing while stones still fly in", true, 0, factsWith({Lift}, false), -1},
      {"never in the demonstration", true, 0, factsWith({Lift, Weight}, true, true), -1},
      {"never when switched off", false, 0, factsWith({Lift, Weight}), -1},
      {"nothing present, nothing due", true, 0, factsWith({}), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(nextTopic(c.enabled, c.seen, c.facts), c.want) << c.name;
}

TEST(GuideDecisions, TheLastInputDecidesTheDevice) {
  using guide::Device;
  struct Case {
    Device before;
    bool pointer, keys, pad;
    Device want;
  } cases[] = {
      {Device::Mouse, false, true, false, Device::Keys},  {Device::Mouse, false, true, true, Device::Pad},
      {Device::Keys, true, false, false, Device::Mouse},  {Device::Pad, false, false, false, Device::Pad},
      {Device::Keys, false, false, false, Device::Keys},  {Device::Pad, false, true, false, Device::Keys},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guide::deviceAfter(c.before, c.pointer, c.keys, c.pad), c.want)
        << static_cast<int>(c.before) << c.pointer << c.keys << c.pad;
}

// The lines that name an action name it for the device: the keyboard's keys, the pad's buttons,
// the mouse's click or drag, in every language, each device in its own words.
TEST(GuideDecisions, KeyboardPadAndMouseEachGetTheirOwnWords) {
  using guide::Device;
  struct Line {
    guide::Topic topic;
    const char* keyName;  // on the keyboard; Return is named as the help page names it
    const char* button;   // on the pad
  } lines[] = {
      {guide::Lift, nullptr, "A"}, {guide::Turn, "E", "X"}, {guide::Dynamite, "W", nullptr},
      {guide::Stack, "S", "Y"},
  };
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    for (const Line& l : lines) {
      const std::string mouse = i18n::tr(guide::textKey(l.topic, Device::Mouse));
      const std::string keys = i18n::tr(guide::textKey(l.topic, Device::Keys));
      const std::string pad = i18n::tr(guide::textKey(l.topic, Device::Pad));
      SCOPED_TRACE(lang.code + " " + mouse);
      EXPECT_NE(mouse, keys);
      EXPECT_NE(mouse, pad);
      EXPECT_NE(keys, pad);
      // Return by the name the language's own key rules give it.
      const std::string board = i18n::tr("help.keys.board");
      const size_t dot = board.find("\u00b7 ") + 3;
      const std::string keyName = l.topic == guide::Lift ? board.substr(dot, board.find(" =", dot) - dot) : l.keyName;
      EXPECT_NE(keys.find(keyName), std::string::npos) << keys;
      if (l.button) {
        EXPECT_NE(pad.find(l.button), std::string::npos) << pad;
      }
    }
    const std::string next[] = {i18n::tr(guide::hintKey(Device::Mouse)), i18n::tr(guide::hintKey(Device::Keys)),
                                i18n::tr(guide::hintKey(Device::Pad))};
    EXPECT_NE(next[0], next[1]);
    EXPECT_NE(next[1], next[2]);
    EXPECT_NE(next[0].find("Esc"), std::string::npos) << next[0];
    EXPECT_NE(next[1].find("Esc"), std::string::npos) << next[1];
    EXPECT_NE(next[2].find("B"), std::string::npos) << next[2];  // the pad's B is Escape
  }
  i18n::setLanguage("en");
}

// [SECTION] The controller

// A fresh player: no guide.json in the data folder.
class GuideTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    freshPlayer();
  }
  void freshPlayer() {
    std::filesystem::remove(gametest::dataFolder() + "/guide.json");
    newRun();
  }
  // The program started again on the same data folder.
  void newRun() {
    game = std::make_unique<ui::Game>();
    game->rng.seed(12345);
  }
  // Level 1 as a new game starts it, its stones down.
  void levelOneLanded() {
    game->startGame(1);
    for (int i = 0; i < 600 && game->board.hasAnyAnimating(); ++i) frame();
    ASSERT_FALSE(game->board.hasAnyAnimating());
    frame();
  }
  // A picture whose intro has been seen, as the first level with a special finds a player.
  void specialPicture(const std::vector<std::string>& rows, const std::string& marks = "") {
    game->guideRecord.seen = guide::kIntroBits;
    playPicture(rows, marks, 4);
  }
  int topic() const { return game->guideTopic; }
};

TEST_F(GuideTest, AFreshPlayersLevelOneTeachesOneLineAtATimeBeforeItsClockRuns) {
  levelOneLanded();
  const double clock = game->timeLeft;
  EXPECT_DOUBLE_EQ(clock, game->timeTotal);
  // One line, then the next on a key or a click, in their order, the clock standing meanwhile.
  const std::vector<int> order = {guide::Lift, guide::Sum, guide::Turn, guide::Clock, guide::Clear};
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(topic(), order[i]);
    frames(300, 0.1);  // thirty seconds of the fake clock
    EXPECT_EQ(game->timeLeft, clock);
    EXPECT_FALSE(game->paused);
    if (i % 2) {
      frame(press(500, 500));
      frame(release(500, 500));
    } else {
      frame(key('q'));
    }
    if (i + 1 < order.size()) {
      EXPECT_EQ(topic(), order[i + 1]);
    }
  }
  EXPECT_EQ(topic(), -1);
  // The clock starts when the guide ends, and the click that ended it turned no stone.
  EXPECT_TRUE(game->board.history.empty());
  frames(60);
  EXPECT_LT(game->timeLeft, clock);
  EXPECT_EQ(game->guideRecord.seen & guide::kIntroBits, guide::kIntroBits);
}

TEST_F(GuideTest, ASecondRunDoesNotShowItAndShowTheGuideAgainDoes) {
  levelOneLanded();
  for (int i = 0; i < guide::kIntroCount; ++i) frame(key(' '));
  ASSERT_EQ(topic(), -1);

  newRun();
  levelOneLanded();
  EXPECT_EQ(topic(), -1);
  const double clock = game->timeLeft;
  frames(60);
  EXPECT_LT(game->timeLeft, clock) << "a player who has seen the guide plays at once";

  game->showGuideAgain();
  newRun();  // what the help page stored holds for the next run too
  levelOneLanded();
  EXPECT_EQ(topic(), guide::Lift);
}

TEST_F(GuideTest, EscapeSkipsTheWholeGuideAndTheSwitchTurnsItOff) {
  levelOneLanded();
  ASSERT_EQ(topic(), guide::Lift);
  frame(key(27));
  EXPECT_EQ(topic(), -1);
  EXPECT_FALSE(game->paused) << "the Escape that skips the guide does not pause too";
  EXPECT_EQ(game->guideRecord.seen, guide::kAllBits);
  EXPECT_EQ(store::loadGuide().seen, guide::kAllBits);

  // Off: neither the intro nor a special shows, though every line is due again.
  game->showGuideAgain();
  game->setGuideEnabled(false);
  newRun();
  levelOneLanded();
  EXPECT_EQ(topic(), -1);
  playPicture({"a1 a2 .. b4 b5"}, "fixed:a", 3);
  frame();
  EXPECT_EQ(topic(), -1);
}

TEST_F(GuideTest, NeverInTheDemonstration) {
  game->attract = true;
  levelOneLanded();
  EXPECT_EQ(topic(), -1);
  playPicture({"a1 a2 .. b4 b5 +2", ".. .. .. .. .. <>"}, "fixed:a joker:b", 3);
  frames(10);
  EXPECT_EQ(topic(), -1);
  EXPECT_EQ(game->guideRecord.seen, 0u);
}

// Each special's line at its first appearance, pointing at it, the level standing still: no
// clock, no fuse; once seen, never again.
TEST_F(GuideTest, EachSpecialsLineOnceAtItsFirstAppearanceWithTheLevelStill) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const char* marks;
    int topic;
    char stone;  // the stone it points at, '.' for an obstacle or none
  } cases[] = {
      {"weight", {"a1 a2 .. b4 b5"}, "fixed:a", guide::Weight, 'a'},
      {"joker", {"a1 a2 .. b4 b5"}, "joker:b", guide::Joker, 'b'},
      {"obstacle", {"a1 a2 .. b4 b5 +2"}, "", guide::Obstacle, '.'},
      {"diamond", {"a1 a2 .. b4 b5 <>"}, "", guide::Diamond, '.'},
      {"dynamite", {"a1 a2 .. b4 b5"}, "dynamite:b", guide::Dynamite, 'b'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    specialPicture(c.rows, c.marks);
    const double fuse = c.topic == guide::Dynamite ? game->board.byId(idOf('b'))->fuseLeft : 0;
    frame();
    ASSERT_EQ(topic(), c.topic);
    if (c.stone != '.') {
      EXPECT_EQ(game->guideTargetA, idOf(c.stone));
    } else {
      EXPECT_GE(game->guideTargetA, 1000);
    }
    frames(120, 0.1);
    EXPECT_EQ(game->timeLeft, 100);
    if (c.topic == guide::Dynamite) {
      EXPECT_EQ(game->board.byId(idOf('b'))->fuseLeft, fuse);
    }
    frame(key('x'));
    EXPECT_EQ(topic(), -1);
    frames(5);
    EXPECT_EQ(topic(), -1);
    EXPECT_LT(game->timeLeft, 100);
    // The same special on a later level says nothing.
    specialPicture(c.rows, c.marks);
    game->guideRecord.seen |= guide::bit(static_cast<guide::Topic>(c.topic));
    frames(3);
    EXPECT_EQ(topic(), -1);
    game->guideRecord.seen = guide::kIntroBits;  // the next case meets its special first
  }
}

TEST_F(GuideTest, TheStackLineWhenALevelHasOne) {
  specialPicture({"a1 a2 .. b4 b5"});
  mi::Stone s = testcore::domino(7, 3, 5);
  s.row = 0;
  s.col = 2;
  game->board.addToStack(std::move(s));
  frame();
  EXPECT_EQ(topic(), guide::Stack);
  frame(key('s'));  // the key that dismisses takes nothing from the stack
  EXPECT_EQ(topic(), -1);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(game->board.stack.size(), 1u);
}

// The twin and chain lines wait for the moment their rule takes a stone, and point at that stone,
// which stays on the board, frozen mid-vanish, while the line shows.
TEST_F(GuideTest, TwinAndChainLinesAtTheMomentTheirRuleTakesAStone) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int topic;
  } cases[] = {
      {"twin", {"a1 a3 b3 b2 ..", ".. .. .. .. ..", "c3 c1 .. .. .."}, guide::Twin},
      {"chain", {"a1 a3 b3 b2", ".. c6 .. ..", ".. c1 .. .."}, guide::Chain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    specialPicture(c.rows);
    frame();
    EXPECT_EQ(topic(), -1) << "nothing has happened yet";
    game->movePending = true;
    frame();
    ASSERT_EQ(topic(), c.topic);
    EXPECT_EQ(game->guideTargetA, idOf('c'));
    const double clock = game->timeLeft;
    const double vanish = game->board.byId(idOf('c'))->vanishTime;
    frames(60);
    ASSERT_NE(game->board.byId(idOf('c')), nullptr);
    EXPECT_EQ(game->board.byId(idOf('c'))->vanishTime, vanish);
    EXPECT_EQ(game->timeLeft, clock);
    frame(key(' '));
    EXPECT_EQ(topic(), -1);
    EXPECT_FALSE(game->paused) << "the key that dismissed the line does not pause";
    // Seen: the same rule again says nothing.
    specialPicture(c.rows);
    game->guideRecord.seen |= guide::bit(static_cast<guide::Topic>(c.topic));
    game->movePending = true;
    frames(2);
    EXPECT_EQ(topic(), -1);
  }
}

TEST_F(GuideTest, TheLineSpeaksToTheDeviceLastUsed) {
  levelOneLanded();
  ASSERT_EQ(topic(), guide::Lift);
  EXPECT_EQ(game->guideDevice, guide::Device::Mouse);
  frame(key('k'));
  EXPECT_EQ(game->guideDevice, guide::Device::Keys);
  ui::Input pad = key(13);
  pad.fromPad = true;
  frame(pad);
  EXPECT_EQ(game->guideDevice, guide::Device::Pad);
  frame(press(400, 400));
  EXPECT_EQ(game->guideDevice, guide::Device::Mouse);
}

}  // namespace
