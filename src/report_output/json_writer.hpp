#pragma once
// A JSON text written as it goes: objects, arrays, keys and values, with
// the commas and the indentation in their places. A container opened as
// "flat" is written on one line, for the small objects of a table (a zone).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foucault {

class JsonWriter {
 public:
  void BeginObject(bool flat = false) { Open('{', flat); }
  void EndObject() { Close('}'); }
  void BeginArray(bool flat = false) { Open('[', flat); }
  void EndArray() { Close(']'); }

  // The key of the next value in an object.
  JsonWriter& Key(std::string_view key);

  void String(std::string_view text);
  void Null();
  void Int(long long value);
  // Numbers in their shortest round-trip forms; null when not finite.
  void Single(float value);
  void Double(double value);
  void Double(const std::optional<double>& value);
  void Single(const std::optional<float>& value);

  // The text written, with a line end after the outermost value.
  std::string Text() const { return out_ + "\n"; }

 private:
  struct Level {
    bool flat = false;
    bool empty = true;
  };
  void Open(char bracket, bool flat);
  void Close(char bracket);
  void BeforeValue();
  void NewLine();

  std::string out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

// The text as a JSON string, quotes included: the quote, the backslash and
// every control character escaped, everything else as it is (UTF-8).
std::string JsonString(std::string_view text);

}  // namespace foucault
