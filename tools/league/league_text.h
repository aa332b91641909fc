// The league as readable text (data/league.txt) and back.
//
// The text has two sections, "[offence]" and "[defence]", each a header row and thirty club
// rows. The header names the columns: record league name, then the 18 rating items by name.
// A row holds the record number, the league number, the 3-character name and 18 numbers;
// fields are separated by blanks, "#" starts a comment, blank lines are ignored. A name with
// a blank in it is written in double quotes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "setup/team_data.h"

namespace league {

using League = setup::League;

// The most a league text may hold (the league is some 20 KB): a larger file is no league.
inline constexpr std::size_t kMaxLeagueText = std::size_t{1} << 20;

// Parses the text. On a fault returns false with *error "<source> line L, column C (<column>):
// what is wrong, value" (C counts characters from 1).
bool ParseLeague(std::string_view text, const std::string& source, League* league, std::string* error);

// The text of a league, the given comment lines first (each written after "# ").
std::string FormatLeague(const League& league, std::string_view comments);

// The bytes of TMDO.DAT / TMDD.DAT: thirty 128-byte records in record order.
std::string FileBytes(const std::array<setup::TeamRecordData, setup::kClubs>& records);

}  // namespace league
