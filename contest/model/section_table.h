// The 75 sections of the contest, their eleven call-area groups and the
// worked flags. The SECTIONS NEEDED window that shows them is
// screens/section_window.h's.
//
// A section index (0-74) is the code used by the station list, the save
// file and the log. The flags live in Contest::sectionWorked; they go from false
// to true only when a contact is logged, and a restore replaces them.
#ifndef CONTEST_MODEL_SECTION_TABLE_H_
#define CONTEST_MODEL_SECTION_TABLE_H_

#include <array>
#include <string_view>

#include "contest/model/contest_state.h"

namespace bravik {

// The section abbreviations in index order (call-area order).
constexpr std::array<std::string_view, kSectionCount> kSectionNames = {
    "CT",    "EMASS", "ME",   "NH",   "RI",    "VT",  "WMASS",                       // group 1
    "ENY",   "NY-LI", "NNJ",  "SNJ",  "WNY",                                         // group 2
    "DE",    "E.PA",  "M.DC", "W.PA",                                                // group 3
    "ALA",   "GA",    "KY",   "NC",   "NFLA",  "SC",  "SFLA",  "TN",   "VA", "WI",   // group 4
    "ARKS",  "LA",    "MISS", "NM",   "N.TEX", "OK",  "S.TEX", "CZ",                 // group 5
    "E BAY", "LAX",   "ORGE", "SB",   "SCV",   "SDG", "SF",    "SJV",  "SV", "PCF",  // group 6
    "AZ",    "ID",    "MT",   "NV",   "ORGN",  "UT",  "WA",    "ALSK",
    "WY",                                                              // group 7
    "MI",    "OH",    "W VA",                                          // group 8
    "IL",    "IN",    "WSC",                                           // group 9
    "CO",    "IA",    "KS",   "MN",   "MO",    "NB",  "NDK",   "SDK",  // group 10
    "MAR",   "QB",    "ONT",  "MAN",  "SK",    "AB",  "BC",    "NWT",  // group 11
};

// The first section index of each group 1-11.
constexpr std::array<int, 11> kCallAreaGroups = {0, 7, 12, 16, 26, 34, 44, 53, 56, 59, 67};

// The group (0-10) a section index belongs to.
int sectionGroup(int section);

// Clears the worked flags (the table itself is fixed).
void initSectionTable(Contest& contest);

bool isSectionWorked(const Contest& contest, int s);
int countWorkedSections(const Contest& contest);

}  // namespace bravik

#endif  // CONTEST_MODEL_SECTION_TABLE_H_
