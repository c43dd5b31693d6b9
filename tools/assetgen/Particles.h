#pragma once

#include <string>

#include "Fonts.h"

namespace assetgen {

/// Writes the four particle definitions and the particle textures they name into `outDir`.
bool writeParticles(const std::string& outDir);

}  // namespace assetgen
