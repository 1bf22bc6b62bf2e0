// The file browser's one entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t PickOk = 0;
constexpr int16_t PickCancelled = 1;
constexpr int16_t PickNoMemory = 2;
constexpr int16_t PickNothingEntered = 3;
constexpr int16_t PickChoice = 4;
constexpr int16_t PickNoDirectory = 99;

// What the name prompt says while nothing is listed, for a caller that
// wants its own words: the title on its top line and a note on its bottom
// line. Empty: the browser's own title and no note.
struct EmptyListPrompt {
  std::string Title;
  std::string Note;
};

// A line the caller lists above the files of every directory shown, picked
// as a file is: the browse then ends with the status PickChoice and the
// line's Text as its result. Text fills the detail view's line (51 columns),
// Short the name view's (12); either is cut to fit. With such lines the list
// is never empty, so the name prompt comes only when a name is typed.
struct PickerChoice {
  std::string Text;
  std::string Short;
};

void FilePickerStartUp();
// A name typed without an extension comes back with the mask's extension
// when the mask is "*.EXT" (support/file_utils.h, WithDefaultExtension).
std::string FilePicker(const std::string& mask, int16_t& status, const EmptyListPrompt& emptyPrompt = {},
                       const std::vector<PickerChoice>& choices = {});
