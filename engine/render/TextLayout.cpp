/*
 * Breaks label text into lines that fit a pixel width, then draws those lines into one RGBA image.
 * wrap splits at newlines and hands each paragraph to wrapParagraph, which fills lines word by
 * word and passes a word that is too wide to breakLongWord. lineWidth is the single measure behind
 * both breaking and alignment, so wrap and render need the same font for the lines to fit.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace eng {

namespace {

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes, so
// broken input still advances).
size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Appends `word` to `lines`, broken between characters wherever it is wider than `wrapWidth`.
void breakLongWord(TTF_Font* font, const std::string& word, int wrapWidth,
                   std::vector<std::string>& lines) {
    std::string current;
    for (size_t i = 0; i < word.size();) {
        size_t n = std::min(utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string next = current + word.substr(i, n);
        // The first character of a piece is taken without a width check, so even a glyph wider
        // than wrapWidth gets a line and the loop advances. With 10-pixel glyphs and a wrapWidth
        // of 25, "abcde" becomes "ab", "cd", "e".
        if (!current.empty() && TextLayout::lineWidth(font, next) > wrapWidth) {
            lines.push_back(current);
            current = word.substr(i, n);
        } else {
            current = std::move(next);
        }
        i += n;
    }
    if (!current.empty())
        lines.push_back(current);
}

void wrapParagraph(TTF_Font* font, const std::string& paragraph, int wrapWidth,
                   std::vector<std::string>& lines) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos)
            end = paragraph.size();
        // Runs of blanks produce no words, so they shrink to the single blank put back between
        // words.
        if (end > start)
            words.push_back(paragraph.substr(start, end - start));
        start = end + 1;
    }
    // A blank paragraph still yields one empty line, which keeps its height in the block.
    if (words.empty()) {
        lines.emplace_back();
        return;
    }
    std::string current;
    for (const std::string& word : words) {
        std::string candidate = current.empty() ? word : current + " " + word;
        if (TextLayout::lineWidth(font, candidate) <= wrapWidth) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty())
            lines.push_back(std::move(current));
        current.clear();
        if (TextLayout::lineWidth(font, word) <= wrapWidth) {
            current = word;
        } else {
            breakLongWord(font, word, wrapWidth, lines);
            // The tail of a broken word may still take the following words.
            if (!lines.empty()) {
                current = std::move(lines.back());
                lines.pop_back();
            }
        }
    }
    lines.push_back(std::move(current));
}

}  // namespace

int TextLayout::lineWidth(TTF_Font* font, const std::string& line) {
    if (line.empty())
        return 0;
    int w = 0, h = 0;
    // A failed measurement counts as width 0, which the wrapping code takes as fitting.
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

std::vector<std::string> TextLayout::wrap(TTF_Font* font, const std::string& text, int wrapWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (wrapWidth > 0) {
            wrapParagraph(font, paragraph, wrapWidth, lines);
        } else {
            lines.push_back(std::move(paragraph));
        }
        // Leaving the loop after the push rather than before gives text ending in a newline a last
        // empty line: "a\n" becomes "a" and "".
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

Image TextLayout::render(TTF_Font* font, const std::vector<std::string>& lines, int boxWidth,
                         int boxHeight, TextHAlignment h, TextVAlignment v) {
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, lineWidth(font, line));
    const int blockHeight = lineSkip * static_cast<int>(lines.size());

    Image image;
    image.width = boxWidth > 0 ? boxWidth : widest;
    image.height = boxHeight > 0 ? boxHeight : blockHeight;
    if (image.empty())
        return Image{};
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    }

    int top = 0;
    // top may be negative when the block is taller than the box: three lines of 20 in a height of
    // 50, centred, start at -5, and the row check below clips them.
    if (v == TextVAlignment::CENTER)
        top = (image.height - blockHeight) / 2;
    if (v == TextVAlignment::BOTTOM)
        top = image.height - blockHeight;

    const SDL_Color white{255, 255, 255, 255};
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // A line of blanks draws nothing but keeps its place, since y0 comes from the index n.
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        if (!rendered)
            continue;
        // Blended text comes with 8 bits of alpha in 32-bit pixels and is read as it is; a label
        // picture made for every new score showed converting it first.
        SDL_Surface* glyphs = rendered;
        const SDL_PixelFormat* format = rendered->format;
        // The direct read needs 4-byte pixels and a full 8-bit alpha field, because the shift by
        // Ashift must leave alpha in the low byte; other layouts are converted.
        if (format->BytesPerPixel != 4 || format->Amask != (Uint32{0xff} << format->Ashift)) {
            glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
            if (!glyphs)
                continue;
        }
        const Uint8 alphaShift = glyphs->format->Ashift;

        int left = 0;
        const int width = lineWidth(font, line);
        if (h == TextHAlignment::CENTER)
            left = (image.width - width) / 2;
        if (h == TextHAlignment::RIGHT)
            left = image.width - width;
        const int y0 = top + lineSkip * static_cast<int>(n);
        const int x0 = std::max(0, -left);
        const int x1 = std::min(glyphs->w, image.width - left);

        SDL_LockSurface(glyphs);
        const auto* src = static_cast<const uint8_t*>(glyphs->pixels);
        for (int y = 0; y < glyphs->h && x0 < x1; ++y) {
            const int dy = y0 + y;
            if (dy < 0 || dy >= image.height)
                continue;
            const auto* row =
                reinterpret_cast<const Uint32*>(src + static_cast<size_t>(y) * glyphs->pitch);
            uint8_t* dst = &image.rgba[(static_cast<size_t>(dy) * image.width + left + x0) * 4 + 3];
            // The larger alpha wins, so where the glyph boxes of neighbouring lines overlap,
            // transparent pixels of the later one do not erase the earlier.
            for (int x = x0; x < x1; ++x, dst += 4)
                *dst = std::max(*dst, static_cast<uint8_t>(row[x] >> alphaShift));
        }
        SDL_UnlockSurface(glyphs);
        SDL_FreeSurface(glyphs);
    }
    return image;
}

}  // namespace eng
