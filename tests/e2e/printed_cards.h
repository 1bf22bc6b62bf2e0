// Cards as the end-to-end tests write them into a card file, and the block of
// text the printer receives for each.
#pragma once
#include <string>

namespace e2e {

// A card of 477 bytes with a Title and a Subject, neither flagged nor dated.
inline std::string CardBytes(const std::string& title, const std::string& subject) {
  std::string card(477, '\0');
  card[0] = static_cast<char>(title.size());
  card.replace(1, title.size(), title);
  card[41] = static_cast<char>(subject.size());
  card.replace(42, subject.size(), subject);
  return card;
}

// The printed block of card n (texts as UTF-8), without the form feed that
// may come before it.
inline std::string PrintedBlock(int n, const std::string& title, const std::string& subject) {
  const std::string dashes = std::string(76, '-') + "\r\n";
  return "Record Number " + std::to_string(n) + "\r\n" + dashes + "Title        " + title + "\r\n" + "Subject      " +
         subject + "\r\n" +
         "Description  \r\nDesc [2]     \r\nCat/Neg #    \r\nValue       $0.00\r\nSubTopic     \r\n"
         "Date           /  /    \r\nEquipment    \r\nFilm/Proc    \r\nPrinting     \r\n" +
         dashes + "\r\n";
}

}  // namespace e2e
