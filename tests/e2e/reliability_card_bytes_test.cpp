// A card can never reach the terminal: a card whose texts hold every byte
// value 0 to 255, escape and control sequences among them, is shown as the
// code-page-437 glyphs of its bytes, in its fields, and nothing it holds acts
// on the terminal (no title set, no screen cleared, no colour changed).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/card_record.h"
#include "platform/cp437.h"
#include "tmux_session.h"
#include "writer_lock.h"

namespace {

using e2e::TmuxSession;

// How the screen shows one byte of a card: its glyph; 0 as a blank.
std::string Shown(uint8_t b) { return platform::Cp437GlyphUtf8(b); }

TEST(CardBytesOnTheTerminal, EveryByteIsAGlyphAndNoneReachesTheTerminal) {
  // The title carries a title-setting, a screen-clearing and a colour sequence;
  // the other text fields every byte value in order.
  const std::string title =
      "\x1b]0;PWNED\x07\x1b[2J\x1b[31;46mRED\x1b"
      "c\x9b"
      "1m";
  std::vector<std::string> texts(CardFieldCount + 1);
  texts[1] = title;
  int next = 0;
  for (int f = 2; f <= CardFieldCount; ++f) {
    if (FieldOf(f).Kind != KindText) continue;
    for (int i = 0; i < FieldCapacity(f) && next < 256; ++i) texts[f] += static_cast<char>(next++);
  }
  ASSERT_EQ(next, 256) << "the fields hold every byte";
  CardRecord card;
  for (int f = 1; f <= CardFieldCount; ++f)
    if (FieldOf(f).Kind == KindText) PutFieldText(f, texts[f], card);

  TmuxSession tmux;
  std::ofstream(tmux.Dir() / "BYTES.VQD", std::ios::binary)
      .write(reinterpret_cast<const char*>(card.bytes.data()), CardRecordSize);
  tmux.Start({"BYTES.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  const std::string titleBefore = tmux.PaneFormat("#{pane_title}");
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});  // Edit: card 0 on the form
  ASSERT_TRUE(tmux.WaitForText("]0;PWNED")) << tmux.Capture();

  // Fields start at column 15, field f on row 5 + f.
  for (int f = 1; f <= CardFieldCount; ++f) {
    if (FieldOf(f).Kind != KindText) continue;
    std::string expected;
    for (unsigned char b : texts[f]) expected += Shown(b);
    EXPECT_EQ(tmux.TextAt(15, 5 + f, static_cast<int>(texts[f].size())), expected) << "field " << f;
  }
  // Nothing acted on the terminal: the title is untouched, the labels and the
  // status line still stand, and no colour of the card's sequence appears.
  EXPECT_EQ(tmux.PaneFormat("#{pane_title}"), titleBefore);
  EXPECT_NE(tmux.Capture().find("Title"), std::string::npos);
  EXPECT_EQ(tmux.TextAt(1, 25, 5), "BYTES");
  EXPECT_EQ(tmux.Capture(true).find("\x1b[31;46m"), std::string::npos);

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// The line the program leaves on the console as it ends names the file; a
// name holding escape sequences does not act on the terminal there either.
TEST(CardBytesOnTheTerminal, AFileNameInTheLastLineDoesNotReachTheTerminal) {
  TmuxSession tmux;
  const std::string name =
      "\x1b]0;PWNED\x07\x1b[2J\x9b"
      "31m.VQD";
  const auto path = tmux.Dir() / name;
  std::ofstream(path, std::ios::binary) << std::string(CardRecordSize, '\0');
  const int held = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(TakeWriterLock(held));  // in use by another program
  tmux.Start({name});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  const std::string titleBefore = tmux.PaneFormat("#{pane_title}");
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("in use by another program")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  const auto code = tmux.WaitForExit();
  close(held);
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  EXPECT_EQ(tmux.PaneFormat("#{pane_title}"), titleBefore);
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("PWNED"), std::string::npos) << "the name is shown, made harmless";
  EXPECT_NE(screen.find("in use by another program"), std::string::npos) << screen;
  EXPECT_EQ(tmux.Capture(true).find("\x1b[31m"), std::string::npos);
}

}  // namespace
