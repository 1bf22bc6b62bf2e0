#include "photos/photo_card.h"

#include <set>
#include <string_view>
#include <vector>

#include "photos/photo_file_names.h"
#include "platform/cp437.h"
#include "support/iso_dates.h"

namespace {

// A text made one line: every control character (a line break, a tab) is a
// blank, runs of blanks are one, and none is left at either end.
std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    const bool blank = static_cast<unsigned char>(c) < ' ' || c == ' ';
    if (blank) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The text in code page 437, what it lacks counted as it becomes "?".
std::string InCodePage(std::string_view utf8, PhotoCardChanges& changes) {
  const std::string line = OneLine(utf8);
  std::string codes(line.size(), '\0');
  const platform::Cp437Prefix done = platform::FileUtf8ToCp437(line, codes.data(), codes.size());
  codes.resize(done.codes);
  changes.charactersReplaced += static_cast<uint32_t>(done.replaced);
  return codes;
}

// Puts a code-page text into a field, cut to what it holds (counted).
void PutText(int field, std::string text, CardRecord& card, PhotoCardChanges& changes) {
  if (text.size() > FieldCapacity(field)) {
    text.resize(FieldCapacity(field));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    ++changes.textsCut;
  }
  PutFieldText(field, text, card);
}

// The part of a text that fits width characters, broken after a whole word
// where one fits; the rest, without its leading blank, goes into rest.
std::string FirstLine(const std::string& text, size_t width, std::string& rest) {
  if (text.size() <= width) {
    rest.clear();
    return text;
  }
  size_t cut = text.rfind(' ', width);
  if (cut == std::string::npos || cut == 0) cut = width;
  std::string first = text.substr(0, cut);
  while (!first.empty() && first.back() == ' ') first.pop_back();
  size_t next = cut;
  while (next < text.size() && text[next] == ' ') ++next;
  rest = text.substr(next);
  return first;
}

// Keywords joined by ", ", as many whole ones as the field holds.
void PutKeywords(const std::vector<std::string>& keywords, CardRecord& card, PhotoCardChanges& changes) {
  std::string joined;
  bool leftOut = false;
  for (const std::string& word : keywords) {
    const std::string codes = InCodePage(word, changes);
    if (codes.empty()) continue;
    std::string longer = joined;
    if (!longer.empty()) longer += ", ";
    longer += codes;
    if (longer.size() > FieldCapacity(photofield::Subject)) {
      leftOut = true;
      if (joined.empty()) joined = longer;  // a first keyword too long alone is cut
      continue;
    }
    joined = longer;
  }
  if (leftOut && joined.size() <= FieldCapacity(photofield::Subject)) ++changes.textsCut;
  PutText(photofield::Subject, joined, card, changes);
}

std::string Joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& p : parts)
    if (!p.empty()) text += (text.empty() ? "" : ", ") + p;
  return text;
}

// The words of a name, split at blanks.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

}  // namespace

void PhotoCardChanges::Add(const PhotoCardChanges& more) {
  textsCut += more.textsCut;
  charactersReplaced += more.charactersReplaced;
  datesLeftOut += more.datesLeftOut;
}

std::string CameraName(const std::string& make, const std::string& model) {
  static const std::set<std::string> companyWords = {
      "corporation", "corp.",   "corp",      "co.",      "co.,",       "co",     "ltd.", "ltd",
      "co.,ltd.",    "co.,ltd", "co.,ltd.,", "inc.",     "inc",        "ag",     "gmbh", "imaging",
      "company",     "optical", "camera",    "electric", "industrial", "limited"};
  std::vector<std::string> makeWords = WordsOf(OneLine(make));
  while (makeWords.size() > 1 && companyWords.count(FoldedName(makeWords.back()))) makeWords.pop_back();
  std::string maker;
  for (const std::string& w : makeWords) maker += (maker.empty() ? "" : " ") + w;
  std::string camera = OneLine(model);
  if (maker.empty()) return camera;
  if (camera.empty()) return maker;
  // "Canon EOS R5" names its maker already; so does "NIKON D850" for "NIKON CORPORATION".
  const std::string first = FoldedName(makeWords.front());
  if (FoldedName(camera).rfind(first, 0) == 0) return camera;
  return maker + " " + camera;
}

void MakePhotoCard(const PhotoFacts& facts, const std::string& name, const std::string& link, JulianDay today,
                   CardRecord& card, PhotoCardChanges& changes) {
  card = CardRecord{};
  SetCardStamp(card, today);
  PutText(photofield::Title, InCodePage(facts.title.empty() ? name : facts.title, changes), card, changes);
  PutKeywords(facts.keywords, card, changes);

  std::string rest;
  const std::string caption = InCodePage(facts.caption, changes);
  PutText(photofield::Description, FirstLine(caption, FieldCapacity(photofield::Description), rest), card, changes);
  if (!rest.empty()) {
    std::string left;
    const std::string second = FirstLine(rest, FieldCapacity(photofield::Description2), left);
    PutFieldText(photofield::Description2, second, card);
    if (!left.empty()) ++changes.textsCut;
  }

  PutFieldText(photofield::CatNeg, link.substr(0, FieldCapacity(photofield::CatNeg)), card);

  if (!facts.taken.empty()) {
    JulianDay day = 0;
    std::string reason;
    if (ReadDateText(facts.taken, day, reason))
      PutFieldWord(photofield::Date, day, card);
    else
      ++changes.datesLeftOut;
  }

  PutText(photofield::Equipment, InCodePage(Joined({CameraName(facts.make, facts.model), facts.lens}), changes), card,
          changes);
  PutText(photofield::FilmProc,
          InCodePage(Joined({facts.film, facts.iso.empty() ? "" : "ISO " + facts.iso, facts.developer}), changes), card,
          changes);
}
