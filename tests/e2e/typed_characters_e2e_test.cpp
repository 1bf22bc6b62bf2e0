// Kelvane in a real terminal, typed to in UTF-8 as a keyboard of any language
// types: every character of the code page lands in the field and in the card
// file as its code, a character the code page lacks is refused, and no typed
// character ever acts as a key of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "card_bytes.h"
#include "core/card_record.h"
#include "file_bytes.h"
#include "platform/cp437.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

std::vector<CardRecord> CardsOf(const std::filesystem::path& path) { return CardsInFile(path); }

// The UTF-8 a terminal sends for a text of code-page-437 bytes.
std::string Utf8Of(const std::string& cp437) {
  std::string out;
  for (char c : cp437) out += platform::Cp437GlyphUtf8(static_cast<uint8_t>(c));
  return out;
}

void WaitForMenu(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
}

void StartEditing(TmuxSession& tmux) {
  WaitForMenu(tmux);
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
}

// Codes 128 to 254, 32 to a card, each typed into Title and shown there as
// typed; PgUp goes on to the next card. Nothing else happens: no other field,
// flag or card changes, and the program ends as Esc on the menu ends it.
TEST(TypedCharacters, EveryCodePageCharacterTypedIntoTitleIsStoredAsItsCode) {
  std::vector<std::string> titles;
  for (int c = 128; c <= 254; ++c) {
    if ((c - 128) % 32 == 0) titles.emplace_back();
    titles.back() += static_cast<char>(c);
  }
  TmuxSession tmux;
  tmux.Start({"CHARS.VQD"});
  StartEditing(tmux);
  for (size_t i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE("card " + std::to_string(i));
    ASSERT_TRUE(tmux.WaitForText(std::to_string(i) + " of ")) << tmux.Capture();
    tmux.SendText(Utf8Of(titles[i]));
    ASSERT_TRUE(tmux.WaitForText(Utf8Of(titles[i]))) << tmux.Capture();
    EXPECT_EQ(tmux.TextAt(15, 6, static_cast<int>(titles[i].size())), Utf8Of(titles[i]));
    tmux.SendKeys({i + 1 < titles.size() ? "PageUp" : "F10"});
  }
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);

  const auto cards = CardsOf(tmux.Dir() / "CHARS.VQD");
  ASSERT_EQ(cards.size(), titles.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(FieldText(1, cards[i]), titles[i]) << "card " << i;
    for (int f : {2, 3, 4, 5, 7, 9, 10, 11}) EXPECT_EQ(FieldText(f, cards[i]), "") << "card " << i << ", field " << f;
    EXPECT_FALSE(IsCardFlagged(cards[i])) << "card " << i;
  }
}

// Words of German, Spanish, Danish and French typed into the first four
// fields: each is saved as its code-page-437 bytes, except the "ø", which the
// code page has no place for and the terminal refuses.
TEST(TypedCharacters, WordsOfOtherLanguagesAreSavedByteForByte) {
  TmuxSession tmux;
  tmux.Start({"WORDS.VQD"});
  StartEditing(tmux);
  const char* typed[] = {"Mädchen", "Niño", "Ærø", "Ça va"};
  const std::string stored[] = {
      "M\x84"
      "dchen",
      "Ni\xa4o", "\x92r",
      "\x80"
      "a va"};
  for (int f = 0; f < 4; ++f) {
    tmux.SendText(typed[f]);
    ASSERT_TRUE(tmux.WaitForText(Utf8Of(stored[f]))) << tmux.Capture();
    tmux.SendKeys({"Tab"});
  }
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  const auto cards = CardsOf(tmux.Dir() / "WORDS.VQD");
  ASSERT_EQ(cards.size(), 1u);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(FieldText(f, cards[0]), stored[f - 1]) << "field " << f;
}

// A terminal that sends UTF-8 to a program in the C locale: the bytes of "ä"
// and "é" are no characters there, and each is refused on its own; the
// letters typed right after them are kept, and so is the PgUp.
TEST(TypedCharacters, InTheCLocaleABytePastAsciiIsRefusedAndTheKeysAfterItKept) {
  TmuxSession tmux;
  TmuxSession::Options ascii;
  ascii.env = {"LANG=C", "LC_ALL=C"};
  tmux.Start({"ASCII.VQD"}, ascii);
  StartEditing(tmux);
  tmux.SendText("Mädchen café x");
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("1 of 1")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  const auto cards = CardsOf(tmux.Dir() / "ASCII.VQD");
  ASSERT_EQ(cards.size(), 1u);  // the card typed; F10 on the empty card after it writes nothing
  EXPECT_EQ(FieldText(1, cards[0]), "Mdchen caf x");
}

// "à" has the number the left mouse button once had: typed at Delete
// Flagged's "Are You Sure?" it answers nothing, and Esc then keeps every card.
TEST(TypedCharacters, ATypedCharacterNeverAnswersAreYouSure) {
  TmuxSession tmux;
  std::vector<CardRecord> cards(3);
  PutFieldText(1, "kept", cards[0]);
  PutFieldText(1, "flagged", cards[1]);
  SetCardFlag(cards[1]);
  PutFieldText(1, "also kept", cards[2]);
  const std::string bytes = CardFileBytes(cards);
  {
    std::ofstream out(tmux.Dir() / "KEEP.VQD", std::ios::binary);
    out << bytes;
  }
  tmux.Start({"KEEP.VQD"});
  WaitForMenu(tmux);
  // Along the bar to Delete, then its third pick, Flagged.
  tmux.SendKeys({"Right", "Right", "Right", "Right", "Right", "Right", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Are You Sure?")) << tmux.Capture();
  tmux.SendText("àäé");
  tmux.WaitForQuiet();
  EXPECT_NE(tmux.Capture().find("Are You Sure?"), std::string::npos) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Are You Sure?")) << tmux.Capture();
  tmux.SendKeys({"Escape", "Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(ReadFileBytes(tmux.Dir() / "KEEP.VQD"), bytes);
}

}  // namespace
