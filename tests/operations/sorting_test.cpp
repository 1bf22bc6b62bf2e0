// Sorting: the order, blank cards in their places, the priority list from a
// sort specification file, the progress row, and safety of the card file.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "card_file_test.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "operations/sorting.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/mapped_memory.h"
#include "screen/letter_folds.h"
#include "screen/text_utils.h"

namespace {

class SortingTest : public CardFileTest {
 protected:
  void StartUnits() override {
    CardFileTest::StartUnits();
    SortingStartUp();
  }

  // Sorts; a sort that moves cards ends with a message that waits for a key.
  void SortRecords() {
    Type({"Space"});
    Sort_Records();
    console.ClearKeys();
  }

  // The titles on file, "<blank>" for a blank card.
  std::vector<std::string> TitlesOnFile() {
    std::vector<std::string> t;
    for (const auto& c : CardsOnFile()) t.push_back(IsBlankCard(c) ? "<blank>" : FieldText(1, c));
    return t;
  }
};

TEST_F(SortingTest, OrdersByThePriorityListWithBlankCardsInPlace) {
  struct Case {
    const char* what;
    std::vector<CardSpec> cards;
    std::vector<std::string> titles;
  } cases[] = {
      {"titles without regard to case", {{"banana"}, {"Apple"}, {"cherry"}}, {"Apple", "banana", "cherry"}},
      {"an empty title first", {{"b", "x"}, {"", "y"}, {"a", "z"}}, {"", "a", "b"}},
      {"blank cards keep their places",
       {{.blank = true}, {"C"}, {.blank = true}, {"A"}, {"B"}},
       {"<blank>", "A", "<blank>", "B", "C"}},
  };
  for (const auto& c : cases) {
    std::vector<CardRecord> cards;
    for (const auto& s : c.cards) cards.push_back(Card(s));
    OpenCards(cards);
    SortRecords();
    EXPECT_EQ(TitlesOnFile(), c.titles) << c.what;
  }
}

// Titles with accents sort among their letters, as a reader expects; titles
// the same but for their case and accents come in the order of their codes.
TEST_F(SortingTest, AccentedTitlesSortAmongTheirLetters) {
  const char* const titles[] = {"Zebra",  "Öl",   "Éclair", "apple", "Ärger", "eclat", "Strasse", "Straße", "straße",
                                "Ölberg", "Ecke", "Oder",   "Ñandú", "nube",  "Æsop",  "Adler",   "Zürich"};
  std::vector<CardRecord> cards;
  for (const char* t : titles) cards.push_back(Card(platform::Utf8ToCp437(t, '?')));
  OpenCards(cards);
  SortRecords();
  std::vector<std::string> sorted;
  for (const auto& c : CardsOnFile()) sorted.push_back(platform::Cp437ToUtf8(FieldText(1, c)));
  EXPECT_EQ(sorted,
            (std::vector<std::string>{"Adler", "Æsop", "apple", "Ärger", "Ecke", "Éclair", "eclat", "Ñandú", "nube",
                                      "Oder", "Öl", "Ölberg", "Strasse", "Straße", "straße", "Zebra", "Zürich"}));
}

TEST_F(SortingTest, EqualTitlesAreOrderedByTheNextFields) {
  OpenCards({Card({"T", "S", "zebra"}), Card({"T", "S", "ant"}), Card({"T", "R", "moth"})});
  SortRecords();
  auto cards = CardsOnFile();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(FieldText(2, cards[0]), "R");
  EXPECT_EQ(FieldText(3, cards[1]), "ant");
  EXPECT_EQ(FieldText(3, cards[2]), "zebra");
}

TEST_F(SortingTest, WholeRecordsMoveWithFlagsAndStamps) {
  CardRecord b = Card({"B"});
  SetCardFlag(b);
  b.bytes[StampOffset] = 0x34;
  b.bytes[475] = 0x7F;  // reserved bytes travel with the card
  CardRecord a = Card({"A"});
  OpenCards({b, a});
  SortRecords();
  auto cards = CardsOnFile();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0], a);
  EXPECT_EQ(cards[1], b);
}

TEST_F(SortingTest, ASpecificationFileSetsThePriorityList) {
  const std::string spec = {8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11};
  WriteFileBytes(tempDir / "BYDATE.QXS", spec);
  OpenCards({Card({.title = "A", .date = 30000}), Card({.title = "B"}), Card({.title = "C", .date = 20000}),
             Card({.title = "D"})});
  // The picker lists its two lines, ".." and BYDATE.QXS; three Downs and
  // Enter pick the file, a key ends the closing line.
  Type({"Down", "Down", "Down", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(TitlesOnFile(), (std::vector<std::string>{"B", "D", "C", "A"}));
  EXPECT_EQ(SortOrder[0], 8);

  // A new name typed into the picker keeps the order already in use, and the
  // closing line says so; on cards already in that order it says so too.
  OpenCards({Card({.title = "A", .date = 30000}), Card({.title = "B", .date = 10})});
  console.keepScreens = true;
  console.screens.clear();
  Type({"NEW.QXS", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(TitlesOnFile(), (std::vector<std::string>{"B", "A"}));
  ASSERT_FALSE(MessagesShown().empty());
  EXPECT_NE(MessagesShown().back().find("Sorted 2 cards in the order in use, as there is no NEW.QXS"),
            std::string::npos)
      << MessagesShown().back();
  console.screens.clear();
  Type({"BYDATES.QXS", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  ASSERT_FALSE(MessagesShown().empty());
  EXPECT_EQ(MessagesShown().back(),
            "The cards were already in the order in use, as there is no BYDATES.QXS; nothing was changed");
}

// Above the sort specifications the browser offers the order in use, named
// by its first fields, and Enter on it sorts in that order; a name typed
// without an extension is looked for as a sort specification.
TEST_F(SortingTest, TheBrowserOffersTheOrderInUseAndTypedNamesGetTheExtension) {
  OpenCards({Card({"b"}), Card({"a"})});
  EXPECT_THROW(Sort_Cards(), platform::KeysExhausted);
  EXPECT_EQ(RowText(10, 15, 45), "Choose the fields to sort by...");
  EXPECT_EQ(RowText(11, 15, 65), "Sort in the usual order: Title, Subject, Descripti>");
  console.ClearKeys();
  Type({"Down", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(TitlesOnFile(), (std::vector<std::string>{"a", "b"}));

  WriteFileBytes(tempDir / "BYDATE.QXS", std::string{8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11});
  OpenCards({Card({.title = "A", .date = 30000}), Card({.title = "B", .date = 10})});
  Type({"BYDATE", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(SortOrder[0], 8);
  EXPECT_EQ(TitlesOnFile(), (std::vector<std::string>{"B", "A"}));

  OpenCards({Card({.title = "C", .date = 30000}), Card({.title = "D", .date = 10})});
  Type({"Down"});
  EXPECT_THROW(Sort_Cards(), platform::KeysExhausted);
  EXPECT_EQ(RowText(11, 15, 49), "Sort again by Date, then the others");
  console.ClearKeys();
  Type({"Down", "Enter", "Space"});
  Sort_Cards();
  EXPECT_EQ(TitlesOnFile(), (std::vector<std::string>{"D", "C"}));
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(SortingTest, EscInThePickerSortsNothing) {
  WriteFileBytes(tempDir / "ANY.QXS", std::string{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  OpenCards({Card({"b"}), Card({"a"})});
  const std::string before = ReadFileBytes(tempDir / "CARDS.VQD");
  Type({"Esc"});
  Sort_Cards();
  EXPECT_EQ(ReadFileBytes(tempDir / "CARDS.VQD"), before);
}

TEST_F(SortingTest, ABadSpecificationIsRefusedWithAMessage) {
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {{"SHORT.QXS", std::string{1, 2, 3}},
             {"ZERO.QXS", std::string{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}},
             {"TWELVE.QXS", std::string{12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
  for (const auto& b : bad) {
    WriteFileBytes(tempDir / b.name, b.bytes);
    OpenCards({Card({"b"}), Card({"a"})});
    const std::string before = ReadFileBytes(tempDir / "CARDS.VQD");
    // Type the name into the browser, then a key for the message.
    console.keepScreens = true;
    console.screens.clear();
    Type({b.name, "Enter", "Enter"});
    Sort_Cards();
    EXPECT_EQ(ReadFileBytes(tempDir / "CARDS.VQD"), before) << b.name;
    EXPECT_EQ(SortOrder[0], 1) << b.name;
    EXPECT_EQ(console.KeysLeft(), 0u) << b.name;
    // The message names the file as the browser lists it.
    const auto shown = MessagesShown();
    ASSERT_FALSE(shown.empty()) << b.name;
    EXPECT_NE(shown.back().find(std::string(": ") + b.name), std::string::npos) << shown.back();
    std::filesystem::remove(tempDir / b.name);
  }
}

TEST_F(SortingTest, ShowsTheHeaderAndOneStarPerStep) {
  struct Case {
    int cards;
    std::string dashes;
    int stars;
  } cases[] = {{0, "", 0}, {1, "-", 0}, {3, "---", 2}, {100, std::string(40, '-'), 50}};
  for (const auto& c : cases) {
    std::vector<CardRecord> cards;
    for (int i = 0; i < c.cards; ++i) cards.push_back(Card({std::string(1, static_cast<char>('z' - i % 26))}));
    OpenCards(cards);
    platform::ResetVideo();
    SortRecords();
    EXPECT_EQ(RowText(10, 1, 15), "Sorting Records") << c.cards;
    const std::string row11 = RowText(11);
    EXPECT_EQ(std::count(row11.begin(), row11.end(), '*'), c.stars) << c.cards;
    EXPECT_EQ(row11.substr(static_cast<size_t>(c.stars),
                           c.dashes.size() - std::min<size_t>(c.dashes.size(), static_cast<size_t>(c.stars))),
              c.dashes.substr(std::min<size_t>(c.dashes.size(), static_cast<size_t>(c.stars))))
        << c.cards;
    EXPECT_EQ(CardsOnFile().size(), static_cast<size_t>(c.cards));
  }
}

// One field of two cards as the sort compares it: texts by their folds
// (FoldedText), the date and the value as numbers.
int ReferenceCompare(const CardRecord& a, const CardRecord& b, int field) {
  if (FieldOf(field).Kind == KindText) {
    const std::string ta = FoldedText(FieldText(field, a)), tb = FoldedText(FieldText(field, b));
    return ta < tb ? -1 : (ta == tb ? 0 : 1);
  }
  if (FieldOf(field).Kind == KindReal) {
    const double x = FieldReal(field, a), y = FieldReal(field, b);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  const uint16_t x = FieldWord(field, a), y = FieldWord(field, b);
  return x < y ? -1 : (y < x ? 1 : 0);
}

// Cards equal on every field by their folds: their texts as they are, a
// value or date as it is stored.
int ReferenceTieBreak(const CardRecord& a, const CardRecord& b) {
  for (int k = 0; k < 11; ++k) {
    const int field = SortOrder[k];
    std::string ta = FieldText(field, a), tb = FieldText(field, b);
    if (FieldOf(field).Kind != KindText) {
      ta.assign(reinterpret_cast<const char*>(FieldBytes(field, a)), FieldOf(field).Size);
      tb.assign(reinterpret_cast<const char*>(FieldBytes(field, b)), FieldOf(field).Size);
    }
    if (ta != tb) return ta < tb ? -1 : 1;
  }
  return 0;
}

// The straightforward exchange sort over the card file's records, as a
// reference for the order; cards the same in every byte compared keep the
// order of their places.
void ExchangeSort(std::vector<CardRecord>& cards) {
  std::vector<size_t> place(cards.size());
  for (size_t i = 0; i < place.size(); ++i) place[i] = i;
  for (size_t i = 0; i + 1 < cards.size(); ++i)
    for (size_t j = i + 1; j < cards.size(); ++j) {
      if (IsBlankCard(cards[i]) || IsBlankCard(cards[j])) continue;
      int k = 0;
      while (k < 10 && ReferenceCompare(cards[i], cards[j], SortOrder[k]) == 0) ++k;
      int c = ReferenceCompare(cards[i], cards[j], SortOrder[k]);
      if (c == 0) c = ReferenceTieBreak(cards[i], cards[j]);
      if (c == 1 || (c == 0 && place[i] > place[j])) {
        std::swap(cards[i], cards[j]);
        std::swap(place[i], place[j]);
      }
    }
}

// The eleven fields' contents (flags, stamps and reserved bytes aside).
std::vector<std::string> Contents(const std::vector<CardRecord>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) {
    std::string s;
    for (int f = 1; f <= CardFieldCount; ++f) s += FieldText(f, c) + "|";
    out.push_back(s);
  }
  return out;
}

// Random cards of the shapes collections take: each shape makes the text of
// a field for card i, and the cards get values and dates of both kinds.
class CardShapes {
 public:
  explicit CardShapes(unsigned seed) : rng_(seed) {}

  // Random words, some accented, some agreeing in their first eight capitals
  // or more, one with a NUL, and the codes that fold to two letters.
  std::string Word() {
    static const std::string words[] = {"sunset",
                                        "Sunset",
                                        "dune",
                                        "",
                                        "Dune",
                                        "harbour",
                                        "a",
                                        "B",
                                        "b",
                                        "Sunset over the bay",
                                        "SUNSET OVER the dunes",
                                        "sunset o",
                                        std::string("sunset\0", 7),
                                        "sunset\x81",
                                        "s\x81nset",
                                        "sunset ",
                                        "Stra\xe1"
                                        "e",
                                        "Strasse",
                                        "strasse",
                                        "\x91sop",
                                        "AEsop",
                                        "\x8e"
                                        "rger"};
    return words[rng_() % (sizeof words / sizeof words[0])];
  }
  // A text of at most two letters that fold alike (a, A, ä, Ä, à, á, â, å, Å, æ,
  // Æ, s, S, ß, e, é, É) with a blank and a NUL among them, so that many
  // texts are the same when folded and differ only in their own codes.
  std::string Accents() {
    static const char letters[] =
        "aA\x84\x8e\x85\xa0\x83\x86\x8f\x91\x92sS\xe1"
        "e\x82\x90 ";
    std::string t(rng_() % 3, ' ');
    for (char& c : t) c = rng_() % 20 == 0 ? '\0' : letters[rng_() % (sizeof letters - 1)];
    return t;
  }
  // The text of a roll's field in a case of this frame's own: as written, in
  // capitals, in small letters.
  std::string InCase(std::string text) {
    const unsigned how = rng_() % 3;
    for (char& c : text) {
      if (how == 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (how == 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  }
  unsigned Next() { return rng_(); }

 private:
  std::mt19937 rng_;
};

TEST_F(SortingTest, AgreesWithTheExchangeSortOnCardsOfEveryShape) {
  enum Shape { Words, Rolls, Shared, Accents };
  struct Case {
    const char* what;
    Shape shape;
    std::vector<uint8_t> order;  // empty: the usual order
    bool mapped = true;          // false: the file is read in, not mapped
  } cases[] = {
      {"words", Words, {}},
      {"words by value first", Words, {6, 8, 2, 1, 3, 4, 5, 7, 9, 10, 11}},
      {"words by date first", Words, {8, 6, 1, 2, 3, 4, 5, 7, 9, 10, 11}},
      {"rolls of frames sharing their leading fields in cases of their own", Rolls, {}},
      {"rolls by Cat/Neg # first", Rolls, {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
      {"every card sharing its leading fields at full length", Shared, {}},
      {"texts the same when folded, different in their codes", Accents, {}},
      {"the same, by date and value first", Accents, {8, 6, 1, 2, 3, 4, 5, 7, 9, 10, 11}},
      {"the same, the file read in", Accents, {}, false},
  };
  CardShapes shapes(1234);
  const std::string roll[] = {"Harbour at dawn", "fishing boats", "North pier, low tide", "Ilford HP5"};
  for (const auto& c : cases) {
    SortingStartUp();
    if (!c.order.empty()) std::copy(c.order.begin(), c.order.end(), SortOrder);
    std::vector<CardRecord> cards;
    for (int i = 0; i < 300; ++i) {
      if (shapes.Next() % 12 == 0) {
        cards.push_back(Card({.blank = true}));
        continue;
      }
      CardSpec s;
      // Values of both signs, tiny and large ones among them, a few of each.
      const double values[] = {0, 0.5, 1, -0.5, -1, 1e-30, -1e-30, 1e30, -1e30, 0.01};
      s.value = values[shapes.Next() % (c.shape == Words ? 10 : 3)];
      s.date = static_cast<uint16_t>(shapes.Next() % 3 * 9000);
      std::string texts[5];
      switch (c.shape) {
        case Words:
          for (auto& t : texts) t = shapes.Word();
          break;
        case Rolls: {
          const int rollNumber = i / 6, frame = static_cast<int>(shapes.Next() % 4);
          for (int f = 0; f < 4; ++f) texts[f] = shapes.InCase(roll[f] + std::to_string(rollNumber % 3));
          texts[4] = "N" + std::to_string(rollNumber) + "/" + std::to_string(frame);
          break;
        }
        case Shared:
          texts[0] = std::string(39, 'T') + static_cast<char>('a' + shapes.Next() % 2);
          texts[1] = shapes.InCase(std::string(60, 's'));
          texts[2] = std::string(59, 'D') + static_cast<char>('\x81' + shapes.Next() % 2);
          texts[3] = std::string(60, '\xe1');
          texts[4] = shapes.Word();
          break;
        case Accents:
          texts[0] = shapes.Accents();
          texts[1] = shapes.Accents();
          break;
      }
      s.title = texts[0];
      s.subject = texts[1];
      s.description = texts[2];
      CardRecord card = Card(s);
      PutFieldText(4, texts[3], card);
      PutFieldText(5, texts[4], card);
      if (shapes.Next() % 2) SetCardFlag(card);
      // Cards the same in every field but their flags and stamps.
      if (shapes.Next() % 10 == 0 && !cards.empty() && !IsBlankCard(cards.back())) {
        card = cards.back();
        ToggleCardFlag(card);
      }
      cards.push_back(card);
    }
    OpenCards(cards);
    platform::SetFileMappingRefused(!c.mapped);
    SortRecords();
    platform::SetFileMappingRefused(false);
    ExchangeSort(cards);
    const std::vector<CardRecord> sorted = CardsOnFile();
    EXPECT_EQ(Contents(sorted), Contents(cards)) << c.what;
    EXPECT_TRUE(sorted == cards) << c.what << ": the same contents, but whole records in another order";

    // Sorted once, the cards are in order: the file is left as it is.
    const std::string bytes = FileBytesAfterFlush(CardFilePath());
    console.keepScreens = true;
    console.screens.clear();
    SortRecords();
    EXPECT_EQ(FileBytesAfterFlush(CardFilePath()), bytes) << c.what;
    ASSERT_FALSE(MessagesShown().empty()) << c.what;
    EXPECT_EQ(MessagesShown().back(), "The cards were already in this order; nothing was changed") << c.what;
  }
}

TEST_F(SortingTest, AKilledSortLeavesEveryCardThereOnce) {
  std::vector<CardRecord> cards;
  std::mt19937 rng(99);
  for (int i = 0; i < 20000; ++i) {
    CardRecord c = Card({"card " + std::to_string(rng() % 100000), std::to_string(i)});
    cards.push_back(c);
  }
  OpenCards(cards);
  CloseStore();
  std::multiset<std::string> before;
  for (const auto& s : Contents(CardsOnFile())) before.insert(s);

  for (int delayMs : {1, 5, 20, 60}) {
    const pid_t child = StartChild([&] {
      OpenStore(CardFilePath());
      Type({"Space"});
      Sort_Records();
      return 0;
    });
    platform::SleepMs(delayMs);
    SignalChild(child, SIGKILL);
    WaitChild(child);
    std::multiset<std::string> after;
    for (const auto& s : Contents(CardsOnFile())) after.insert(s);
    EXPECT_EQ(after, before) << "killed after " << delayMs << " ms";
    // A killed process cannot remove its temporary file; the next replacement
    // starts it afresh, which the next round relies on.
  }
}

}  // namespace
