#pragma once
// Draws somewhere else for a while: keeps the renderer's target and clip rectangle, and puts
// both back when it goes (switching targets resets the clip, which the frame relies on).

#include <SDL.h>

namespace eng {

class KeptTarget {
  public:
    /// Notes `renderer`'s target and clip.
    explicit KeptTarget(SDL_Renderer* renderer)
        : renderer_(renderer),
          target_(SDL_GetRenderTarget(renderer)),
          clipped_(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_RenderGetClipRect(renderer, &clip_);
    }
    /// Puts the target and clip back.
    ~KeptTarget() {
        SDL_SetRenderTarget(renderer_, target_);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    }
    KeptTarget(const KeptTarget&) = delete;
    KeptTarget& operator=(const KeptTarget&) = delete;

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    bool clipped_;
    SDL_Rect clip_{};
};

}  // namespace eng
