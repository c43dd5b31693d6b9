#pragma once

#include <string>

namespace assetgen {

/// Synthesises the game's effects and its looping music and writes them as MP3 files under
/// <outDir>/audio/. Every sample is computed from fixed formulas and a seeded noise source.
bool writeSounds(const std::string& outDir);

}  // namespace assetgen
