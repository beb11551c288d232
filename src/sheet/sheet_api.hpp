#pragma once
// The test sheet's arithmetic: what the page shows and keeps, from the same
// code as foucault-report, for the page built for the browser and for the
// tests natively. Every function takes a request as JSON text and answers
// JSON text; a request the sheet cannot use is answered {"error": "..."},
// one line; a refusal of one field of the test also names it ("field":
// "diameter", "radius" with its "zone", "reading" with its "pass" and
// "zone", from 1), so that the page can mark it where it was typed.
//
// A test as the page holds it while it is typed:
//
//   {"mirror": "8 inch f/6", "diameter": "200", "focal_length": "1200",
//    "conic": "-1", "unit": "mm", "source": "moving", "hole": "0",
//    "radii": ["40", "65", "85", "100"], "scale": "1",
//    "passes": [["0", "0.9", "", "3.1"], ...],  one list a pass, "" not typed yet
//    "turned": [false, true, ...],               the passes taken with the mask turned
//    "time": "2026-12-31T10:15:00Z", "note": "", "version": "1.0.0"}
//
// (a record made without a "version" names this program's own).
//
// Numbers come as the text typed, read as the screens' line input reads a
// typed number (a number of JSON is taken too), so that a test kept by the
// sheet holds the singles foucault-report reduces.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foucault::sheet {

// The live figures of the test being typed: each zone's mean, spread and
// count over the passes typed, in the test's own unit and source; each
// reading more than three standard deviations of the zone's other passes
// from their mean (with three other passes or more), by pass and zone; and,
// once there is a whole pass, the test's figures as foucault-report's JSON
// gives them ("test"), and the profile after focus ("profile").
std::string Figures(std::string_view request);

// The uncertainty of the test's figures from its passes, as foucault-report
// gives it ("average": the 5th and 95th percentiles over the draws), for two
// passes or more; slow enough to want a worker of its own.
std::string Uncertainty(std::string_view request);

// The test as a record of the log: {"text": "[[test]]..."}, checked by the
// log's reader. Only whole passes are kept.
std::string Record(std::string_view request);

// The record appended to the log `log_text`, as the desktop appends it:
// {"bytes": what to add at the log's end, "number": the test's number}, or
// the log layer's refusal.
std::string Append(std::string_view log_text, std::string_view request);

// A [[work]] entry ({"time", "minutes", "what"}; the time now when it has
// none) appended to the log.
std::string AppendWork(std::string_view log_text, std::string_view request);

// The same entry's own text, {"text": "[[work]]..."}, checked by the log's
// reader: for a log that someone else appends to (the sheet's server).
std::string Work(std::string_view request);

// What the page lists of a log: every test's time, λ/x, wavefront RMS,
// Strehl, correction and note, the work between them, and each test as the
// page holds one (to read it again, or start the next test from it).
std::string ReadLogSummary(std::string_view log_text, std::string_view log_name);

// The outer radii the program suggests for {"diameter", "focal_length",
// "zones"} (zones "" or absent: the count it suggests), and the radii of
// zones of equal area, the common alternative: {"zones", "suggested",
// "equal_area"}.
std::string SuggestedRadii(std::string_view request);

// What the knife, a grating or a star shows of the test typed so far (its
// whole passes), as foucault-report simulate draws it: the request is the
// test with "view" ("foucault", "ronchi" or "star") and
//   foucault: "knife", a reading in the test's own unit and source, or
//             "zone", the zone at its own reading; "slit" mm; "size" pixels
//   ronchi:   "lpi", "offset" mm from the centre of curvature; "slit"; "size"
//   star:     "defocus" waves either side of the best focus
// The pixels go to `rgba`, four bytes each, row by row from the top: the
// glass grey (the star's images on the square-root scale), the rest clear.
// The answer says how they lie: {"images": [{"width", "height", "label"}...]},
// one image for the knife and the grating, three for the star (inside,
// in focus, outside, one after the other), and the star's "strehl".
std::string Picture(std::string_view request, std::vector<std::uint8_t>& rgba);

}  // namespace foucault::sheet
