#pragma once
// Full-colour PNG files of snapshots, for the user guide's screenshots.
#include <string>
#include <vector>

#include "snapshot/snapshot.hpp"

namespace foucault {

// The snapshot's colours: each attribute through its palette entry, levels
// scaled to round(level * 255 / 63). Three bytes a pixel, row-major.
std::vector<std::uint8_t> SnapshotRgb(const Snapshot& snapshot);

// Writes an 8-bit RGB PNG of the snapshot's colours.
Status WriteRgbPng(const Snapshot& snapshot, const std::string& path);

}  // namespace foucault
