#pragma once
// The user's browser, opened on the sheet's address.
#include <functional>
#include <string>

#include "base/result.hpp"

namespace foucault {

// Starts xdg-open on `url`, as a program of its own with its arguments as
// separate words (no shell), its output out of the terminal; refused when
// it cannot be started. `failed` hears, from another thread, the one line
// to say when xdg-open ends without opening a browser.
Status OpenInBrowser(const std::string& url, std::function<void(const std::string& line)> failed);

}  // namespace foucault
