// The help texts of the places a key is read in (prompts, questions, lists,
// messages), one table: the key readers name their place by HelpPlace and
// show its page on F1 (screen/key_help.h). The menu, Edit and the file
// browser keep their help beside their own key tables.
#pragma once
#include <span>
#include <string>

#include "screen/help_window.h"

enum class HelpPlace {
  // What a reader shows when its caller names no place of its own.
  Message,       // a message that waits for any key
  Retry,         // a message that ends "R to retry, Esc to give up"
  Question,      // a question that ends "(Y/N)"
  InputBox,      // the framed input box
  TextPrompt,    // a prompt for a text
  NumberPrompt,  // a prompt for a number
  YesNoPrompt,   // a prompt for Y or N
  List,          // a pick list
  NumberError,   // the pop-up of a number that is wrong or out of range
  RefusedValue,  // the pop-up of a field's value that cannot be kept
  // The places of the commands.
  EraseAllQuestion,
  Sure,
  FlagThisCard,
  Range,
  Jump,
  LocatePopup,
  FieldList,
  SearchString,
  CaseQuestion,
  AskQuestion,
  ClearQuestion,
  OlderDate,
  YoungerDate,
  SearchKey,
  PatternError,  // the pop-up of a search pattern that does not compile
  PrinterWait,
  SetFieldList,
  SetFieldQuestion,
  CountFieldList,
  UnflagOthersQuestion,
  ReplaceQuestion,
  TypedName,
  NoFilesName,
  DirectoryPrompt,
  PhotoFolder,
  PhotoImportWait,
  KeepSortQuestion,
  KeepSortName,
  ReplaceSortFile,
};

// One row of the table: what the keys do at the place, and whether the keys
// of a text box (Left, Right, Home, End, Backspace, Del, Ins, Alt-D) follow
// them. The page shown is made of these, in one column, with F1 named last.
struct PlaceHelp {
  HelpPlace Place;
  std::string Title;  // the place's own words, as it shows them
  HelpColumn Keys;
  bool TextBox = false;
  std::string Note;
};

// Every row, in the order of HelpPlace.
std::span<const PlaceHelp> PlaceHelps();
// The page F1 shows at the place; it lives as long as the program.
const HelpPage& HelpOf(HelpPlace place);
