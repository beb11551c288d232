#pragma once
// The secret that lets a browser into the sheet's server: 128 bits from the
// system's random source, written as hex into the address the server
// prints (?token=HEX) and kept by the browser in a cookie after its first
// visit. Anyone else on the computer or the network who can reach the port
// has no way to guess it, and a web site the user visits cannot read it.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace foucault {

// 32 hex digits from getrandom(2); refused only when the system has no
// random source to give.
Result<std::string> NewAccessToken();

// Whether `given` is `token`, compared in a time that does not depend on
// where they differ, so that the answer's timing tells nothing of it.
bool SameToken(std::string_view given, std::string_view token);

// The value of the cookie `name` in a Cookie header ("a=1; b=2"); empty
// when it has none.
std::string CookieValue(std::string_view header, std::string_view name);

}  // namespace foucault
