// The card of a photograph, made from what its file says: Date from the day
// it was taken, Equipment from the camera and lens, Film/Proc from the film,
// the sensitivity and the developer, Title from its title (else its name),
// Description and Desc [2] from its caption, Subject from its keywords,
// Cat/Neg # the link to the file, and the stamp today. Texts go into code
// page 437; what a field cannot hold, or the code page lacks, is counted.
#pragma once
#include <cstdint>
#include <string>

#include "core/card_record.h"
#include "photos/photo_facts.h"

// Card field numbers the photographs fill in.
namespace photofield {
constexpr int Title = 1, Subject = 2, Description = 3, Description2 = 4, CatNeg = 5, Date = 8, Equipment = 9,
              FilmProc = 10;
}

// What the cards made had to lose to fit.
struct PhotoCardChanges {
  uint32_t textsCut = 0;            // texts longer than their field, cut
  uint32_t charactersReplaced = 0;  // characters code page 437 lacks, now "?"
  uint32_t datesLeftOut = 0;        // days a card's Date cannot hold (before 1900, after 2079)
  void Add(const PhotoCardChanges& more);
};

// The card of a photograph. name is the file's name without its extension
// (UTF-8), the title of a photograph that has none; link is its Cat/Neg #,
// in code page 437. Reads no clock and no program state.
void MakePhotoCard(const PhotoFacts& facts, const std::string& name, const std::string& link, JulianDay today,
                   CardRecord& card, PhotoCardChanges& changes);

// The camera as Equipment names it: the maker and the model, the maker left
// out where the model already names it, and the maker's company words
// ("CORPORATION", "Co., Ltd.") dropped ("NIKON CORPORATION" and "NIKON D850"
// make "NIKON D850").
std::string CameraName(const std::string& make, const std::string& model);
