/*
 * Loads a bold and a regular typeface through FreeType, wraps them as cairo font faces, and draws
 * or measures single lines of text with them. Loading also records which files were chosen, and
 * installing copies those same files, so a successful load has to come before an install. The text
 * functions keep no state and don't touch the loaded fonts themselves: the caller passes in a
 * cairo face.
 */
#include "Fonts.h"
#include "game/services/AssetNames.h"

#include <cairo-ft.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

const char* const kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFallbackLicence = "/usr/share/doc/fonts-dejavu-core/copyright";
const char* const kFallbackNotice =
    "DejaVu Sans: Copyright (c) 2003 by Bitstream, Inc. (Bitstream Vera); DejaVu changes are in\n"
    "the public domain. The fonts are free under the Bitstream Vera Fonts licence:\n"
    "https://dejavu-fonts.github.io/License.html\n";

}  // namespace

// The null checks let this run on an object that was never loaded or whose load stopped halfway.
Fonts::~Fonts() {
    // cairo keeps a reference to each FT face; drop ours first, then the faces.
    if (bold_ != nullptr) {
        cairo_font_face_destroy(bold_);
    }
    if (regular_ != nullptr) {
        cairo_font_face_destroy(regular_);
    }
    // cairo's font caches still point at the FT faces; Fonts outlives every other cairo object,
    // so the caches can be emptied here before the faces go.
    cairo_debug_reset_static_data();
    // The faces go before the library, since FT_Done_FreeType frees the faces it still owns and
    // would leave these pointers dangling.
    if (boldFace_ != nullptr) {
        FT_Done_Face(boldFace_);
    }
    if (regularFace_ != nullptr) {
        FT_Done_Face(regularFace_);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

// Call it once per object, because the handles are overwritten without a release.
bool Fonts::load(const std::string& npmDir) {
    const fs::path bold = fs::path(npmDir) / "700Bold/MontserratAlternates_700Bold.ttf";
    const fs::path regular = fs::path(npmDir) / "400Regular/MontserratAlternates_400Regular.ttf";
    std::error_code ec;
    // Both weights must be there: if one is missing, both come from the fallback, so two families
    // are never mixed.
    if (fs::is_regular_file(bold, ec) && fs::is_regular_file(regular, ec)) {
        boldPath_ = bold.string();
        regularPath_ = regular.string();
        licencePath_ = (fs::path(npmDir) / "LICENSE_FONT").string();
    } else {
        std::fprintf(stderr,
                     "assetgen: warning: Montserrat Alternates not found under %s; using DejaVu "
                     "Sans instead (run scripts/setup.sh to fetch it)\n",
                     npmDir.c_str());
        boldPath_ = kFallbackBold;
        regularPath_ = kFallbackRegular;
        licencePath_ = kFallbackLicence;
    }
    // The chain stops at the first failure, so the handles after it stay null, as the destructor
    // expects.
    if (FT_Init_FreeType(&library_) != 0 ||
        FT_New_Face(library_, boldPath_.c_str(), 0, &boldFace_) != 0 ||
        FT_New_Face(library_, regularPath_.c_str(), 0, &regularFace_) != 0) {
        std::fprintf(stderr, "assetgen: error: cannot load fonts %s / %s\n", boldPath_.c_str(),
                     regularPath_.c_str());
        return false;
    }
    bold_ = cairo_ft_font_face_create_for_ft_face(boldFace_, 0);
    regular_ = cairo_ft_font_face_create_for_ft_face(regularFace_, 0);
    return true;
}

bool Fonts::install(const std::string& outDir) const {
    const fs::path bold = fs::path(outDir) / AssetNames::kBoldFont;
    const fs::path regular = fs::path(outDir) / AssetNames::kRegularFont;
    const fs::path dir = bold.parent_path();
    std::error_code ec;
    // A failure here needs no test of its own, as the copies below then fail too and set ec.
    fs::create_directories(dir, ec);
    const auto over = fs::copy_options::overwrite_existing;
    const fs::path licence = fs::path(outDir) / kFontLicence;
    bool ok =
        fs::copy_file(boldPath_, bold, over, ec) && fs::copy_file(regularPath_, regular, over, ec);
    if (ok && fs::is_regular_file(licencePath_, ec)) {
        ok = fs::copy_file(licencePath_, licence, over, ec);
    } else if (ok) {
        // Slim Debian images leave out /usr/share/doc; the fonts still go out with their terms.
        std::ofstream out(licence, std::ios::binary);
        out << kFallbackNotice;
        ok = static_cast<bool>(out);
    }
    if (!ok) {
        std::fprintf(stderr, "assetgen: error: cannot copy fonts into %s: %s\n",
                     dir.string().c_str(), ec.message().c_str());
    }
    return ok;
}

// The current path must be empty on entry: cairo_save does not cover it, and the fill would paint
// whatever it holds.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    cairo_save(cr);
    cairo_set_font_face(cr, style.face);
    cairo_set_font_size(cr, style.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The bearings run from the text origin to the ink's top-left corner. With cx = 100, width 40
    // and x_bearing 2, x is 78 and the ink spans 80 to 120.
    const double x = cx - ext.width / 2 - ext.x_bearing;
    const double y = cy - ext.height / 2 - ext.y_bearing;
    if (style.shadowDy != 0) {
        cairo_move_to(cr, x, y + style.shadowDy);
        cairo_text_path(cr, text.c_str());
        if (style.outline > 0) {
            cairo_set_line_width(cr, style.outline * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgba(cr, 0, 0, 0, style.shadowAlpha);
            cairo_stroke_preserve(cr);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, style.shadowAlpha);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (style.outline > 0) {
        // A stroke straddles the glyph's edge and the fill then covers its inner half, so an
        // outline of 3 needs a width of 6 to show 3 pixels.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, style.outlineColor);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.color);
    cairo_fill(cr);
    cairo_restore(cr);
}

double textWidth(cairo_t* cr, const std::string& text, cairo_font_face_t* face, double size) {
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    // Ink width leaves out spaces at either end, and any outline.
    return ext.width;
}

}  // namespace assetgen
