// A clean program for the core's tests: the units up to the card screen
// started (every unit, for the application's tests), the dialog settings of
// the running program, today fixed, and helpers that build card files byte by
// byte and read them back.
#pragma once
#include <string>
#include <vector>

#include "core/card_record.h"
#include "headless_test.h"

class CoreTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the units the tests use (the application's tests start them all);
  // the dialog settings follow.
  virtual void StartUnits();

  // 22 December 2026, the day every test runs on.
  static JulianDay Today();

  // A blank card of the given stamp with a Title (empty: none).
  static CardRecord Card(const std::string& title, JulianDay stamp = 40000);
  // Writes the cards as a card file and opens it as the store's file.
  void OpenCards(const std::string& name, const std::vector<CardRecord>& cards);
  // The cards of a file, written out by the store first.
  static std::vector<CardRecord> CardsOnFile(const std::string& name);
  static std::string FileBytesAfterFlush(const std::string& name);
};
