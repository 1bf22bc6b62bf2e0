#include "screen/help_texts.h"

#include <vector>

namespace {

// The keys of the one-line box of a prompt, under the place's own.
const HelpColumn TextBoxKeys = {
    {"Left, Right", "move in the text"},
    {"Home, End", "to its start, its end"},
    {"Backspace", "delete before the cursor"},
    {"Del", "delete at the cursor"},
    {"Ins", "insert, or type over"},
    {"Alt-D", "empty the box"},
};

const HelpLine F1Line = {"F1", "this help"};

constexpr const char* FirstKeyReplaces = "The first character typed replaces what is offered.";
constexpr const char* CardDayNote = "A card's day is the day it was made (the status line's date), not its Date.";

const PlaceHelp Rows[] = {
    {.Place = HelpPlace::Message,
     .Title = "Keys of a message",
     .Keys = {{"any key", "take the message away and go on"}}},
    {.Place = HelpPlace::Retry,
     .Title = "Keys of a message with R to retry",
     .Keys = {{"R", "try again"}, {"Esc", "give up, as the message says"}},
     .Note = "Other keys do nothing."},
    {.Place = HelpPlace::Question,
     .Title = "Keys of a question",
     .Keys = {{"Y", "yes"}, {"N", "no"}, {"Esc", "no, and the command goes no further"}},
     .Note = "Other keys do nothing."},
    {.Place = HelpPlace::InputBox,
     .Title = "Keys of an input box",
     .Keys = {{"letters", "type the text where the cursor is"},
              {"Left, Right", "move in the text"},
              {"Backspace", "delete before the cursor"},
              {"Del", "delete at the cursor"},
              {"Enter, Esc", "take the text"}}},
    {.Place = HelpPlace::TextPrompt,
     .Title = "Keys of a prompt",
     .Keys = {{"letters", "type the text"}, {"Enter", "take it"}, {"Esc", "leave it as it was"}},
     .TextBox = true},
    {.Place = HelpPlace::NumberPrompt,
     .Title = "Keys of a number prompt",
     .Keys = {{"digits", "type the number"},
              {"Enter", "take it (empty: keep the one offered)"},
              {"Esc", "keep the number offered"}},
     .TextBox = true},
    {.Place = HelpPlace::YesNoPrompt,
     .Title = "Keys of a Y/N prompt",
     .Keys = {{"Y", "yes"}, {"N", "no"}, {"Enter", "the answer shown"}, {"Esc", "no answer: nothing is done"}}},
    {.Place = HelpPlace::List,
     .Title = "Keys of a list",
     .Keys = {{"Up, Down", "move the highlight"}, {"Enter", "choose the line"}, {"Esc", "choose none"}}},
    {.Place = HelpPlace::NumberError,
     .Title = "A number that cannot be taken",
     .Keys = {{"any key", "back to the number, to correct it"}, {"Esc", "back to the number offered"}}},
    {.Place = HelpPlace::RefusedValue,
     .Title = "A value that cannot be kept",
     .Keys = {{"any key", "back to the field, to correct it"}, {"Esc", "back to what the field last held"}}},
    {.Place = HelpPlace::EraseAllQuestion,
     .Title = "Erase all entries!  Are you sure? (Y/N)",
     .Keys = {{"Y", "empty every field of the card"}, {"any other key", "keep them as they are"}}},
    {.Place = HelpPlace::Sure,
     .Title = "Are You Sure?",
     .Keys = {{"Y", "go ahead"}, {"N", "do nothing"}, {"Enter", "the answer shown, Y at first"},
              {"Esc", "do nothing"}}},
    {.Place = HelpPlace::FlagThisCard,
     .Title = "Are You Sure? (flagging the card shown)",
     .Keys = {{"Y", "flag the card shown"}, {"N", "leave it unflagged"}, {"Enter", "the answer shown, Y at first"},
              {"Esc", "leave it unflagged"}},
     .Note = "The search goes on with the next card that holds the text."},
    {.Place = HelpPlace::Range,
     .Title = "A range of cards (From, To)",
     .Keys = {{"digits", "the first card's number, then the last's"},
              {"Enter", "take it (empty: the one offered)"},
              {"Esc", "give the command up"}},
     .TextBox = true,
     .Note = FirstKeyReplaces},
    {.Place = HelpPlace::Jump,
     .Title = "Jump to Which Record",
     .Keys = {{"digits", "a card's number, 0 to 65,534"},
              {"Enter", "go to that card (empty: stay)"},
              {"Esc", "stay on this card"}},
     .TextBox = true,
     .Note = "Past the last card an empty card shows, kept once typed into."},
    {.Place = HelpPlace::LocatePopup,
     .Title = "Locate",
     .Keys = {{"Up, Down", "Search, Find Blank or Next"}, {"Enter", "run it"}, {"Esc", "back to the card"}}},
    {.Place = HelpPlace::FieldList,
     .Title = "Search in Which Field",
     .Keys = {{"Up, Down", "move to a field"}, {"Enter", "search in that field"}, {"Esc", "give the search up"}}},
    {.Place = HelpPlace::SearchString,
     .Title = "Search for What String",
     .Keys = {{"letters", "the text to look for in the field"},
              {"Left, Right", "move in the text"},
              {"Backspace", "delete before the cursor"},
              {"Del", "delete at the cursor"},
              {"Enter, Esc", "take the text, then three questions"}}},
    {.Place = HelpPlace::CaseQuestion,
     .Title = "Case Sensitive (Y/N)",
     .Keys = {{"Y", "capitals and small letters must match"},
              {"N", "any case matches: sun finds Sun"},
              {"Esc", "give the search up"}}},
    {.Place = HelpPlace::AskQuestion,
     .Title = "Ask before flagging? (Y/N)",
     .Keys = {{"Y", "show each card found and ask"}, {"N", "flag every card found"}, {"Esc", "give the search up"}}},
    {.Place = HelpPlace::ClearQuestion,
     .Title = "Clear Flags before searching? (Y/N)",
     .Keys = {{"Y", "unflag every card first"}, {"N", "keep the flags the cards have"},
              {"Esc", "give the search up"}}},
    {.Place = HelpPlace::OlderDate,
     .Title = "Flag older than what date?",
     .Keys = {{"digits", "a date, MM/DD/YYYY"}, {"Enter", "flag the cards made on or before it"},
              {"Esc", "flag nothing"}},
     .TextBox = true,
     .Note = CardDayNote},
    {.Place = HelpPlace::YoungerDate,
     .Title = "Flag younger than what date?",
     .Keys = {{"digits", "a date, MM/DD/YYYY"}, {"Enter", "flag the cards made on or after it"},
              {"Esc", "flag nothing"}},
     .TextBox = true,
     .Note = CardDayNote},
    {.Place = HelpPlace::SearchKey,
     .Title = "Search Key:",
     .Keys = {{"letters", "the text to find, in any case"},
              {"Enter", "go to the first card that holds it"},
              {"Esc", "give the search up"}},
     .TextBox = true,
     .Note = "Locate Next then finds the next card that holds it."},
    {.Place = HelpPlace::PrinterWait,
     .Title = "Waiting for the printer",
     .Keys = {{"Esc", "give the printing up"}},
     .Note = "Printing goes on once the printer is ready."},
    {.Place = HelpPlace::ReplaceQuestion,
     .Title = "Replace it? (Y/N)",
     .Keys = {{"Y", "replace the file, keeping the one replaced as NAME~"},
              {"N, Esc", "leave it as it is: nothing is exported"}}},
    {.Place = HelpPlace::TypedName,
     .Title = "Enter filename (or Esc)",
     .Keys = {{"letters", "a file's name, or a pattern such as *.csv"},
              {"Enter", "pick the file, or list what the pattern matches"},
              {"Esc", "back to the list"}},
     .TextBox = true,
     .Note = "A name without a directory is one in the directory listed."},
    {.Place = HelpPlace::NoFilesName,
     .Title = "No files listed - enter a name",
     .Keys = {{"letters", "the name of a new file, or a pattern"},
              {"Enter", "take the name (alone: no name)"},
              {"Esc", "browse the directories listed, if any"}},
     .TextBox = true,
     .Note = "No name: at start-up DATA.VQD, in Sort the order in use."},
    {.Place = HelpPlace::DirectoryPrompt,
     .Title = "Directory of Files",
     .Keys = {{"letters", "a directory, and a pattern if you like"},
              {"Enter", "list it"},
              {"Esc", "back to the list as it was"}},
     .TextBox = true,
     .Note = FirstKeyReplaces},
    {.Place = HelpPlace::PhotoFolder,
     .Title = "Make cards from the photographs in the folder",
     .Keys = {{"letters", "a folder (and the folders below it)"},
              {"Enter", "make a card of each photograph without one"},
              {"Esc", "make none"}},
     .TextBox = true,
     .Note = FirstKeyReplaces},
    {.Place = HelpPlace::PhotoImportWait,
     .Title = "Making cards from photographs",
     .Keys = {{"Esc", "stop, the cards staying as they are"}},
     .Note = "Other keys typed meanwhile are dropped."},
};

HelpPage PageOf(const PlaceHelp& row) {
  HelpPage page{row.Title, {row.Keys}, row.Note};
  HelpColumn& keys = page.Columns.front();
  if (row.TextBox) keys.insert(keys.end(), TextBoxKeys.begin(), TextBoxKeys.end());
  keys.push_back(F1Line);
  return page;
}

}  // namespace

std::span<const PlaceHelp> PlaceHelps() { return Rows; }

const HelpPage& HelpOf(HelpPlace place) {
  static const std::vector<HelpPage> pages = [] {
    std::vector<HelpPage> made;
    for (const PlaceHelp& row : Rows) made.push_back(PageOf(row));
    return made;
  }();
  return pages.at(static_cast<size_t>(place));
}
