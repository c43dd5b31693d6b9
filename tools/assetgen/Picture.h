#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace assetgen {

// One named picture in pixels (twice its size in design points); owns its cairo surface.
class Picture {
  public:
    /// Creates a transparent ARGB32 picture of w x h pixels.
    Picture(std::string name, int w, int h);
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    /// The name the game loads this picture by, e.g. "green_15.png".
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Premultiplied ARGB32 pixels; the picture keeps ownership.
    cairo_surface_t* surface() const { return surface_; }

  private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

/// Creates a w x h picture and lets `draw` paint it through a fresh cairo context.
Picture paintPicture(std::string name, int w, int h, const std::function<void(cairo_t*)>& draw);

}  // namespace assetgen
