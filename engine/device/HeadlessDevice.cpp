/*
 * Makes a surface and a software renderer over it, and keeps the surface for the device's whole
 * life, while loseTextures may replace the renderer.
 */
#include "engine/device/HeadlessDevice.h"

#include <SDL.h>

#include "engine/platform/Log.h"

namespace eng {

std::unique_ptr<HeadlessDevice> HeadlessDevice::create(int widthPixels, int heightPixels) {
    // The upper bound keeps the largest canvas at 16384 * 16384 * 4 bytes, 1 GiB, which still fits
    // an int.
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        Log::print(Log::Level::Error, "device", "headless device: bad canvas size %dx%d",
                   widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, pixelFormat());
    if (!surface) {
        Log::print(Log::Level::Error, "device", "headless device: surface failed: %s",
                   SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::print(Log::Level::Error, "device", "headless device: renderer failed: %s",
                   SDL_GetError());
        // No device owns the surface yet.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<HeadlessDevice>(new HeadlessDevice(surface, renderer));
}

// Passing false for offscreen makes frames land directly in the surface, which drawingOnCanvas
// requires.
HeadlessDevice::HeadlessDevice(SDL_Surface* surface, SDL_Renderer* renderer)
    : SdlRendererDevice(renderer, false), surface_(surface) {}

// The base destructor's own shutdown would come after the surface is freed; it then finds only
// nulls.
HeadlessDevice::~HeadlessDevice() {
    // The renderer draws into the surface, so it must go first.
    shutdown();
    SDL_FreeSurface(surface_);
}

void HeadlessDevice::present(SDL_Texture*) {}

// Called once the old renderer is destroyed; null leaves the device drawing nothing.
SDL_Renderer* HeadlessDevice::remakeRenderer() {
    return SDL_CreateSoftwareRenderer(surface_);
}

}  // namespace eng
