#pragma once
// A test log read for a report: the same reader and the same one-line
// messages as the program's, but the file is only read. A log that is
// missing is an error here, not a file to create.
#include <string>

#include "log/reader.hpp"

namespace foucault {

// Reads and checks the log at `path`; the error names the file (and the
// line), as the program's own messages do.
LogReading ReadLogFile(const std::string& path);

}  // namespace foucault
