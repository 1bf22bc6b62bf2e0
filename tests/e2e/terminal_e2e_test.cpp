// Kelvane in a real terminal: the command line, the title on screen, the
// small-terminal notice (below 80 x 24), monochrome, and giving the terminal
// back.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// True when the terminal was given back: the normal screen, the cursor
// shown, and the line discipline as a shell expects it.
void ExpectTerminalRestored(TmuxSession& tmux) {
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  // The line modes are asked for last, and only mean something once the program has ended, so the
  // callers wait for the exit before they call this.
  const std::string modes = tmux.TerminalModesAfterExit();
  std::istringstream words(modes);
  std::set<std::string> on;
  // The modes are compared as whole words: "-echo" or "echok" in the listing must not pass for
  // "echo", as a plain substring search would let it.
  for (std::string w; words >> w;) on.insert(w);
  for (const char* mode : {"icanon", "echo", "isig", "ixon"})
    EXPECT_TRUE(on.count(mode)) << mode << " is off after the program: " << modes;
}

// The colour parameters among the SGR escape sequences of a capture.
std::vector<int> ColourParameters(const std::string& captured) {
  std::vector<int> colours;
  // The search goes on one character after the escape just found, so a sequence skipped with
  // continue, such as a cursor movement, cannot hide the ones behind it.
  for (size_t at = captured.find("\x1b["); at != std::string::npos; at = captured.find("\x1b[", at + 1)) {
    // The first character that is neither digit nor semicolon ends the parameters, and only an "m"
    // there makes it an SGR sequence. For ESC[1;37;44m the parameters are "1;37;44", from which 37
    // and 44 are kept and 1, bold, is dropped.
    const size_t end = captured.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || captured[end] != 'm') continue;
    std::stringstream params(captured.substr(at + 2, end - at - 2));
    for (std::string p; std::getline(params, p, ';');) {
      // An empty parameter is legal and means 0, but std::stoi throws on an empty string.
      if (p.empty()) continue;
      const int n = std::stoi(p);
      // 39 and 49 are left out on purpose: they select the terminal's default colours, which a
      // monochrome screen may use too.
      if ((n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 107)) colours.push_back(n);
    }
  }
  return colours;
}

TEST(CommandLine, VersionAndHelpExitZero) {
  const auto version = e2e::RunProgram({e2e::KelvaneBinary(), "--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "Kelvane 1.0\n");
  const auto help = e2e::RunProgram({e2e::KelvaneBinary(), "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: kelvane"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST(CommandLine, UnknownOptionExitsTwoWithTheUsage) {
  const auto r = e2e::RunProgram({e2e::KelvaneBinary(), "--colour"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--colour"), std::string::npos);
  EXPECT_NE(r.err.find("Usage: kelvane"), std::string::npos);
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, AnEmptyCardFileNameIsAUsageError) {
  // The empty name is given bare and after "--", so both ways through the option parsing are
  // covered; the number of arguments in the failure text, 1 or 2, tells which one failed.
  for (const std::vector<std::string>& args : {std::vector<std::string>{""}, {"--", ""}}) {
    std::vector<std::string> argv{e2e::KelvaneBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = e2e::RunProgram(argv);
    EXPECT_EQ(r.code, 2) << args.size();
    // rfind with position 0 matches only at the very start, so the reason must come first and the
    // usage must follow on the next line.
    EXPECT_EQ(r.err.rfind("kelvane: the card file's name is empty\nUsage: kelvane", 0), 0u) << r.err;
  }
}

TEST(CommandLine, WithoutATerminalItSaysSoOnOneLine) {
  const auto r = e2e::RunProgram({e2e::KelvaneBinary(), "X.VQD"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("terminal"), std::string::npos);
  // Exactly one newline means one line, and that it is ended.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST(RealTerminal, TitleShowsBoxDrawingGlyphsAndTheNewFileIsMade) {
  TmuxSession tmux;
  tmux.Start({"NEW.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  // TextAt takes column and row counted from 1, and a length in characters, not bytes: the three
  // line glyphs below take nine bytes in UTF-8. The frame's corners are at columns 10 and 40, rows
  // 5 and 10.
  EXPECT_EQ(tmux.TextAt(10, 5, 1), "┌");
  EXPECT_EQ(tmux.TextAt(11, 5, 3), "───");
  EXPECT_EQ(tmux.TextAt(40, 5, 1), "┐");
  EXPECT_EQ(tmux.TextAt(10, 7, 1), "│");
  EXPECT_EQ(tmux.TextAt(40, 7, 1), "│");
  EXPECT_EQ(tmux.TextAt(10, 10, 1), "└");
  EXPECT_EQ(tmux.TextAt(40, 10, 1), "┘");
  EXPECT_EQ(tmux.TextAt(13, 6, 7), "Kelvane");
  EXPECT_EQ(tmux.TextAt(19, 7, 11), "Version 1.0");
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  tmux.WaitForTextGone("Version 1.0", 5000);  // the title stays about two seconds
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::exists(tmux.Dir() / "NEW.VQD", ec));
  // On an error file_size returns the largest value, not 0, so a missing file fails here as well.
  EXPECT_EQ(std::filesystem::file_size(tmux.Dir() / "NEW.VQD", ec), 0u);
  const int pid = tmux.Pid();
  ASSERT_GT(pid, 0);  // a kill of -1 would reach every process
  kill(pid, SIGTERM);
  // 143 is 128 + 15, the usual exit status for an end by SIGTERM.
  EXPECT_EQ(tmux.WaitForExit(), 143);
  ExpectTerminalRestored(tmux);
}

TEST(RealTerminal, WithoutUtf8TheFrameIsDrawnInTheAlternateCharacterSet) {
  TmuxSession tmux;
  TmuxSession::Options ascii;
  ascii.env = {"LANG=C", "LC_ALL=C"};
  tmux.Start({"ASCII.VQD"}, ascii);
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  // tmux keeps line cells as the alternate set's letters, shifted out (SO ... SI) when captured with attributes.
  EXPECT_EQ(tmux.TextAt(10, 5, 3), "lqq");
  // In the alternate set "l" and "m" are the left corners, top and bottom, "q" the horizontal line
  // and "x" the vertical one.
  EXPECT_EQ(tmux.TextAt(10, 10, 1), "m");
  EXPECT_EQ(tmux.TextAt(40, 7, 1), "x");
  const std::string attributed = tmux.Capture(true);
  EXPECT_NE(attributed.find("\x0elqqq"), std::string::npos) << attributed;
  // SO and SI enclose the bar alone, so the title after it is back in the normal set. A hex escape
  // in a literal takes in every hex digit that follows, which "x", "l" and a space are not.
  EXPECT_NE(attributed.find("\x0ex\x0f  Kelvane"), std::string::npos) << attributed;
}

TEST(RealTerminal, SigtermToAWaitingProgramRestoresTheTerminalAndExits143) {
  TmuxSession tmux;
  tmux.Start({"WAIT.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForTextGone("Version 1.0"));  // past the title, waiting for a key
  const int pid = tmux.Pid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  EXPECT_EQ(tmux.WaitForExit(2000), 143);
  ExpectTerminalRestored(tmux);
}

TEST(RealTerminal, SmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
  TmuxSession tmux;
  TmuxSession::Options small;
  // One row short of the least height, with the width left at its default of 80, so the height
  // alone brings up the notice.
  small.rows = 23;
  tmux.Start({"SMALL.VQD"}, small);
  ASSERT_TRUE(tmux.WaitForText("Kelvane needs a terminal of at least 80 x 24")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("80 x 23"));
  tmux.SendText("x");  // waits while the notice shows: it ends the title once the screen is back
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForTextGone("Kelvane needs a terminal")) << tmux.Capture();
  // The program's screen is back, drawn in full.
  const auto lines = tmux.Lines();
  ASSERT_EQ(lines.size(), 25u);
  bool drawn = false;
  // One line that is not blank is enough, as the test does not depend on which screen has come
  // back.
  for (const auto& l : lines) drawn = drawn || l.find_first_not_of(' ') != std::string::npos;
  EXPECT_TRUE(drawn) << tmux.Capture();
  // Too small again, this time both ways: the notice must return with the new size, and q must end
  // the program from there.
  tmux.Resize(60, 20);
  EXPECT_TRUE(tmux.WaitForText("60 x 20")) << tmux.Capture();
  tmux.SendText("q");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  ExpectTerminalRestored(tmux);
}

// Past the title, in Edit on card 0 of a new card file.
void StartEditing(TmuxSession& tmux) {
  // The ASSERT macros return without a value, so a helper that uses them has to be void; a failure
  // leaves this function, not the test that called it.
  tmux.Start({"PHOTOS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
}

// The pane as text, lines the terminal wrapped joined again.
std::string JoinedPane(TmuxSession& tmux) { return tmux.Tmux({"capture-pane", "-p", "-J", "-t", "kelvane"}); }

TEST(RealTerminal, KeysTypedWhileTheTerminalIsTooSmallTakeEffectOnceItIsLargeEnough) {
  TmuxSession tmux;
  StartEditing(tmux);
  tmux.SendText("Sun");
  // "Sun" must be on the card before the pane shrinks, so that "set" has to carry on at the same
  // cursor to give "Sunset".
  ASSERT_TRUE(tmux.WaitForText("Sun")) << tmux.Capture();
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitForText("Kelvane needs a terminal of at least 80 x 24")) << tmux.Capture();
  tmux.SendText("set");
  tmux.SendKeys({"Tab"});
  tmux.SendText("Harbour");
  // Gives the keys time to arrive while the pane is still small; otherwise the resize could
  // overtake them and the test would show nothing.
  tmux.WaitForQuiet(300);
  EXPECT_TRUE(tmux.WaitForText("Kelvane needs a terminal")) << tmux.Capture();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForTextGone("Kelvane needs a terminal")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("Sunset")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("Harbour")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  const std::string bytes = ReadFileBytes(tmux.Dir() / "PHOTOS.VQD");
  ASSERT_EQ(bytes.size(), 477u);
  // A field is stored as a length byte and then its text: 6 and "Sunset" at offset 0, and for the
  // field after Tab 7 and "Harbour" at offset 41.
  EXPECT_EQ(bytes.substr(0, 7), "\x06Sunset");
  EXPECT_EQ(bytes.substr(41, 8), "\x07Harbour");
}

TEST(RealTerminal, QAtTheSizeNoticeInTheMiddleOfACardWritesTheCardFirst) {
  TmuxSession tmux;
  StartEditing(tmux);
  tmux.SendText("Gull on a post");
  tmux.SendKeys({"Tab"});
  tmux.SendText("Harb");
  ASSERT_TRUE(tmux.WaitForText("Harb")) << tmux.Capture();
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitForText("Kelvane needs a terminal of at least 80 x 24")) << tmux.Capture();
  tmux.SendText("our");
  tmux.WaitForQuiet(300);
  // Sent apart from "our", which by then is waiting: those are the 3 unused keys the message
  // counts, without the q.
  tmux.SendText("q");
  ASSERT_EQ(tmux.WaitForExit(), 0);
  ExpectTerminalRestored(tmux);
  // The message is longer than the 60 columns of the shrunken pane, so the wrapped lines are
  // joined before the search.
  const std::string told = JoinedPane(tmux);
  EXPECT_NE(told.find("was saved with everything typed into it. Nothing is lost."), std::string::npos) << told;
  EXPECT_NE(told.find("3 typed keys still waiting were not used."), std::string::npos) << told;
  const std::string bytes = ReadFileBytes(tmux.Dir() / "PHOTOS.VQD");
  ASSERT_EQ(bytes.size(), 477u);
  EXPECT_EQ(bytes.substr(0, 15), "\x0EGull on a post");
  EXPECT_EQ(bytes.substr(41, 5), "\x04Harb");
  // The second text ends at 41 + 1 + 4 = 46. The 427 bytes from there must be zero, which also
  // shows that "our" was not stored; the card's last four bytes are not compared.
  EXPECT_EQ(bytes.substr(46, 477 - 46 - 4), std::string(477 - 46 - 4, '\0')) << "nothing else typed in";
}

TEST(RealTerminal, NoColorGivesMonochrome) {
  TmuxSession mono;
  TmuxSession::Options noColor;
  noColor.env = {"NO_COLOR=1"};
  mono.Start({"MONO.VQD"}, noColor);
  ASSERT_TRUE(mono.WaitForText("Version 1.0")) << mono.Capture();
  // Both programs are captured at the same step, once the title has gone by itself, so the two
  // captures differ by the colour setting and not by the screen.
  EXPECT_TRUE(mono.WaitForTextGone("Version 1.0"));
  const std::string captured = mono.Capture(true);
  EXPECT_EQ(ColourParameters(captured), std::vector<int>{}) << captured;

  // The same screen in colour does carry colours, so the check above can fail.
  TmuxSession colour;
  colour.Start({"COLOUR.VQD"});
  ASSERT_TRUE(colour.WaitForText("Version 1.0")) << colour.Capture();
  EXPECT_TRUE(colour.WaitForTextGone("Version 1.0"));
  EXPECT_NE(ColourParameters(colour.Capture(true)), std::vector<int>{});
}

}  // namespace
