// The test sheet's arithmetic for the browser (sheet-core.js and .wasm in
// the web build's site): the page and its worker call foucault_sheet with
// a request as UTF-8 JSON text and read the answer, JSON text as well, until
// their next call; a picture's pixels stay at foucault_sheet_pixels until
// then too. Every figure the sheet shows comes from here, which is
// foucault-report's own code.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/sheet_api.hpp"

namespace {

// What the page asks (web/sheet-core-client.js names them the same).
enum SheetCall {
  kFigures = 1,
  kUncertainty = 2,
  kRecord = 3,
  kAppend = 4,
  kAppendWork = 5,
  kReadLog = 6,
  kSuggestedRadii = 7,
  kPicture = 8,
  kWork = 9,
};

std::string answer;
std::vector<std::uint8_t> pixels;

}  // namespace

// `first` is the request (or the log, for kAppend, kAppendWork and
// kReadLog); `second` the request after a log, or the log's name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* foucault_sheet(int call, const char* first, const char* second) {
  namespace sheet = foucault::sheet;
  switch (call) {
    case kFigures:
      answer = sheet::Figures(first);
      break;
    case kUncertainty:
      answer = sheet::Uncertainty(first);
      break;
    case kRecord:
      answer = sheet::Record(first);
      break;
    case kAppend:
      answer = sheet::Append(first, second);
      break;
    case kAppendWork:
      answer = sheet::AppendWork(first, second);
      break;
    case kReadLog:
      answer = sheet::ReadLogSummary(first, second);
      break;
    case kSuggestedRadii:
      answer = sheet::SuggestedRadii(first);
      break;
    case kPicture:
      answer = sheet::Picture(first, pixels);
      break;
    case kWork:
      answer = sheet::Work(first);
      break;
    default:
      answer = R"({"error": "the sheet has no such call"})";
  }
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* foucault_sheet_pixels() { return pixels.data(); }
extern "C" EMSCRIPTEN_KEEPALIVE double foucault_sheet_pixel_bytes() { return static_cast<double>(pixels.size()); }
