/*
 * Appends JSON to one string as the calls arrive. Every key and value first passes through
 * BeforeValue, which uses the stack of open containers and the flag left by Key to decide on the
 * comma and line break. Callers must pair each Begin with its End and follow each key with one
 * value; nothing here checks it.
 */
#include "report_output/json_writer.hpp"

#include <cstdio>

#include "report_output/figure_text.hpp"

namespace foucault {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void JsonWriter::NewLine() {
  out_ += '\n';
  // Two blanks for each container still open.
  out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  // Key has already written the separator for this pair, so its value follows on the same line.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += level.flat ? ", " : ",";
  if (!level.flat) NewLine();
  level.empty = false;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  out_ += JsonString(key);
  out_ += ": ";
  after_key_ = true;
  return *this;
}

void JsonWriter::Open(char bracket, bool flat) {
  // Must run before the push: the separator belongs to the parent container, not to the new one.
  BeforeValue();
  out_ += bracket;
  // Inside a flat container everything is flat.
  levels_.push_back({flat || (!levels_.empty() && levels_.back().flat), true});
}

void JsonWriter::Close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  // The level is already popped, so the bracket lines up with the line that opened it. An empty
  // container closes at once, as {} or [].
  if (!level.flat && !level.empty) NewLine();
  out_ += bracket;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  out_ += JsonString(text);
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

void JsonWriter::Int(long long value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Single(float value) {
  // SingleText gives no text for a number that is not finite, and JSON has no form for one, so
  // null stands in.
  const std::string text = SingleText(value);
  BeforeValue();
  out_ += text.empty() ? "null" : text;
}

void JsonWriter::Double(double value) {
  const std::string text = DoubleText(value);
  BeforeValue();
  out_ += text.empty() ? "null" : text;
}

void JsonWriter::Double(const std::optional<double>& value) {
  if (value) {
    Double(*value);
  } else {
    Null();
  }
}

void JsonWriter::Single(const std::optional<float>& value) {
  if (value) {
    Single(*value);
  } else {
    Null();
  }
}

}  // namespace foucault
