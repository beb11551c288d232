// The replay script: what a user types at the keyboard, written down as text.
// A script is read whole and checked before the program starts, so a mistake
// in it never leaves a half-written output folder behind.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "pc/font.hpp"
#include "pc/utf8.hpp"

namespace foucault {

namespace {

struct NamedKey {
  std::string_view name;
  KeyText key;
};

const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> table = [] {
    std::vector<NamedKey> t = {
        {"Enter", keys::Plain(keys::kEnter)},
        {"Esc", keys::Plain(keys::kEsc)},
        {"Backspace", keys::Plain(keys::kBackspace)},
        {"Tab", keys::Plain(keys::kTab)},
        {"Up", keys::Special(keys::kUp)},
        {"Down", keys::Special(keys::kDown)},
        {"Left", keys::Special(keys::kLeft)},
        {"Right", keys::Special(keys::kRight)},
        {"Home", keys::Special(keys::kHome)},
        {"End", keys::Special(keys::kEnd)},
        {"PgUp", keys::Special(keys::kPgUp)},
        {"PgDn", keys::Special(keys::kPgDn)},
        {"Ins", keys::Special(keys::kIns)},
        {"Del", keys::Special(keys::kDel)},
    };
    static const std::array<std::string_view, 10> f_names = {"F1", "F2", "F3", "F4", "F5",
                                                             "F6", "F7", "F8", "F9", "F10"};
    for (int i = 0; i < 10; ++i) t.push_back({f_names[i], keys::Special(static_cast<std::uint8_t>(keys::kF1 + i))});
    t.push_back({"F11", keys::Special(keys::kF11)});
    t.push_back({"F12", keys::Special(keys::kF12)});
    return t;
  }();
  return table;
}

// Longest snapshot name: NAME.png and NAME.txt must stay within the 255 bytes
// a file name may have on common file systems.
constexpr std::size_t kMaxSnapName = 240;

bool ValidSnapName(std::string_view name) {
  if (name.empty() || name.size() > kMaxSnapName) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The key a typed character gives. Control characters written into the
// script literally (a tab, an escape) are the keys that send those codes;
// everything else goes through the code page of the screen font.
int CharacterKey(char32_t code) {
  if (code >= 1 && code < 32) return static_cast<int>(code);
  if (code == 0x7F) return 0x7F;
  return UnicodeToCp437(code);
}

// Token names are read without regard to case: {enter} is {Enter}.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Every token a script may hold, for the message about one it may not.
std::string ValidTokens() {
  std::string list;
  for (const auto& k : NamedKeys()) {
    list += '{';
    list += k.name;
    list += "} ";
  }
  return list + "{wait} {snap NAME} and {{ for the key {";
}

// A token's text as shown in a message: control characters made visible so
// the reason stays on one line.
std::string Shown(std::string_view s) {
  std::string out;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 0x7F) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Result<std::vector<ScriptItem>> ParseScript(std::string_view text) {
  std::vector<ScriptItem> items;
  const auto where = [text](std::size_t at) { return ScriptPosition(text, at); };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == '{') {
      if (pos + 1 < text.size() && text[pos + 1] == '{') {
        items.push_back({ScriptItem::Kind::kKey, keys::Plain('{'), {}, pos});
        pos += 2;
        continue;
      }
      const std::size_t close = text.find_first_of("}{\n\r", pos + 1);
      if (close == std::string_view::npos || text[close] != '}') {
        return Error(where(pos) + ": unclosed token: \"{\" without \"}\" (write \"{{\" for the key \"{\")");
      }
      const std::string_view token = text.substr(pos + 1, close - pos - 1);
      if (SameName(token, "wait")) {
        items.push_back({ScriptItem::Kind::kWait, {}, {}, pos});
      } else if (SameName(token.substr(0, 4), "snap") && (token.size() == 4 || token[4] == ' ')) {
        const std::string_view name = token.size() > 4 ? token.substr(5) : std::string_view{};
        if (!ValidSnapName(name)) {
          return Error(where(pos) + ": bad snapshot name \"" + Shown(name) +
                       "\": use 1 to 240 letters, digits, \"-\" and \"_\"");
        }
        items.push_back({ScriptItem::Kind::kSnap, {}, std::string(name), pos});
      } else {
        const NamedKey* found = nullptr;
        for (const auto& k : NamedKeys())
          if (SameName(k.name, token)) found = &k;
        if (!found) {
          return Error(where(pos) + ": unknown token {" + Shown(token) + "}: the tokens are " + ValidTokens());
        }
        items.push_back({ScriptItem::Kind::kKey, found->key, {}, pos});
      }
      pos = close + 1;
      continue;
    }
    char32_t code = 0;
    const std::size_t len = DecodeUtf8(text, pos, code);
    if (len == 0) {
      return Error(where(pos) + ": the script is not valid UTF-8");
    }
    const int key = code == 0 ? -1 : CharacterKey(code);
    if (key < 0) {
      return Error(where(pos) + ": the character \"" + Shown(text.substr(pos, len)) +
                   "\" is not a key of the PC's code page");
    }
    items.push_back({ScriptItem::Kind::kKey, keys::Plain(static_cast<char>(key)), {}, pos});
    pos += len;
  }
  return items;
}

std::string ScriptPosition(std::string_view text, std::size_t offset) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ScriptKeyName(const KeyText& key) {
  for (const auto& k : NamedKeys())
    if (k.key == key) return std::string(1, '{').append(k.name).append(1, '}');
  if (key == "{") return "{{";
  std::string out;
  if (key.size() == 1) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(key[0])));
  return out.empty() ? Shown(key) : out;
}

}  // namespace foucault
