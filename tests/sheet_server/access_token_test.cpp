/*
 * Checks the pieces that decide who may open the sheet and where it is served: the random token,
 * the comparison that lets a request in, the lookup of the cookie that carries the token, and the
 * choice of a network interface, where list order breaks ties.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sheet_server/access_token.hpp"
#include "sheet_server/lan_address.hpp"

namespace foucault {
namespace {

// 32 hex digits at 4 bits each make the 128 bits. With that many, a repeat among 64 draws is
// practically impossible, so a set smaller than 64 means the tokens are not random.
TEST(AccessToken, Is128RandomBitsInHex) {
  std::set<std::string> tokens;
  for (int i = 0; i < 64; ++i) {
    const Result<std::string> token = NewAccessToken();
    ASSERT_TRUE(token.ok());
    ASSERT_EQ(token->size(), 32u);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
    tokens.insert(*token);
  }
  EXPECT_EQ(tokens.size(), 64u);
}

TEST(AccessToken, OnlyTheWholeTokenIsTheSame) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(SameToken(token, token));
  // In turn: nothing, a matching first half, one digit too many, the last digit in upper case, the
  // first digit changed, and the right length filled with NUL bytes.
  for (const std::string& other :
       {std::string(), std::string("0123456789abcdef"), token + "0", std::string("0123456789abcdef0123456789abcdeF"),
        std::string("1123456789abcdef0123456789abcdef"), std::string(32, '\0')}) {
    EXPECT_FALSE(SameToken(other, token)) << other;
  }
  EXPECT_FALSE(SameToken("", "")) << "no token lets nobody in";
}

TEST(AccessToken, TheCookieIsFoundAmongOthers) {
  struct Case {
    const char* header;
    const char* value;
  };
  for (const Case& c : {Case{"foucault_sheet_8000=abc", "abc"}, Case{"a=1; foucault_sheet_8000=abc; b=2", "abc"},
                        Case{"a=1;foucault_sheet_8000=abc", "abc"}, Case{" foucault_sheet_8000=abc ", "abc"},
                        Case{"foucault_sheet_8001=abc", ""}, Case{"xfoucault_sheet_8000=abc", ""},
                        Case{"foucault_sheet_8000", ""}, Case{"", ""}, Case{"foucault_sheet_8000=", ""}}) {
    EXPECT_EQ(CookieValue(c.header, "foucault_sheet_8000"), c.value) << c.header;
  }
}

TEST(LanAddress, TheFirstInterfaceUpThatIsNotTheLoopback) {
  const NetworkInterface lo{"lo", "127.0.0.1", true, true};
  const NetworkInterface down{"eth0", "192.168.1.20", false, false};
  const NetworkInterface wifi{"wlan0", "192.168.1.21", true, false};
  const NetworkInterface other{"eth1", "10.0.0.5", true, false};
  const NetworkInterface loopback_named{"dummy0", "127.0.0.2", true, false};
  EXPECT_EQ(FirstLanInterface({lo, down, wifi, other})->name, "wlan0");
  EXPECT_EQ(FirstLanInterface({other, wifi})->name, "eth1");
  EXPECT_EQ(FirstLanInterface({lo, loopback_named, other})->name, "eth1");
  EXPECT_FALSE(FirstLanInterface({lo, down, loopback_named}).has_value());
  EXPECT_FALSE(FirstLanInterface({}).has_value());
}

}  // namespace
}  // namespace foucault
