#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pc/colours.hpp"
#include "pc/screen_state.hpp"

namespace foucault {
namespace {

// The standard palette's colours, levels 0..63 of red, green and blue: a
// third and two thirds of full for the plain colours, the light ones a third
// brighter, and brown's green at half of dark yellow's.
struct NamedColour {
  const char* name;
  int attribute;
  std::array<int, 3> levels;
};
void PrintTo(const NamedColour& c, std::ostream* os) { *os << c.name; }

class ColourNames : public ::testing::TestWithParam<NamedColour> {};

TEST_P(ColourNames, NameTheColourTheStandardPaletteShows) {
  const PackedColour v = DefaultPalette()[static_cast<std::size_t>(GetParam().attribute)];
  EXPECT_EQ((std::array<int, 3>{RedLevel(v), GreenLevel(v), BlueLevel(v)}), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(
    Palette, ColourNames,
    ::testing::Values(
        NamedColour{"Black", kBlack, {0, 0, 0}}, NamedColour{"Blue", kBlue, {0, 0, 42}},
        NamedColour{"Green", kGreen, {0, 42, 0}}, NamedColour{"Cyan", kCyan, {0, 42, 42}},
        NamedColour{"Red", kRed, {42, 0, 0}}, NamedColour{"Magenta", kMagenta, {42, 0, 42}},
        NamedColour{"Brown", kBrown, {42, 21, 0}}, NamedColour{"LightGrey", kLightGrey, {42, 42, 42}},
        NamedColour{"DarkGrey", kDarkGrey, {21, 21, 21}}, NamedColour{"LightBlue", kLightBlue, {21, 21, 63}},
        NamedColour{"LightGreen", kLightGreen, {21, 63, 21}}, NamedColour{"LightCyan", kLightCyan, {21, 63, 63}},
        NamedColour{"LightRed", kLightRed, {63, 21, 21}}, NamedColour{"LightMagenta", kLightMagenta, {63, 21, 63}},
        NamedColour{"Yellow", kYellow, {63, 63, 21}}, NamedColour{"White", kWhite, {63, 63, 63}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foucault
