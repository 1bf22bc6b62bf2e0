#include "card_generator.h"

#include <cstdio>
#include <vector>

#include "card_format.h"

namespace cards {

// Entries must stay in field-number order, because the table is created from them while rows are
// inserted by position. The extern declaration in the header gives this const array external
// linkage.
const char* const SqlColumn[12] = {"",      "title",    "subject", "description", "desc2",    "catneg",
                                   "value", "subtopic", "date",    "equipment",   "filmproc", "printing"};

namespace {

// A small generator of its own, so that the cards do not depend on how a
// standard library maps random numbers to ranges.
struct Random {
  uint64_t state;
  uint64_t Next() {
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // n must not be zero. One draw is used up whatever n is, so even Percent(0) advances the state.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  bool Percent(int p) { return Below(100) < static_cast<uint32_t>(p); }
};

const char* const Syllables[] = {"ba", "be",  "bro", "ca",  "cor", "da",  "del", "e",   "fa",  "fen", "ga",  "gri",
                                 "ha", "hil", "i",   "ja",  "ka",  "kel", "la",  "lin", "ma",  "mor", "na",  "nor",
                                 "o",  "pa",  "per", "qui", "ra",  "ren", "sa",  "sel", "sun", "ta",  "tor", "u",
                                 "va", "ver", "wa",  "wen", "xi",  "ya",  "za",  "zel", "st",  "th",  "ch",  "sh"};
// Accented letters of code page 437: é è ü ö ä ñ ç å É Ö.
const uint8_t Accented[] = {0x82, 0x8A, 0x81, 0x94, 0x84, 0xA4, 0x87, 0x86, 0x90, 0x99};

std::string Word(Random& rng) {
  std::string w;
  const uint32_t parts = 1 + rng.Below(4);
  for (uint32_t i = 0; i < parts; ++i) w += Syllables[rng.Below(sizeof Syllables / sizeof *Syllables)];
  const uint32_t style = rng.Below(10);
  if (style < 3) {
    w[0] = static_cast<char>(w[0] - 'a' + 'A');
  } else if (style == 3) {
    for (char& c : w) c = static_cast<char>(c - 'a' + 'A');
  } else if (style == 4) {
    for (char& c : w)
      if (rng.Below(3) == 0) c = static_cast<char>(c - 'a' + 'A');
  }
  // Comes after the case changes, whose arithmetic holds only for a to z. Since C++17 the right
  // side of an assignment is evaluated first, so the letter is drawn before its position.
  if (rng.Below(200) == 0) w[rng.Below(static_cast<uint32_t>(w.size()))] = static_cast<char>(Accented[rng.Below(10)]);
  if (rng.Below(12) == 0) w += rng.Below(2) ? "," : ".";
  if (rng.Below(25) == 0) w = std::to_string(rng.Below(2000)) + w;
  return w;
}

// Words up to a length drawn between 1 and the field's capacity.
std::string Text(Random& rng, size_t capacity) {
  const size_t target = 1 + rng.Below(static_cast<uint32_t>(capacity));
  std::string t;
  // The target only ends the loop: the last word may pass it, but not the capacity. A word that
  // does not fit still uses up a try; Word can give 17 characters (four syllables of three, a
  // mark, four digits), more than the 14 that field 5 holds.
  for (int tries = 0; tries < 8 && t.size() < target; ++tries) {
    const std::string w = Word(rng);
    const size_t grown = t.size() + (t.empty() ? 0 : 1) + w.size();
    if (grown > capacity) continue;
    if (!t.empty()) t += ' ';
    t += w;
  }
  if (t.empty()) t = std::string(1, 'a' + static_cast<char>(rng.Below(26)));
  return t;
}

// How often each text field is empty, by field number.
constexpr int EmptyPercent[12] = {0, 2, 8, 15, 45, 20, 0, 25, 0, 30, 35, 35};

void PutText(uint8_t* card, int field, const std::string& text) {
  uint8_t* p = card + FieldOffset[field];
  p[0] = static_cast<uint8_t>(text.size());
  std::memcpy(p + 1, text.data(), text.size());
}

uint16_t RandomStamp(Random& rng) {
  return static_cast<uint16_t>(DayOf(1, 1, 1980) + rng.Below(DayOf(31, 12, 2024) - DayOf(1, 1, 1980) + 1));
}

// Cents spread over six decades, from 0.01 to 99,999.99; none for one card in ten.
void PutRandomValue(Random& rng, uint8_t* card) {
  if (rng.Below(10) == 0) return;
  const uint32_t decade = rng.Below(7);
  uint32_t top = 1;
  for (uint32_t i = 0; i < decade; ++i) top *= 10;
  const uint32_t cents = 1 + rng.Below(top * 10 - 1 < 9999999 ? top * 10 - 1 : 9999999);
  PutReal(card + FieldOffset[ValueField], cents / 100.0);
}

// A card of random words; false when it was left blank.
bool MakeCard(Random& rng, const CollectionOptions& o, uint8_t* card) {
  std::memset(card, 0, RecordSize);
  PutWord(card + StampOffset, RandomStamp(rng));
  const bool flagged = rng.Percent(o.flaggedPercent);
  if (flagged) PutWord(card + FlagsOffset, 1);
  if (rng.Percent(o.blankPercent)) return false;
  for (int f = 1; f <= FieldCount; ++f) {
    if (f == ValueField) {
      PutRandomValue(rng, card);
    } else if (f == DateField) {
      if (rng.Below(10) == 0) continue;
      PutWord(card + FieldOffset[f], static_cast<uint16_t>(1 + rng.Below(65535)));
    } else {
      if (rng.Percent(EmptyPercent[f])) continue;
      PutText(card, f, Text(rng, FieldSize[f] - 1u));
    }
  }
  return true;
}

// The fields a roll's frames share.
struct Roll {
  uint32_t number = 0;
  std::string leading[5];  // Title, Subject, Description, Desc [2] by field number (entry 0 unused)
  std::string equipment, film;
  uint16_t day = 0, stamp = 0;
};

Roll NewRoll(Random& rng, uint32_t number) {
  Roll roll;
  roll.number = number;
  for (int f = 1; f <= 4; ++f)
    if (!rng.Percent(EmptyPercent[f])) roll.leading[f] = Text(rng, FieldSize[f] - 1u);
  roll.equipment = Text(rng, FieldSize[9] - 1u);
  if (!rng.Percent(EmptyPercent[10])) roll.film = Text(rng, FieldSize[10] - 1u);
  roll.day = static_cast<uint16_t>(1 + rng.Below(65535));
  roll.stamp = RandomStamp(rng);
  return roll;
}

// The text as a frame's card holds it: as written (six frames in ten), in
// capitals, in small letters, or each word with a capital initial.
std::string InCase(const std::string& text, uint32_t style) {
  std::string t = text;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < t.size(); ++i) {
    if (style == 6 || style == 7)
      t[i] = upper(t[i]);
    else if (style == 8)
      t[i] = lower(t[i]);
    else if (style == 9)
      t[i] = i == 0 || t[i - 1] == ' ' ? upper(t[i]) : lower(t[i]);
  }
  return t;
}

// Frame n % 36 of roll n / 36 + 1; false when it was left blank.
bool MakeFrame(Random& rng, const CollectionOptions& o, uint32_t n, Roll& roll, uint8_t* card) {
  if (n % FramesPerRoll == 0) roll = NewRoll(rng, n / FramesPerRoll + 1);
  std::memset(card, 0, RecordSize);
  PutWord(card + StampOffset, roll.stamp);
  if (rng.Percent(o.flaggedPercent)) PutWord(card + FlagsOffset, 1);
  if (rng.Percent(o.blankPercent)) return false;
  for (int f = 1; f <= 4; ++f) PutText(card, f, InCase(roll.leading[f], rng.Below(10)));
  char number[16];
  std::snprintf(number, sizeof number, "N%04u/%02u", roll.number % 10000, n % FramesPerRoll + 1);
  PutText(card, 5, number);
  PutRandomValue(rng, card);
  if (!rng.Percent(EmptyPercent[7])) PutText(card, 7, Text(rng, FieldSize[7] - 1u));
  PutWord(card + FieldOffset[DateField], roll.day);
  PutText(card, 9, roll.equipment);
  PutText(card, 10, roll.film);
  if (!rng.Percent(EmptyPercent[11])) PutText(card, 11, Text(rng, FieldSize[11] - 1u));
  return true;
}

// Words filling the whole capacity: cut at it, never ending in a blank.
std::string FullText(Random& rng, size_t capacity) {
  std::string t;
  while (t.size() < capacity) {
    if (!t.empty()) t += ' ';
    t += Word(rng);
  }
  t.resize(capacity);
  if (t.back() == ' ') t.back() = 'x';
  return t;
}

void PutSqlText(std::string& out, const uint8_t* text, size_t length, const std::array<std::string, 128>& utf8) {
  out += '\'';
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c >= 128)
      out += utf8[c - 128];
    else if (c == '\'')
      out += "''";
    else
      out += static_cast<char>(c);
  }
  out += '\'';
}

}  // namespace

uint16_t MiddleStampDay() { return DayOf(30, 6, 2002); }

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Rolls: return "rolls";
    case Shape::Shared: return "shared";
    default: return "words";
  }
}

const char* ShapeDescription(Shape shape) {
  switch (shape) {
    case Shape::Rolls: return "rolls of 36 frames sharing Title to Desc [2], in cases of their own";
    case Shape::Shared: return "every card the same Title to Desc [2], at full length";
    default: return "random words in every field";
  }
}

bool ShapeNamed(const std::string& name, Shape& shape) {
  for (const Shape s : Shapes) {
    if (name == ShapeName(s)) {
      shape = s;
      return true;
    }
  }
  return false;
}

bool WriteCollection(const CollectionOptions& options, const std::string& cardPath, const std::string& sqlPath) {
  FILE* cardsOut = std::fopen(cardPath.c_str(), "wb");
  if (!cardsOut) return false;
  FILE* sqlOut = sqlPath.empty() ? nullptr : std::fopen(sqlPath.c_str(), "w");
  if (!sqlPath.empty() && !sqlOut) {
    std::fclose(cardsOut);
    return false;
  }
  const auto utf8 = HighCodesInUtf8();
  Random rng{options.seed};
  std::string sql;
  if (sqlOut) {
    sql = "PRAGMA journal_mode=DELETE;\nCREATE TABLE cards (id INTEGER PRIMARY KEY";
    for (int f = 1; f <= FieldCount; ++f)
      sql += std::string(", ") + SqlColumn[f] + (f == ValueField ? " REAL" : f == DateField ? " INTEGER" : " TEXT");
    sql += ", flags INTEGER, stamp INTEGER);\nBEGIN;\n";
  }
  // What the cards of a roll, or of the whole collection, share.
  Roll roll;
  std::string shared[5];
  if (options.shape == Shape::Shared)
    for (int f = 1; f <= 4; ++f) shared[f] = FullText(rng, FieldSize[f] - 1u);
  bool ok = true;
  uint8_t card[RecordSize];
  for (uint32_t n = 0; n < options.count; ++n) {
    switch (options.shape) {
      case Shape::Words: MakeCard(rng, options, card); break;
      case Shape::Rolls: MakeFrame(rng, options, n, roll, card); break;
      case Shape::Shared:
        if (MakeCard(rng, options, card))
          for (int f = 1; f <= 4; ++f) PutText(card, f, shared[f]);
        break;
    }
    ok = ok && std::fwrite(card, RecordSize, 1, cardsOut) == 1;
    if (!sqlOut) continue;
    sql += "INSERT INTO cards VALUES (" + std::to_string(n);
    for (int f = 1; f <= FieldCount; ++f) {
      sql += ", ";
      if (f == ValueField) {
        char v[40];
        std::snprintf(v, sizeof v, "%.2f", RealValue(card + FieldOffset[f]));
        sql += v;
      } else if (f == DateField) {
        sql += std::to_string(Word(card + FieldOffset[f]));
      } else {
        size_t length = 0;
        const uint8_t* text = TextOf(card, f, length);
        PutSqlText(sql, text, length, utf8);
      }
    }
    sql += ", " + std::to_string(Word(card + FlagsOffset)) + ", " + std::to_string(Word(card + StampOffset)) + ");\n";
    if (sql.size() > (1u << 20)) {
      ok = ok && std::fwrite(sql.data(), 1, sql.size(), sqlOut) == sql.size();
      sql.clear();
    }
  }
  if (sqlOut) {
    sql += "COMMIT;\n";
    ok = ok && std::fwrite(sql.data(), 1, sql.size(), sqlOut) == sql.size();
    ok = std::fclose(sqlOut) == 0 && ok;
  }
  ok = std::fclose(cardsOut) == 0 && ok;
  return ok;
}

}  // namespace cards
