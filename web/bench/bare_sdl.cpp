// A bare SDL program drawing a frame the game captured (web/FrameCapture.h), as a plain SDL
// programmer would: the captured textures made once, then every animation frame the list of
// copies drawn straight onto the window with SDL_RenderCopyF (SDL_RenderCopyExF when turned or
// mirrored) and presented. The page writes /capture.txt and /capture.bin before main; the
// benchmark reads each frame's cost and the picture through the exports below.

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "web/bench/CapturedCopy.h"

namespace {

// The program's picture and what it has measured; one, owned by main for the whole run.
struct Bare {
    SDL_Renderer* renderer = nullptr;
    SDL_Rect clip{};
    std::vector<SDL_Texture*> textures;
    std::vector<CapturedCopy> copies;
    std::vector<Uint8> picture;
    // The frames left to log and, per frame logged, "total draw present" in ms.
    int framesToLog = 0;
    std::string log;
};

Bare* bare = nullptr;

void draw(const Bare& b) {
    SDL_Renderer* renderer = b.renderer;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &b.clip);
    for (const CapturedCopy& c : b.copies) {
        if (c.texture < 0) {
            SDL_SetRenderDrawBlendMode(renderer, c.add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(renderer, &c.dst);
            continue;
        }
        SDL_Texture* texture = b.textures[static_cast<size_t>(c.texture)];
        SDL_SetTextureBlendMode(texture, c.add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(texture, c.color.a);
        if (c.degrees == 0.0 && c.flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer, texture, &c.src, &c.dst);
        else
            SDL_RenderCopyExF(renderer, texture, &c.src, &c.dst, c.degrees, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
    }
}

void frame() {
    const double start = emscripten_get_now();
    draw(*bare);
    const double presenting = emscripten_get_now();
    SDL_RenderPresent(bare->renderer);
    const double end = emscripten_get_now();
    if (bare->framesToLog > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f\n", end - start, presenting - start,
                      end - presenting);
        bare->log += line;
        --bare->framesToLog;
    }
}

int fail(const std::string& why) {
    std::fprintf(stderr, "bare_sdl: %s\n", why.c_str());
    return 1;
}

}  // namespace

extern "C" {
/// Logs the next `frames` frames (1 to 4096), starting the log afresh; false before main.
EMSCRIPTEN_KEEPALIVE int bare_log_frames(int frames) {
    if (!bare || frames < 1 || frames > 4096)
        return 0;
    bare->log.clear();
    bare->framesToLog = frames;
    return 1;
}
/// The frames logged so far, one line each: "total draw present" (ms; drawing queues SDL's
/// calls, presenting sends them to GL and swaps).
EMSCRIPTEN_KEEPALIVE const char* bare_frame_log() {
    return bare ? bare->log.c_str() : "";
}
/// Draws the picture once more and reads it back (RGBA rows top down); null before main.
EMSCRIPTEN_KEEPALIVE const Uint8* bare_picture() {
    if (!bare)
        return nullptr;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(bare->renderer, &w, &h);
    draw(*bare);
    bare->picture.assign(static_cast<size_t>(w) * h * 4, 0);
    SDL_RenderSetClipRect(bare->renderer, nullptr);
    if (SDL_RenderReadPixels(bare->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, bare->picture.data(),
                             w * 4) != 0)
        return nullptr;
    return bare->picture.data();
}
}

int main() {
    std::ifstream listFile("/capture.txt");
    std::ifstream pixelFile("/capture.bin", std::ios::binary);
    if (!listFile || !pixelFile)
        return fail("no /capture.txt or /capture.bin");
    const std::vector<char> pixels((std::istreambuf_iterator<char>(pixelFile)),
                                   std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    size_t textureCount = 0, copyCount = 0;
    static Bare b;
    if (!(listFile >> w >> h >> b.clip.x >> b.clip.y >> b.clip.w >> b.clip.h >> textureCount >>
          copyCount) ||
        w <= 0 || h <= 0)
        return fail("the capture's first line is not a frame");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return fail(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, w, h, 0);
    b.renderer = window ? SDL_CreateRenderer(window, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                        : nullptr;
    if (!b.renderer)
        return fail(SDL_GetError());
    size_t at = 0;
    for (size_t i = 0; i < textureCount; ++i) {
        int tw = 0, th = 0;
        if (!(listFile >> tw >> th) || tw <= 0 || th <= 0)
            return fail("a texture line is not a size");
        const size_t bytes = static_cast<size_t>(tw) * th * 4;
        if (at + bytes > pixels.size())
            return fail("the pixels end before the textures do");
        SDL_Texture* texture =
            SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.data() + at, tw * 4) != 0)
            return fail(SDL_GetError());
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        b.textures.push_back(texture);
        at += bytes;
    }
    for (size_t i = 0; i < copyCount; ++i) {
        CapturedCopy c;
        if (!c.read(listFile) || c.texture >= static_cast<int>(b.textures.size()))
            return fail("copy " + std::to_string(i + 1) + " is not a copy");
        b.copies.push_back(c);
    }
    bare = &b;
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
