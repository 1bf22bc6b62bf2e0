// The sort by fields chosen in Sort's browser: a small card file whose order
// differs by each of Title, Subject and Date, and Sort run with the keys of
// the fields window and what follows it.
#pragma once
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_record.h"
#include "operations/sorting.h"

class SortChoiceTest : public CardOpsTest {
 protected:
  void StartUnits() override {
    CardOpsTest::StartUnits();
    SortingStartUp();
  }

  // Harbour and Beach share a day; Alps is older; City has no date; a blank
  // card stands second.
  static std::vector<CardRecord> Fixture() {
    return {Card({.title = "Harbour", .subject = "Boats", .date = 40000}), Card({.blank = true}),
            Card({.title = "Beach", .subject = "Sand", .date = 40000}),
            Card({.title = "Alps", .subject = "Snow", .date = 36000}), Card({.title = "City", .subject = "Night"})};
  }

  // Runs Sort: Enter on the browser's first line opens the fields window,
  // then the keys; a key more ends the closing line.
  void SortByChosenFields(std::initializer_list<std::string_view> keys) {
    console.keepScreens = true;
    console.screens.clear();
    Type({"Enter"});
    Type(keys);
    Type({"Space"});
    Sort_Cards();
  }

  // The titles on file, "-" for a blank card.
  std::vector<std::string> TitlesOnFile() {
    std::vector<std::string> t;
    for (const auto& c : CardsOnFile()) t.push_back(IsBlankCard(c) ? "-" : FieldText(1, c));
    return t;
  }

  // The last closing line or message shown.
  std::string LastMessage() const {
    const auto shown = MessagesShown();
    return shown.empty() ? std::string() : shown.back();
  }
};
