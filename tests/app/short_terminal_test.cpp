// Kelvane on a terminal of 24 rows: every screen the program waits on, driven
// through the whole program, keeps each row that holds text in view (the row
// left out holds only blanks and frame lines), and the row left out stays
// row 23 (so nothing moves) except where the zoomed file browser fills it:
// then its bottom border (row 25) when nothing is beside it, or over the card
// screen, whose status line stands beside that border, its top border (row 5),
// and row 4 above it while the help's title stands on that border.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/main_loop.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "platform/console.h"
#include "platform/terminal_view.h"
#include "watching_console.h"

namespace {

// A cell a user reads: not a blank, and none of the lines, corners, blocks
// and shades of code page 437 (176 to 223) that frames and shadows are made of.
bool Readable(const platform::Cell& c) { return c.ch != 0 && c.ch != ' ' && c.ch != 255 && (c.ch < 176 || c.ch > 223); }

std::string Picture(const platform::TextScreen& s, int leftOut) {
  std::ostringstream out;
  for (int y = 1; y <= platform::ScreenRows; ++y) {
    out << (y == leftOut ? "-> " : "   ");
    for (const platform::Cell& c : s.cells[y - 1]) out << static_cast<char>(c.ch >= 32 && c.ch < 127 ? c.ch : '#');
    out << "\n";
  }
  return out.str();
}

struct Tour {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> keys;
  std::set<int> leftOut;  // the rows left out on the way
  const char* printer = nullptr;
};

class ShortTerminalTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::InstallConsole(&watching);
    watching.onKeyWait = [this](const platform::TextScreen& s) { Check(s); };
  }

  // Every row with text, and the cursor's row, is shown.
  void Check(const platform::TextScreen& s) {
    const int out = platform::RowLeftOut(s);
    leftOut.insert(out);
    ++screens;

    bool hidden = false;
    for (const platform::Cell& c : s.cells[out - 1]) hidden = hidden || Readable(c);
    if (!platform::CursorIsHidden(s.cursor) && s.cursor.y == out) hidden = true;
    if (hidden && failures++ < 3) ADD_FAILURE() << what << ": text on the row left out\n" << Picture(s, out);
  }

  void Run(const Tour& tour) {
    what = tour.what;
    leftOut.clear();
    screens = 0;
    failures = 0;
    if (tour.printer) setenv("KELVANE_PRINTER", tour.printer, 1);
    for (const std::string& k : tour.keys) watching.Type(k);
    try {
      RunKelvane(tour.args);
    } catch (const platform::KeysExhausted&) {
    } catch (const platform::ProgramEnd&) {
    }
    unsetenv("KELVANE_PRINTER");
    CloseStore();
    EXPECT_EQ(watching.KeysLeft(), 0u) << what;
    EXPECT_GE(screens, tour.keys.size()) << what;
    EXPECT_EQ(leftOut, tour.leftOut) << what;
    watching.ClearKeys();
    StartUpUnits();
    AdjustDialogSettings();
  }

  WatchingConsole watching;
  std::string what;
  std::set<int> leftOut;
  size_t screens = 0;
  int failures = 0;
};

TEST_F(ShortTerminalTest, EveryScreenKeepsItsTextInView) {
  OpenCards("TOUR.VQD", {Card("Harbour at dawn"), Card(""), Card("Gull on a post")});
  CloseStore();
  for (int i = 1; i <= 21; ++i) WriteFileBytes("ALBUM" + std::to_string(100 + i) + ".VQD", "");
  std::filesystem::create_directory("archive");
  const std::vector<std::string> card = {"TOUR.VQD"};
  const Tour tours[] = {
      {"the title and the start-up browser in both views, zoomed, with its help and prompts",
       {},
       {"F1", "x", "Space", "F1", "x", "A-z", "F1", "x", "Space", "F1", "x", "End", "A-z", "A-n", "r", "Esc", "A-c",
        "Esc", "Esc"},
       {23, 25}},
      {"the menu and each drop-down, and its help",
       card,
       {"Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Up", "F1", "x", "Esc"},
       {23}},
      {"the edit loop: typing, its help, the refused date, Alt-E, Jump, Locate, Delete, Sort",
       card,
       {"Right", "Enter", "F1",  "x",   "abc",  "Tab",  "Tab", "Tab",   "Tab",   "Tab", "Tab",
        "Tab",   "12",    "Tab", "Esc", "A-e",  "n",    "A-j", "99999", "Enter", "x",   "Esc",
        "A-l",   "Esc",   "A-z", "n",   "PgUp", "PgDn", "A-s", "Esc",   "Esc",   "F10", "Esc"},
       {23}},
      {"the range prompt and its error",
       card,
       {"Right", "Right", "Right", "Down", "Enter", "99999", "Enter", "x", "Esc", "Esc"},
       {23}},
      {"Blank All, and the confirmations of Delete Current, Optimize and Unflag All",
       card,
       {"Right", "Right", "Right", "Right", "Right", "Enter", "n",    "Right", "End",   "Enter", "n",
        "Left",  "Left",  "Left",  "Left",  "Left",  "Left",  "Up",   "Up",    "Enter", "n",     "Right",
        "Right", "Right", "Right", "Down",  "Down",  "Down",  "Down", "Enter", "n",     "Esc"},
       {23}},
      {"Flag Search: the field list, the text, the questions, a card to confirm",
       card,
       {"Right", "Right", "Right", "Right", "Enter", "Enter", "gull", "Enter", "n", "y", "n", "x", "y", "Esc"},
       {23}},
      {"Flag Older than with a wrong date",
       card,
       {"Right", "Right", "Right", "Right", "Down", "Enter", "13452026", "Enter", "x", "Esc", "Esc"},
       {23}},
      {"Locate Search: the field list and the search key",
       card,
       {"Left", "Enter", "Enter", "GULL", "Enter", "Left", "Down", "Enter", "Esc"},
       {23}},
      {"File: Another, Directory with a bad one, Import, Export",
       card,
       {"Enter", "Esc", "Down", "Enter", "n", "owhere/x", "Enter", "x", "Down", "Enter", "Esc", "Down", "Enter", "Esc",
        "Esc"},
       {23}},
      {"the zoomed browser over the card screen, its list full",
       card,
       {"Enter", "A-z", "End", "F1", "x", "A-z", "Esc", "Esc"},
       {4, 5, 23}},
      {"Sort from the menu: its browser", card, {"Right", "Right", "Enter", "Esc"}, {23}},
      {"Sort by fields chosen: the window, its help, the question to keep the order, its name and a refusal",
       card,
       {"Right", "Right", "Enter", "Enter", "F1", "x", "d", "Enter", "F10", "y", "nowhere/x", "Enter", "x", "Esc",
        "Esc"},
       {23}},
      {"a printer that fails", card, {"Right", "Right", "Right", "Up", "Enter", "Esc", "Esc"}, {23}, "|exit 3"},
  };
  for (const Tour& tour : tours) Run(tour);
}

// In a directory with nothing to list, the browser's prompt comes up at once;
// Sort's browser has its own lines to offer there.
TEST_F(ShortTerminalTest, ThePromptsOfAnEmptyDirectory) {
  Run({"the empty prompt for a new card file, then the sort's browser",
       {},
       {"harbour", "Enter", "Right", "Right", "Enter", "Esc", "Esc"},
       {23}});
  EXPECT_TRUE(std::filesystem::exists("harbour.VQD"));
  bool offered = false;
  for (const platform::TextScreen& screen : watching.seen) {
    std::string row10;
    for (const platform::Cell& c : screen.cells[9]) row10 += static_cast<char>(c.ch);
    offered = offered || row10.find("Choose the fields to sort by...") != std::string::npos;
  }
  EXPECT_TRUE(offered);
}

}  // namespace
