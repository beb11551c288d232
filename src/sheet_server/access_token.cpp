/*
 * Makes a random token in hex, finds a named cookie's value in a header, and compares a given
 * value with a token, with no state shared between calls.
 */
#include "sheet_server/access_token.hpp"

#include <openssl/crypto.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace foucault {

Result<std::string> NewAccessToken() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so `got` keeps the
    // place and the loop asks for the rest.
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error(std::string("no random numbers from the system: ") + std::strerror(errno));
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) {
    // High half first: 0x3f becomes "3f".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// An empty token matches nothing, so the "" that CookieValue gives for a missing cookie never
// passes.
bool SameToken(std::string_view given, std::string_view token) {
  // The length is no secret: every token has 32 digits.
  if (given.size() != token.size() || token.empty()) return false;
  return CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    std::string_view pair = header.substr(0, end);
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t')) pair.remove_prefix(1);
    while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t')) pair.remove_suffix(1);
    const std::size_t equals = pair.find('=');
    // Only the first '=' splits, so "a=b=c" gives "b=c"; the first cookie of that name wins.
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
  }
  return "";
}

}  // namespace foucault
