// The real terminal on a pseudo-terminal: the bytes a terminal sends become
// the right keys, and what is presented reaches it as glyphs.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"

// ncurses keeps the set-up of a terminal type it could not open; that is
// ncurses' own allocation, not one of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }

namespace {

using platform::Key;

class PtyTerminal : public ::testing::Test {
 protected:
  void TearDown() override {
    Close();
    unsetenv("NO_COLOR");
    unsetenv("LC_ALL");
    platform::ClearPendingSignal();
    platform::ResetVideo();
  }

  void Close() {
    platform::InstallConsole(nullptr);
    console.reset();
    if (slaveIn) std::fclose(slaveIn);
    if (slaveOut) std::fclose(slaveOut);
    if (master >= 0) close(master);
    slaveIn = slaveOut = nullptr;
    master = -1;
  }

  // Opens Kelvane's terminal on a new pseudo-terminal of the given size.
  void Open(int cols = 80, int rows = 25, const char* locale = "C.UTF-8", bool mouse = false,
            const char* termType = "xterm-256color") {
    setenv("LC_ALL", locale, 1);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    slaveIn = fdopen(slave, "r");
    slaveOut = fdopen(dup(slave), "w");
    std::string error;
    platform::TerminalOptions options;
    options.mouse = mouse;
    console = platform::OpenTerminalOn(slaveIn, slaveOut, termType, options, error);
    ASSERT_TRUE(console) << error;
    platform::InstallConsole(console.get());
    opened = Drain();
  }

  // Gives the pseudo-terminal a new size and tells the program, as the
  // terminal's own SIGWINCH would.
  void Resize(int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    raise(SIGWINCH);
  }

  // Everything the program wrote to the terminal since the last call.
  std::string Drain() {
    std::string got;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  void Type(const std::string& bytes) {
    EXPECT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The keys the terminal's bytes decode into. The expected number of keys
  // is waited for first (a lone Esc is a key only once the terminal has
  // stopped sending); then a sentinel key is typed, and whatever arrives
  // before it is counted too. What the program wrote meanwhile is kept in
  // written.
  std::vector<Key> KeysFor(const std::string& bytes, size_t expected) {
    Type(bytes);
    std::vector<Key> keys;
    while (keys.size() < expected && console->WaitForKey(KeyWaitMs)) keys.push_back(console->ReadKey());
    Type(std::string(1, static_cast<char>(Sentinel.ch)));
    bool sentinelSeen = false;
    while (!sentinelSeen && console->WaitForKey(KeyWaitMs)) {
      const Key key = console->ReadKey();
      sentinelSeen = key == Sentinel;
      if (!sentinelSeen) keys.push_back(key);
    }
    EXPECT_TRUE(sentinelSeen) << "the key typed after " << ::testing::PrintToString(bytes) << " never came";
    written = Drain();
    return keys;
  }
  std::vector<Key> KeysFor(const std::string& bytes, const std::vector<Key>& expected) {
    return KeysFor(bytes, expected.size());
  }

  // Long enough for a key on a busy machine; only a failing case waits it out.
  static constexpr int KeyWaitMs = 5000;
  // A key no case types, and none that Esc before it turns into something else.
  inline static const Key Sentinel = platform::CharKey('~');

  std::string written;  // what the program wrote to the terminal during the last KeysFor

  std::string opened;  // what the program wrote to the terminal as it opened it
  int master = -1;
  FILE* slaveIn = nullptr;
  FILE* slaveOut = nullptr;
  std::unique_ptr<platform::Console> console;
};

TEST_F(PtyTerminal, TerminalBytesBecomeKeys) {
  struct Case {
    const char* bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b[A", {{0, 72, 0}}},
      {"\x1bOP", {{0, 59, 0}}},      // F1
      {"\x1b[21~", {{0, 68, 0}}},    // F10
      {"\x1b[24~", {{0, 134, 0}}},   // F12
      {"\x1b[1;5D", {{0, 115, 0}}},  // Ctrl-Left
      {"\x1b[1;5C", {{0, 116, 0}}},  // Ctrl-Right
      {"\x1b[1;5H", {{0, 119, 0}}},  // Ctrl-Home
      {"\x1b[1;5F", {{0, 117, 0}}},  // Ctrl-End
      {"\x1b[6;5~", {{0, 118, 0}}},  // Ctrl-PgDn
      {"\x1b[5;5~", {{0, 132, 0}}},  // Ctrl-PgUp
      {"\x1b[Z", {{0, 15, 0}}},      // Shift-Tab
      {"\x1b[3~", {{0, 83, 0}}},     // Del
      {"\x1bx", {{0, 45, 0}}},       // Alt-x
      {"\x1bQ", {{0, 16, 0}}},       // Alt-Q
      {"\x1b"
       "1",
       {{0, 59, 0}}},  // F1 as Esc 1
      {"\x1b"
       "0",
       {{0, 68, 0}}},          // F10 as Esc 0
      {"\x1b", {{27, 1, 0}}},  // a lone Esc
      {"\x1b\x1b", {{27, 1, 0}, {27, 1, 0}}},
      {"\x1b!", {{27, 1, 0}, {'!', 0, 0}}},
      {"\x1b[1;3A", {}},  // Alt-Up: unknown, dropped whole
      {"\r", {{13, 28, 0}}},
      {"\x7f", {{8, 14, 0}}},
      {"\x08", {{8, 14, 0}}},
      {"\t", {{9, 15, 0}}},
      {"\x11\x13\x17\x03", {{17, 0, 0}, {19, 0, 0}, {23, 0, 0}, {3, 0, 0}}},  // Ctrl-Q, S, W, C reach the program
      {"a", {{'a', 30, 0}}},
      {"\xc3\xa9", {{130, 0, 0}}},      // é
      {"\xe2\x95\x94", {{201, 0, 0}}},  // a typed box corner
      {"\xe2\x82\xac"
       "b",
       {{'b', 48, 0}}},  // the euro sign is not in the code page
      // Bytes that are not UTF-8 are no character, and the keys after them still come.
      {"\xe9"
       "ab",
       {{'a', 30, 0}, {'b', 48, 0}}},  // Latin-1, not UTF-8
      {"\xc0\xaf"
       "a",
       {{'a', 30, 0}}},  // an overlong "/"
      {"\xed\xa0\x80"
       "a",
       {{'a', 30, 0}}},  // a surrogate
      {"\xf4\x90\x80\x80"
       "a",
       {{'a', 30, 0}}},  // past U+10FFFF
      {"\xe2\x95"
       "a\xc3\xa9",
       {{'a', 30, 0}, {130, 0, 0}}},  // cut short
  };
  for (const char* termType : {"xterm-256color", "tmux-256color", "screen-256color"}) {
    Open(80, 25, "C.UTF-8", false, termType);
    for (const auto& c : cases)
      EXPECT_EQ(KeysFor(c.bytes, c.keys), c.keys)
          << termType << ", bytes " << ::testing::PrintToString(std::string(c.bytes));
    Close();
  }
}

// A typed character the program cannot take rings the bell and gives no key;
// one of the code page gives its code and rings nothing.
TEST_F(PtyTerminal, CharactersTheCodePageLacksRingTheBell) {
  struct Case {
    const char* what;
    const char* bytes;
    std::vector<Key> keys;
    bool bell;
  } cases[] = {
      {"euro sign", "\xe2\x82\xac", {}, true},
      {"the note glyph of code 13", "\xe2\x99\xaa", {}, true},
      {"the face glyph of code 1", "\xe2\x98\xba", {}, true},
      {"a-umlaut", "\xc3\xa4", {{132, 0, 0}}, false},
      {"a-grave", "\xc3\xa0", {{133, 0, 0}}, false},
  };
  Open();
  for (const auto& c : cases) {
    // Bells less than 100 ms apart ring once; installing the console again
    // lets each case ring its own.
    platform::InstallConsole(console.get());
    EXPECT_EQ(KeysFor(c.bytes, c.keys), c.keys) << c.what;
    EXPECT_EQ(written.find('\a') != std::string::npos, c.bell) << c.what;
  }
}

// The terminal is asked for bracketed paste when it is opened and told to
// stop when it is given back, by any road; a paste between the markers is
// one paste with its text, whichever way the input is read.
TEST_F(PtyTerminal, APasteArrivesWholeAndPasteModeIsOnlyOnWhileTheTerminalIsInUse) {
  const struct {
    const char* locale;
    bool mouse;
    const char* termType;
  } ways[] = {{"C.UTF-8", false, "xterm-256color"},
              {"C.UTF-8", false, "screen-256color"},
              {"C", false, "xterm-256color"},
              {"C.UTF-8", true, "tmux-256color"}};
  for (const auto& w : ways) {
    SCOPED_TRACE(std::string(w.locale) + (w.mouse ? ", mouse, " : ", ") + w.termType);
    Open(80, 25, w.locale, w.mouse, w.termType);
    EXPECT_NE(opened.find("\x1b[?2004h"), std::string::npos);
    const std::vector<Key> expected{platform::PasteKey(), {'x', 45, 0}};
    EXPECT_EQ(KeysFor("\x1b[200~Nice light\tat dusk\nfrom the pier\x1b[A\r\x1b[201~x", expected), expected);
    EXPECT_EQ(console->PastedText(), "Nice light at dusk from the pier");
    console->Restore();
    EXPECT_NE(Drain().find("\x1b[?2004l"), std::string::npos);
    Close();
  }
  // A crash gives the terminal back through the emergency road.
  Open();
  platform::EmergencyRestoreTerminal();
  EXPECT_NE(Drain().find("\x1b[?2004l"), std::string::npos);
}

TEST_F(PtyTerminal, MouseReportsBecomeMouseEventsOnlyWithTheOption) {
  Open(80, 25, "C.UTF-8", true);
  EXPECT_TRUE(console->MousePresent());
  // SGR reports: left press and release at (10, 5); wheel up; wheel down; right press and release.
  EXPECT_EQ(KeysFor("\x1b[<0;10;5M\x1b[<0;10;5m", 1),
            std::vector<Key>{platform::MouseKey(platform::mouse::LeftButton)});
  EXPECT_EQ(KeysFor("\x1b[<64;10;5M", 1), std::vector<Key>{platform::MouseKey(platform::mouse::Up)});
  EXPECT_EQ(KeysFor("\x1b[<65;10;5M", 1), std::vector<Key>{platform::MouseKey(platform::mouse::Down)});
  EXPECT_EQ(KeysFor("\x1b[<2;10;5M\x1b[<2;10;5m", 1),
            std::vector<Key>{platform::MouseKey(platform::mouse::RightButton)});
}

TEST_F(PtyTerminal, NoMouseWithoutTheOption) {
  Open();
  EXPECT_FALSE(console->MousePresent());
}

TEST_F(PtyTerminal, CellsReachTheTerminalAsGlyphsNeverRawBytes) {
  Open();
  platform::ResetVideo();
  const uint8_t text[] = {201, 205, 187, 27, 130, 0, 'K'};
  for (int i = 0; i < 7; ++i) platform::CellAt(1 + i, 1) = {text[i], 0x1F};
  console->Present();
  const std::string out = Drain();
  EXPECT_NE(out.find("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"), std::string::npos);  // ╔═╗
  EXPECT_NE(out.find("\xe2\x86\x90\xc3\xa9"), std::string::npos);                  // ← é
  EXPECT_EQ(out.find("\x1b\xc3"), std::string::npos);
  // Presenting again without a change sends no cells.
  console->Present();
  EXPECT_EQ(Drain().find('K'), std::string::npos);
  platform::CellAt(80, 25) = {'Z', 7};
  console->Present();
  const std::string second = Drain();
  EXPECT_NE(second.find('Z'), std::string::npos);
  EXPECT_EQ(second.find('K'), std::string::npos);
}

TEST_F(PtyTerminal, ColourAttributesBecomeTerminalColours) {
  Open();
  platform::ResetVideo();
  platform::CellAt(1, 1) = {'A', 0x1E};  // yellow on blue
  console->Present();
  const std::string out = Drain();
  EXPECT_NE(out.find("\x1b[93m"), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_FALSE(console->Monochrome());
}

TEST_F(PtyTerminal, EightColourTerminalsShowBrightForegroundsAsBold) {
  Open(80, 25, "C.UTF-8", false, "xterm");
  EXPECT_FALSE(console->Monochrome());
  platform::ResetVideo();
  platform::CellAt(1, 1) = {'A', 0x1E};
  console->Present();
  const std::string out = Drain();
  EXPECT_TRUE(out.find("\x1b[1m") != std::string::npos || out.find("\x1b[0;1m") != std::string::npos)
      << ::testing::PrintToString(out);
  EXPECT_NE(out.find("\x1b[33m"), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_EQ(out.find("\x1b[93m"), std::string::npos) << ::testing::PrintToString(out);
}

TEST_F(PtyTerminal, TerminalsWithoutColoursAreMonochrome) {
  Open(80, 25, "C.UTF-8", false, "vt100");
  EXPECT_TRUE(console->Monochrome());
}

// What the application's hook was asked to do when q was pressed at the notice.
int noticeQuits = 0;
std::string QuitHookForTest() {
  ++noticeQuits;
  return "the card was kept";
}

TEST_F(PtyTerminal, KeysTypedWhileTheTerminalIsTooSmallWaitForItToGrow) {
  Open(80, 25, "C.UTF-8", true);
  Resize(60, 20);
  // Keys and a mouse click while the notice is up: nothing is read yet.
  const std::string typed = "ab[<0;10;5M[<0;10;5m[6~";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_FALSE(console->WaitForKey(300));
  EXPECT_NE(Drain().find("Kelvane needs a terminal of at least 80 x 24"), std::string::npos);
  // Large enough again: the keys come in their order, the click (aimed at the notice) does not.
  Resize(80, 25);
  const std::vector<Key> expected{platform::CharKey('a'), platform::CharKey('b'),
                                  platform::ExtendedKey(platform::scan::PgDn)};
  EXPECT_EQ(KeysFor("", expected), expected);
}

TEST_F(PtyTerminal, QAtTheNoticeLetsTheApplicationKeepItsWorkThenEnds) {
  Open();
  noticeQuits = 0;
  platform::SetKeepEditsHook(QuitHookForTest);
  Resize(60, 20);
  ASSERT_EQ(write(master, "xyq", 3), 3);
  std::string told;
  int code = -1;
  try {
    console->ReadKey();
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
    told = end.consoleText;
  }
  platform::SetKeepEditsHook(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(noticeQuits, 1);
  EXPECT_EQ(told, "the card was kept\nkelvane: 2 typed keys still waiting were not used.");
}

TEST_F(PtyTerminal, BellRingsTheTerminalBell) {
  Open();
  console->Bell();
  EXPECT_NE(Drain().find('\a'), std::string::npos);
}

TEST_F(PtyTerminal, NoColorGivesMonochromeWithoutColourEscapes) {
  setenv("NO_COLOR", "1", 1);
  Open();
  EXPECT_TRUE(console->Monochrome());
  platform::ResetVideo();
  platform::CellAt(1, 1) = {'A', 0x70};
  platform::CellAt(2, 1) = {'B', 0x0F};
  platform::CellAt(3, 1) = {'C', 0x1E};
  console->Present();
  const std::string out = Drain();
  EXPECT_EQ(out.find("\x1b[3"), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_EQ(out.find("\x1b[4"), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_EQ(out.find("\x1b[9"), std::string::npos) << ::testing::PrintToString(out);
}

TEST_F(PtyTerminal, NonUtf8LocaleDrawsLinesThroughTheAlternateCharacterSet) {
  Open(80, 25, "C");
  platform::ResetVideo();
  const uint8_t text[] = {201, 205, 187, 130};
  for (int i = 0; i < 4; ++i) platform::CellAt(1 + i, 1) = {text[i], 7};
  console->Present();
  const std::string out = Drain();
  // xterm's alternate set: l = upper left, q = horizontal, k = upper right.
  EXPECT_NE(out.find("lqk"), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_NE(out.find('e'), std::string::npos);
  for (unsigned char c : out) EXPECT_LT(c, 128) << "a raw byte reached the terminal";
}

TEST_F(PtyTerminal, CursorShapeSetsItsVisibility) {
  Open();
  platform::ResetVideo();
  platform::Video().cursor = {5, 3, 14, 0};
  console->Present();
  EXPECT_NE(Drain().find("\x1b[?25l"), std::string::npos);  // hidden
  platform::Video().cursor = {5, 3, 6, 7};
  console->Present();
  EXPECT_NE(Drain().find("\x1b[?25h"), std::string::npos);  // shown
}

TEST_F(PtyTerminal, SmallTerminalShowsTheNoticeAndOnlyQGetsThrough) {
  for (const auto& [cols, rows] : {std::pair{79, 24}, std::pair{80, 23}}) {
    Open(cols, rows);
    // Asked once, at the start, to become large enough.
    EXPECT_NE(opened.find("\x1b[8;24;80t"), std::string::npos) << cols << " x " << rows;
    console->Present();
    const std::string out = Drain();
    EXPECT_NE(out.find("Kelvane needs a terminal of at least 80 x 24"), std::string::npos) << cols << " x " << rows;
    Type("x");
    EXPECT_FALSE(console->WaitForKey(100)) << "a key got past the notice at " << cols << " x " << rows;
    ASSERT_EQ(write(master, "q", 1), 1);
    try {
      console->WaitForKey(500);
      ADD_FAILURE() << "q did not end the program at " << cols << " x " << rows;
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.code, 0);
    }
    Close();
  }
}

// 80 x 24 is large enough: the screen is shown at once (no notice, no request
// to resize the window) and keys are read.
TEST_F(PtyTerminal, TwentyFourRowsShowTheScreenWithoutTheNotice) {
  Open(80, 24);
  platform::ResetVideo();
  platform::CellAt(1, 22) = {'V', 7};
  platform::CellAt(1, 25) = {'W', 7};
  console->Present();
  const std::string out = Drain();
  EXPECT_EQ(out.find("Kelvane needs a terminal"), std::string::npos);
  EXPECT_EQ((opened + out).find("\x1b[8;"), std::string::npos) << "asked the terminal to resize";
  EXPECT_NE(out.find('V'), std::string::npos);
  EXPECT_NE(out.find('W'), std::string::npos) << "the status row was left out";
  EXPECT_EQ(KeysFor("x", 1), std::vector<Key>{platform::CharKey('x')});
}

TEST_F(PtyTerminal, WaitForKeyIsATimedWaitThatAKeyEnds) {
  Open();
  const int64_t start = platform::MonotonicMs();
  EXPECT_FALSE(console->WaitForKey(300));
  const int64_t waited = platform::MonotonicMs() - start;
  EXPECT_GE(waited, 290);
  EXPECT_LT(waited, 1000);
  ASSERT_EQ(write(master, "k", 1), 1);
  EXPECT_TRUE(console->WaitForKey(2000));
  EXPECT_EQ(console->ReadKey().ch, 'k');
}

TEST_F(PtyTerminal, APendingSignalEndsTheKeyWait) {
  Open();
  platform::RaisePendingSignal(15);
  try {
    console->ReadKey();
    ADD_FAILURE() << "the wait went on";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.code, 143);
  }
}

TEST_F(PtyTerminal, RestoreGivesTheTerminalBackOnceAndCanBeRepeated) {
  Open();
  termios mode{};
  console->Restore();
  Drain();
  console->Restore();
  EXPECT_EQ(Drain(), "");
  ASSERT_EQ(tcgetattr(fileno(slaveIn), &mode), 0);
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_lflag & ISIG);
}

TEST(TerminalOpening, AnUnknownTerminalTypeIsAOneLineError) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  FILE* in = fdopen(slave, "r");
  FILE* out = fdopen(dup(slave), "w");
  std::string error;
  auto console = platform::OpenTerminalOn(in, out, "no-such-terminal-kind", {}, error);
  EXPECT_FALSE(console);
  EXPECT_NE(error.find("no-such-terminal-kind"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  std::fclose(in);
  std::fclose(out);
  close(master);
}

}  // namespace
