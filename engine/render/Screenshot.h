#pragma once
// Saving what a render device shows to a PNG file: the last finished frame (after endFrame),
// read back through the device, so the window and headless backends give the same picture.

#include <string>

#include "engine/device/Image.h"
#include "engine/device/RenderDevice.h"

namespace eng {

/// Writes the last frame `device` finished to the PNG file `path` (its folder must exist).
/// False, with one log line, when nothing can be read back or the file cannot be written.
/// Main thread only.
bool saveScreenshot(RenderDevice& device, const std::string& path);

/// Writes `image` to the PNG file `path`; false, with one log line, on failure.
bool savePng(const Image& image, const std::string& path);

}  // namespace eng
