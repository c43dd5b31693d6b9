/*
 * Manages the lifetime of a cairo image surface and paints new ones through a short-lived context;
 * a moved-from picture holds a null surface, which the destructor and move assignment skip.
 */
#include "Picture.h"

#include <utility>

namespace assetgen {

Picture::Picture(std::string name, int w, int h)
    : name_(std::move(name)),
      width_(w),
      height_(h),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}

Picture::~Picture() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

Picture::Picture(Picture&& other) noexcept
    : name_(std::move(other.name_)),
      width_(other.width_),
      height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    // Without this check, self-assignment would destroy the surface it is about to keep.
    if (this != &other) {
        if (surface_ != nullptr) {
            cairo_surface_destroy(surface_);
        }
        name_ = std::move(other.name_);
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

Picture paintPicture(std::string name, int w, int h, const std::function<void(cairo_t*)>& draw) {
    Picture picture(std::move(name), w, h);
    cairo_t* cr = cairo_create(picture.surface());
    draw(cr);
    cairo_destroy(cr);
    // Finishes any pending drawing so that code reading the pixel memory directly sees the final
    // picture.
    cairo_surface_flush(picture.surface());
    return picture;
}

}  // namespace assetgen
