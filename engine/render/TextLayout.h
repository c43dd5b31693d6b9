#pragma once
// Line breaking and rasterising of label text with one SDL_ttf face. Works in pixels; the
// label converts to design points. Glyphs come out white with coverage in alpha, so the
// drawing colour tints them.

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/device/Image.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class TextLayout {
  public:
    /// Splits `text` at newlines and, when `wrapWidth` > 0, greedily at blanks so no line is
    /// wider than `wrapWidth` pixels; a word wider than that is broken between characters.
    /// Without wrapping, lines keep their blanks exactly. `font` must not be null.
    static std::vector<std::string> wrap(TTF_Font* font, const std::string& text, int wrapWidth);
    /// Width in pixels of one line drawn with `font` (0 for an empty line).
    static int lineWidth(TTF_Font* font, const std::string& line);
    /// Rasterises `lines` into an image. Its width is `boxWidth` when > 0, else the widest
    /// line; its height `boxHeight` when > 0, else the lines' height. Lines are placed in the
    /// box by `h` and the block of lines by `v`; what falls outside the box is clipped.
    static Image render(TTF_Font* font, const std::vector<std::string>& lines, int boxWidth,
                        int boxHeight, TextHAlignment h, TextVAlignment v);
};

}  // namespace eng
