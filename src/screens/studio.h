// What the build says about the studio behind the game: the maker's name and web address on the
// title's notice, the first year of that notice, and the publisher whose games the store link
// lists. Each is a setting of the build (CMake cache variables, README).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::studio {

std::string_view MakerName();
std::string_view MakerWebAddress();
int32_t FirstYear();
std::string_view PublisherName();

// "market://search?q=pub:" and the publisher name, as it stands: the name is not escaped, so
// its space stays a space.
std::string StoreLink();

// "© " and the first year, "-" and `current_year` when the two differ, a space and the maker's
// name; then a line break and the web address.
std::string NoticeLine(int32_t current_year);

}  // namespace game::studio
