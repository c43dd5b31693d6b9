#pragma once
// The one engine context of the process: pointers to the subsystems the running Engine owns.
// The Engine (engine/runtime) fills it in when it starts and clears it when it stops; a module's
// own tests may fill in just what they need. Nothing here owns anything.

namespace eng {

class Director;
class TextureCache;
class SpriteFrameCache;
class FontCache;
class ParticleCache;
class AudioEngine;
class KeyValueStore;
class Random;
class JavaBridge;
class AssetSource;
class RenderDevice;
class Log;

struct Services {
    Director* director = nullptr;
    TextureCache* textures = nullptr;
    SpriteFrameCache* frames = nullptr;
    FontCache* fonts = nullptr;
    ParticleCache* particles = nullptr;
    AudioEngine* audio = nullptr;
    KeyValueStore* store = nullptr;
    Random* random = nullptr;
    JavaBridge* java = nullptr;
    AssetSource* assets = nullptr;
    RenderDevice* device = nullptr;
    Log* log = nullptr;
};

/// The process's engine context.
Services& services();

}  // namespace eng
