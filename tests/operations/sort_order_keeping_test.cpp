// Keeping an order chosen from the labels as NAME.QXS: the file written as
// the browser reads it and sorting the same next time, the questions before
// a file of that name is replaced, names that cannot be kept, and a write
// that fails part way.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "operations/sort_order_keeping.h"
#include "operations/sort_specification.h"
#include "platform/file_replacement.h"
#include "sort_choice_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string ByDate = {8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11};
const std::string ByDateSubject = {8, 2, 1, 3, 4, 5, 6, 7, 9, 10, 11};
const std::string Usual = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

class SortKeepingTest : public SortChoiceTest {
 protected:
  void TearDown() override {
    platform::SetReplacementFaultHook(nullptr);
    SortChoiceTest::TearDown();
  }

  // The names in the test directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tempDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool Said(const std::string& text) const {
    for (const std::string& m : MessagesShown())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SortKeepingTest, AKeptOrderIsReadBackAndSortsTheSameNextTime) {
  OpenCards(Fixture());
  // The name offered is taken with Enter.
  SortByChosenFields({"d", "d", "d", "Enter", "s", "Enter", "F10", "y", "Enter"});
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(ReadFileBytes(tempDir / "BYDATE.QXS"), ByDateSubject);
  uint8_t order[11];
  std::string error;
  ASSERT_TRUE(Read_Sort_Specification((tempDir / "BYDATE.QXS").string(), order, error)) << error;
  EXPECT_EQ(std::string(order, order + 11), ByDateSubject);
  EXPECT_NE(LastMessage().find("in the order Date, Subject (saved as BYDATE.QXS)"), std::string::npos) << LastMessage();
  // Nothing is left beside it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"BYDATE.QXS", "CARDS.VQD", "CARDS.VQD~"}));

  // Another run: the browser lists it under its two lines and ".."; picked,
  // it sorts as the order chosen did.
  SortingStartUp();
  OpenCards(Fixture());
  Type({"Down", "Down", "Down", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(TitlesOnFile(), (std::vector<std::string>{"City", "-", "Alps", "Harbour", "Beach"}));

  // A name typed without the extension gets it.
  OpenCards(Fixture());
  SortByChosenFields({"F10", "y", "plain", "Enter"});
  EXPECT_EQ(ReadFileBytes(tempDir / "plain.QXS"), Usual);
}

// What is there under the name decides: nothing, a file Sort reads, a file of
// another kind, a directory, or a directory that is not there. The order
// chosen is Date, then the others.
TEST_F(SortKeepingTest, AFileOfTheNameIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> before;
    std::initializer_list<std::string_view> keys;            // after Y to keep the order
    const char* said;                                        // a question or message shown on the way
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes afterwards
    bool sorted;
  };
  const Case cases[] = {
      {"a sort specification of another order, replaced",
       [] { WriteFileBytes("ORDER.QXS", Usual); },
       {"ORDER", "Enter", "y"},
       "ORDER.QXS sorts in the usual order; replace it? (Y/N)",
       {{"ORDER.QXS", ByDate}},
       true},
      {"a sort specification kept: N asks for another name",
       [] {
         WriteFileBytes("ORDER.QXS", std::string{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
       },
       {"ORDER", "Enter", "n", "OTHER", "Enter"},
       "ORDER.QXS sorts by Subject; replace it? (Y/N)",
       {{"ORDER.QXS", std::string{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {"OTHER.QXS", ByDate}},
       true},
      {"Esc at the question gives the sort up",
       [] { WriteFileBytes("ORDER.QXS", Usual); },
       {"ORDER", "Enter", "Esc"},
       "replace it? (Y/N)",
       {{"ORDER.QXS", Usual}},
       false},
      {"a file of another kind",
       [] { WriteFileBytes("NOTES.QXS", "hello"); },
       {"NOTES", "Enter", "y"},
       "NOTES.QXS is not a sort specification (5 bytes); replace it? (Y/N)",
       {{"NOTES.QXS", ByDate}},
       true},
      {"the same order already there: nothing asked",
       [] { WriteFileBytes("SAME.QXS", ByDate); },
       {"SAME", "Enter"},
       "(saved as SAME.QXS)",
       {{"SAME.QXS", ByDate}},
       true},
      {"a directory of the name: another name is asked for",
       [] { fs::create_directory("DIR.QXS"); },
       {"DIR", "Enter", "x", "KEPT", "Enter"},
       "Cannot keep the order as DIR.QXS: it is a directory",
       {{"KEPT.QXS", ByDate}},
       true},
      {"a directory that is not there",
       [] {},
       {"nowhere/X", "Enter", "x", "Esc"},
       "Cannot keep the order as X.QXS: there is no directory",
       {},
       false},
      {"a name left empty: sorted, not kept",
       [] {},
       {"Space", "Enter"},
       "Sorted 5 cards in the order Date; ",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(tempDir)) fs::remove_all(e.path());
    SortingStartUp();
    OpenCards(Fixture());
    const std::string cards = ReadFileBytes(CardFilePath());
    c.before();
    console.keepScreens = true;
    console.screens.clear();
    Type({"Enter", "d", "d", "d", "Enter", "F10", "y"});
    Type(c.keys);
    if (c.sorted) Type({"Space"});
    Sort_Cards();
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_TRUE(Said(c.said)) << (MessagesShown().empty() ? std::string() : MessagesShown().back());
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(ReadFileBytes(tempDir / name), bytes) << name;
    EXPECT_EQ(ReadFileBytes(CardFilePath()) != cards, c.sorted);
    // No file but the ones named, the card file and its backup.
    std::vector<std::string> names = {"CARDS.VQD"};
    if (c.sorted) names.push_back("CARDS.VQD~");
    if (fs::exists("DIR.QXS")) names.push_back("DIR.QXS");
    for (const auto& file : c.files) names.push_back(file.first);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(), names);
  }
  // A file replaced keeps its permissions.
  SortingStartUp();
  OpenCards(Fixture());
  WriteFileBytes("ORDER.QXS", Usual);
  fs::permissions("ORDER.QXS", fs::perms(0640));
  Type({"Enter", "d", "d", "d", "Enter", "F10", "y", "ORDER", "Enter", "y", "Space"});
  Sort_Cards();
  EXPECT_EQ(ReadFileBytes(tempDir / "ORDER.QXS"), ByDate);
  EXPECT_EQ(fs::status("ORDER.QXS").permissions() & fs::perms::all, fs::perms(0640));
}

// A write that fails at any step leaves the file as it was and nothing
// beside it, says why, and asks for the name again; once the file is in
// place, a directory that cannot be synced is told as a failure too, as the
// order may not last.
TEST_F(SortKeepingTest, AFailedWriteLeavesTheFileAsItWasOrSaysTheOrderMayNotLast) {
  const struct {
    const char* step;
    const std::string& after;
    const char* said;
  } cases[] = {
      {"created", Usual, "Cannot keep the order as ORDER.QXS: "},
      {"written", Usual, "Cannot keep the order as ORDER.QXS: "},
      {"synced", Usual, "Cannot keep the order as ORDER.QXS: "},
      {"renamed", Usual, "Cannot keep the order as ORDER.QXS: "},
      {"directory synced", ByDate, "Cannot keep the order as ORDER.QXS: it may not last: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    static const char* failing;
    failing = c.step;
    platform::SetReplacementFaultHook([](const char* s) { return std::strcmp(s, failing) == 0 ? ENOSPC : 0; });
    SortingStartUp();
    OpenCards(Fixture());
    const std::string cards = ReadFileBytes(CardFilePath());
    WriteFileBytes("ORDER.QXS", Usual);
    console.keepScreens = true;
    console.screens.clear();
    Type({"Enter", "d", "d", "d", "Enter", "F10", "y", "ORDER", "Enter", "y", "x", "Esc"});
    Sort_Cards();
    platform::SetReplacementFaultHook(nullptr);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_TRUE(Said(c.said)) << MessagesShown().back();
    EXPECT_EQ(ReadFileBytes(tempDir / "ORDER.QXS"), c.after);
    EXPECT_EQ(ReadFileBytes(CardFilePath()), cards);
    EXPECT_EQ(Names(), (std::vector<std::string>{"CARDS.VQD", "ORDER.QXS"}));
  }
}

TEST_F(SortKeepingTest, NamesOfKeptOrders) {
  WriteFileBytes("old.qxs", Usual);
  const std::string dir = tempDir.string() + "/";
  const struct {
    std::string typed, path;
  } paths[] = {
      {"bydate", dir + "bydate.QXS"},
      {"x.qxs", dir + "x.qxs"},
      {"by.date", dir + "by.date.QXS"},
      // the file there, its extension in other letters
      {"old", dir + "old.qxs"},
      {"sub/y", dir + "sub/y.QXS"},
      // typed in the screen's characters, named in UTF-8
      {"\x94l", dir + "\xC3\xB6l.QXS"},
  };
  for (const auto& p : paths) EXPECT_EQ(SortFilePathOf(p.typed), p.path) << p.typed;

  const struct {
    std::string order, name;
    int leading;
    const char* text;
  } orders[] = {
      {Usual, "BYTITLE.QXS", 0, ""},
      {ByDate, "BYDATE.QXS", 1, "Date"},
      {ByDateSubject, "BYDATE.QXS", 2, "Date, Subject"},
      {{5, 4, 1, 2, 3, 6, 7, 8, 9, 10, 11}, "BYCATNEG.QXS", 2, "Cat/Neg #, Desc [2]"},
      {{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
       "BYPRINTING.QXS",
       10,
       "Printing, Film/Proc, Equipment, Date, SubTopic, "
       "Value, Cat/Neg #, Desc [2], Description, Subject"},
  };
  for (const auto& o : orders) {
    const auto* order = reinterpret_cast<const uint8_t*>(o.order.data());
    EXPECT_EQ(SuggestedSortFileName(order), o.name);
    EXPECT_EQ(LeadingSortFields(order), o.leading) << o.name;
    EXPECT_EQ(SortOrderText(order, o.leading), o.text);
  }
}

}  // namespace
