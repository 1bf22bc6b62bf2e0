// The field list of Flag Search and Locate Search, as each command draws it,
// and what picking from it gives: all fields, one field, or nothing.
#include <string>

#include "card_ops_fixture.h"
#include "core/card_record.h"
#include "operations/field_pick.h"
#include "operations/field_search.h"
#include "operations/flagging.h"
#include "operations/locating.h"

namespace {

class FieldPickTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    // One card is needed: on an empty file both searches return before they draw the list.
    OpenCards({Card({.title = "Harbour"})});
  }
};

TEST_F(FieldPickTest, EachSearchShowsAllFieldsAndTheElevenLabelsUnderItsQuestion) {
  struct Case {
    const char* command;
    void (*run)();
    int x, y;  // the frame's top-left; it is 21 columns by 14 rows
    uint8_t corner;
    int barWidth;
    const char* question;
    int questionRow, questionColumn;
  } cases[] = {
      {"Flag Search", [] { Flag_Search(); }, 20, 2, 219, 18, "Search in which field", 1, 1},
      {"Locate Search", [] { Locate_Search(); }, 10, 5, 201, 20, "Search in Which Field", 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    platform::ResetVideo();
    Type({"Down"});  // the list waits on the first field
    EXPECT_THROW(c.run(), platform::KeysExhausted);
    EXPECT_EQ(CharAt(c.x, c.y), c.corner);
    EXPECT_EQ(CharAt(c.x + 20, c.y + 13), c.corner == 201 ? 188 : c.corner);
    EXPECT_EQ(RowText(c.y + 1, c.x + 1, c.x + 13), "All fields   ");
    for (int f = 1; f <= CardFieldCount; ++f)
      EXPECT_EQ(RowText(c.y + 1 + f, c.x + 1, c.x + 13), FieldOf(f).Label) << "field " << f;
    const std::string question = c.question;
    EXPECT_EQ(RowText(c.questionRow, c.questionColumn, c.questionColumn + static_cast<int>(question.size()) - 1),
              question);
    EXPECT_EQ(AttrAt(c.questionColumn, c.questionRow), 11);
    EXPECT_EQ(AttrAt(c.x + 1, c.y + 2), 112) << "the highlight on the first field";
    EXPECT_EQ(AttrAt(c.x + c.barWidth, c.y + 2), 112);
    EXPECT_NE(AttrAt(c.x + c.barWidth + 1, c.y + 2), 112);
    EXPECT_EQ(AttrAt(c.x + 1, c.y + 1), 7) << "all fields no longer highlighted";
  }
}

// The searches' list gives all fields, a field or nothing; the plain list of
// the other commands a field or nothing.
TEST_F(FieldPickTest, PickingGivesTheFieldOrNothing) {
  struct Case {
    std::initializer_list<std::string_view> keys;
    int search, plain;  // what each list gives
  } cases[] = {
      {{"Enter"}, AllFields, 1},
      {{"Down", "Enter"}, 1, 2},
      {{"Up", "Enter"}, 11, 11},
      {{"Down", "Down", "Down", "Enter"}, 3, 4},
      {{"Down", "Esc"}, NoFieldPicked, 0},
      {{"Down", "F1", "Esc", "Enter"}, 1, 2},  // F1 shows the list's keys and picks nothing
  };
  for (const Case& c : cases) {
    console.ClearKeys();
    Type(c.keys);
    EXPECT_EQ(Pick_Search_Field(10, 5, 2, 20, "Which?", 4, 10), c.search) << c.keys.size() << " keys";
    EXPECT_EQ(console.KeysLeft(), 0u);
    Type(c.keys);
    EXPECT_EQ(Pick_Card_Field(10, 5, 2, 20, "Which?", 4, 10), c.plain) << c.keys.size() << " keys";
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
  // The plain list holds the eleven labels alone.
  EXPECT_EQ(RowText(6, 11, 23), FieldOf(1).Label);
  EXPECT_EQ(CharAt(10, 17), 200);
}

}  // namespace
