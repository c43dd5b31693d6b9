#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "Draw.h"

namespace assetgen {

/// The shipped fonts' licence, beside them in the asset folder: the fonts may only be passed on
/// with it (the SIL Open Font License for Montserrat Alternates).
inline constexpr const char* kFontLicence = "fonts/LICENSE.txt";

// The two typefaces the game ships, used for text drawn on pictures as well.
class Fonts {
  public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Finds the fonts under npmDir (falling back to DejaVu with one warning) and loads them;
    /// false only when no usable font file exists at all.
    bool load(const std::string& npmDir);
    /// Copies the chosen files to <outDir>/fonts/ under the names the game loads, with their
    /// licence as kFontLicence.
    bool install(const std::string& outDir) const;

    cairo_font_face_t* bold() const { return bold_; }
    cairo_font_face_t* regular() const { return regular_; }

  private:
    FT_Library library_ = nullptr;
    FT_Face boldFace_ = nullptr;
    FT_Face regularFace_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
    cairo_font_face_t* regular_ = nullptr;
    std::string boldPath_;
    std::string regularPath_;
    std::string licencePath_;
};

// How text is drawn: centred on (cx, cy) by its ink, optional outline and drop shadow.
struct TextStyle {
    cairo_font_face_t* face = nullptr;
    double size = 20;
    Rgb color{1, 1, 1};
    double outline = 0;
    Rgb outlineColor{0, 0, 0};
    double shadowDy = 0;
    double shadowAlpha = 0.35;
};

/// Draws one line of text centred on (cx, cy).
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);
/// The ink width of one line of text in pixels.
double textWidth(cairo_t* cr, const std::string& text, cairo_font_face_t* face, double size);

}  // namespace assetgen
