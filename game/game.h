// The game controller: board, settings, random engine, screens and every piece of play state.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"
#include "game/guide.h"
#include "game/tally.h"
#include "store/stats.h"
#include "store/game_file.h"
#include "store/guide.h"
#include "store/storage.h"
#include "ui/background.h"
#include "ui/fireworks.h"
#include "ui/particles.h"

namespace ui {

struct Ctx;

// A score text flying from where the points were made towards the HUD's score display.
struct FloatToken {
  double x = 0, y = 0;
  double fromX = 0, fromY = 0;
  double toX = 0, toY = 0;
  std::string text;
  unsigned color = 0xffffff;
  double life = 0;
  double duration = 0;
};

// The level's state that a save keeps (level, clock, timers, hints, the solver, the random engine)
// is the base record, shared with the saved level: see store::LevelState.
struct Game : store::LevelState {
  enum Screen : int {
    Ready = 0,
    Playing = 1,
    Won = 2,
    GameOver = 3,
    Highscores = 4,
    Help = 5,
    Trophies = 6,
    Settings = 7,
    Statistics = 8,  // reached from the highscores page
  };

  Screen screen = Ready;
  Screen returnScreen = Ready;  // where Escape leaves the settings screen to
  mi::Board board;              // board.score is the player's points, kept from level to level
  store::Settings settings;
  Particles particles;
  StoneBackdrop backdrop;
  Fireworks fireworks;
  std::vector<FloatToken> tokens;
  // Stones and obstacles whose burst has sounded: a burst shows for several frames but sounds once.
  std::vector<int> burstHeard, obstacleBurstHeard;

  // [SECTION] Layout, in logical pixels
  double viewW = 0, viewH = 0;
  double unit = 1.0;  // min(viewW, viewH) / 160
  double cell = 0;
  double boardW = 0, boardH = 0;
  double hudH = 0;
  double boardX = 0, boardY = 0;
  bool boardScrolls = false;

  // [SECTION] Mouse play
  int heldId = -1;
  bool heldFromStack = false;
  int heldOrigRow = 0, heldOrigCol = 0;  // -1, -1 for a stone taken from the stack
  int heldOrigRotation = 0;
  double dragX = 0, dragY = 0;
  double grabDX = 0, grabDY = 0;  // pointer minus the held stone's top-left corner
  bool dragMoved = false;         // the pointer passed 6 px since the press
  bool panning = false;
  double pressX = 0, pressY = 0;
  int pressedId = -1;
  bool pressActive = false;

  // [SECTION] Keyboard play
  int cursorRow = 0, cursorCol = 0;  // the board cursor's cell
  bool heldByKeys = false;   // the stone in the hand follows the cursor, not the pointer
  bool boardFocused = false;  // this frame the board holds the keyboard focus
  int focusLayer = -1;        // screen, pause and demonstration as the focus last saw them
  int streamedScreen = -1;    // the screen the event stream last told of

  // [SECTION] Level state that a save does not keep: a level comes back paused and not lost
  bool paused = false;
  bool lostByTime = false;

  // [SECTION] Demonstration
  double idleTime = 0;
  bool attract = false;
  int attractSection = 0;  // 0 highscores, 2 trophies, 1 the solver playing
  double sectionTime = 0;
  int pointsBeforeShow = 0;  // the player's points when the solver's level began, theirs again after
  bool releaseOwed = false;  // the press that ended the demonstration has not come up yet
  bool demoAtFrameStart = false;  // the demonstration showed when this frame's update began

  // [SECTION] Statistics
  store::Stats stats;  // loaded at construction, written at every level end
  LevelTally tally;
  bool newGamePending = false;  // the next level to open starts a game
  // The record before the last level end, so that an undo on the game-over screen can take it back.
  store::Stats statsBeforeEnd;
  LevelTally tallyBeforeEnd;
  // The tally as each of the latest snapshots found it, by the snapshot's serial: an undo takes
  // back what the undone move counted.
  struct TallyMark {
    unsigned long long serial = 0;
    LevelTally tally;
  };
  std::vector<TallyMark> undoTallies;

  // [SECTION] The running level's file
  // What a save follows: a change of any of these while the level is settled.
  struct SaveMark {
    int level = 0, moves = 0, score = 0;
    size_t history = 0, stones = 0, stack = 0, obstacles = 0, fuses = 0;
    double timeTotal = 0;
    bool operator==(const SaveMark&) const = default;
  };
  bool saveDue = false;        // a level started: saved once it has settled, at the end of the frame
  SaveMark savedMark;          // the state the file holds
  bool resumePending = false;  // the program's controller continues a saved level on its first frame

  // [SECTION] The guide: while a line shows, the level stands still (no clock, no fuse, no flight)
  store::GuideRecord guideRecord;  // loaded at construction, written as each line is seen
  int guideTopic = -1;             // the guide::Topic showing, -1 for none
  int guideTargetA = -1, guideTargetB = -1;  // the stones or obstacle it points at, -1 for none
  bool guideIntroDue = false;      // this level starts with the intro
  bool guideTwinNow = false, guideChainNow = false;  // the rule took a stone this frame
  int guideTwinId = -1, guideChainId = -1;           // the stone it took
  guide::Device guideDevice = guide::Device::Mouse;

  // [SECTION] Continuing
  int dueLevel = 0;  // a won level's next level, left for the menu's CONTINUE; 0 for none

  // The program's one controller. Tests may construct their own; construction reads the
  // settings from the data folder.
  static Game* instance();
  Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // [SECTION] State, screens and top-level update (game.cpp)
  // A frame is the controller's update, then the screen's drawing and input, then finishFrame,
  // which acts on what the screen did: the caller runs the three in turn.
  void update(Ctx& ctx);
  void finishFrame(Ctx& ctx);
  void layout(const Ctx& ctx);
  void recomputeBoardGeometry();
  void clampScroll();
  // Where a board of rows × cols lies in this view when its level starts, and the rows and
  // columns of level n's board here: the screen before a level draws its ground ahead with them.
  struct BoardPlace {
    double x = 0, y = 0, w = 0, h = 0, cell = 0;
    bool scrolls = false;
  };
  BoardPlace placeFor(int rows, int cols) const;
  std::pair<int, int> boardSizeFor(int level) const;
  std::pair<int, int> screenToGrid(double x, double y) const;  // the cell whose corner is nearest
  std::pair<int, int> cellUnder(double x, double y) const;
  void handleKeys(Ctx& ctx);
  void backToMenu();
  // The lost game is over: its points are gone and the menu shows (game-over's back, Escape).
  void endLostGame();
  void openSettings();
  void persistSettings();
  // The highest level the player has reached, from the progress file.
  int highestLevel() const;
  const mi::Stone* held() const;
  const mi::Stone* heldStone() const;
  const mi::Stone* pressedStone() const;
  const mi::Stone* hintA() const;
  const mi::Stone* hintB() const;
  bool isDissolving(int id) const;
  bool hasBurningFuse() const;
  // The upper edge of the board area; the HUD and its buttons lie above it.
  double boardTop() const;

  // [SECTION] Level lifecycle (level.cpp)
  void startLevel(int n);
  void endLevelWon();
  void endLevelLost(bool timeUp);
  void initIntroAnimation();
  void recordResult();
  // Whether the menu offers CONTINUE: a level is saved, or a won level's next level is due.
  bool continuable() const;
  // The menu's CONTINUE: back into the saved level, or on to the due one.
  void continueGame();
  // The level after the won one, with the points: the won screen's NEXT LEVEL and CONTINUE.
  void startNextLevel();
  // Escape on the won screen: the menu, where CONTINUE goes on with the run.
  void leaveWonLevel();
  // The debug log's and the event stream's account of the level on the board, at its start or
  // its return.
  void logLevelReport(bool resumed);

  // [SECTION] Playing input (input.cpp)
  void handlePlayingInput(Ctx& ctx);
  void pickUpStone(mi::Stone* stone, double x, double y);
  // Takes the top stone of the pile on (row, col) into the hand, held at (x, y); false if none lies there.
  bool pickUpFromStack(int row, int col, double x, double y);
  void dropHeldStone();
  // Where the stone in the hand lands if let go now; false when it goes back (no cell of it over
  // the board, or no room near). The drop and its preview both ask here.
  bool dropPlace(int* outRow, int* outCol);
  // The stone in the hand goes back where it was taken from, as a drop that finds no place.
  void returnHeldStone();
  void turnHeldStone();
  // What a click on a board stone does: put out its fuse while the water aims, else turn it.
  void clickStone(mi::Stone* stone);
  void rotateInPlace(mi::Stone* stone);
  // Picking up waits while stones animate or dissolve.
  bool boardBusy() const;

  // [SECTION] Keyboard play (keys.cpp)
  // The board as the level's first focus stop: the cursor, picking, dropping, turning, the stack.
  void handleBoardKeys(Ctx& ctx);
  void moveCursor(int dRow, int dCol);
  // Screen centre of the cursor's cell.
  double cursorX() const;
  double cursorY() const;
  // The stone in the hand passes from the pointer to the cursor, keeping its place on the screen.
  void holdByKeys();
  // A stone the keys hold hangs at the cursor, wherever the board has scrolled to.
  void followCursor();
  void centreCursor();

  // [SECTION] Play update (play.cpp)
  void updatePlaying(Ctx& ctx);
  void addToken(double x, double y, const std::string& text, unsigned color, double duration);
  void spawnRandomDynamite();

  // [SECTION] Help actions (help.cpp)
  void performUndo();
  void performHint();
  void performRetry();
  void performBuyTime();
  void performWater();
  void toggleAuto();
  // cause names who paused in the event stream: "player", "focus" or "sleep".
  void togglePause(const char* cause = "player");
  // The window lost the player's eye (focus, minimized, hidden; cause "focus") or the machine
  // slept under it (cause "sleep"): a level's clock must not run on unseen, so a played level
  // pauses as with the pause key. Resuming stays the player's click.
  void pauseForFocusLoss(const char* cause = "focus");

  // [SECTION] The running level's file (resume.cpp)
  // The running level as a record; a stone in the hand is put back where it was taken from.
  store::SavedLevel savedLevel() const;
  // Installs a checked record: the level it holds, paused, laid out for this window.
  void installSavedLevel(const store::SavedLevel& saved);
  // Goes straight into the saved level of the data folder, if there is a sound one.
  bool resumeSavedLevel();
  // Writes the running level now, unless none runs or the demonstration plays it.
  void saveRunningLevel();
  // The end of every frame: a level that changed and has settled is written.
  void saveSettledLevel();
  // The program's orderly end.
  void persistRunningLevel();
  // A finished level leaves nothing to continue.
  void forgetRunningLevel();
  SaveMark saveMark() const;

  // [SECTION] The guide (guide_play.cpp)
  bool guideShowing() const { return guideTopic >= 0; }
  // Opens the line that is due now, if any, after the frame's play update.
  void openGuideLine();
  // A click or a key: the line is seen and goes.
  void dismissGuideLine();
  // Escape: every line counts as seen, the guide is over.
  void skipGuide();
  // The help page's "show the guide again": every line is due once more.
  void showGuideAgain();
  void setGuideEnabled(bool on);
  // While a line shows, a click or any key dismisses it and does nothing else.
  void handleGuideInput(Ctx& ctx);
  // The match event that just happened, for the twin and chain lines.
  void noteMatchForGuide(const mi::MatchResult& m);

  // [SECTION] Demonstration (attract.cpp)
  void updateAttract(Ctx& ctx);
  void leaveAttract();

  // [SECTION] Statistics (stats.cpp)
  // A new game: a level left unfinished counts as given up, then the game's first level starts.
  void startGame(int n);
  // Whether what happens now belongs to the player's open level: not the demonstration's.
  bool counting() const;
  void openTally();
  void closeTally(LevelEnd end);
  void reopenTally();
  void countHelp(store::Help help, int price);
  // One match event; the diamonds it set off and the fuses it put out are the caller's counts of
  // liveDiamonds() and burningFuses() before it, minus the counts after.
  void countMatch(const mi::MatchResult& m, int diamondsSetOff, int fusesPutOut);
  int liveDiamonds() const;
  int burningFuses() const;
  void resetStats();
  // The board's snapshot before a move, with the tally's figures of that moment beside it.
  void takeSnapshot();
  // The move changed nothing after all: its snapshot and figures go, restoring nothing.
  void withdrawSnapshot();
  // After an undo of the snapshot with this serial: the figures its move added go back.
  void restoreTally(unsigned long long serial);

  // [SECTION] Solver and best placement (solver.cpp)
  bool findBestPlacement(mi::Stone* stone, int row, int col, int* outRow, int* outCol);
  void autoSolveStep();
  // The hint's pair: the first two board stones, in board order, that could ever match.
  bool findHintPair(int* idA, int* idB) const;
};

}  // namespace ui
