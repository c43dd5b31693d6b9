/*
 * Turns requests made by sound name into calls on an audio backend, loading each sound on first
 * use. A request passes through ensureMusic or ensureEffect, which read the bytes through
 * soundBytes, hand them to the backend and remember the name as loaded or broken. The available_
 * flag guards the backend: it is true only between a successful open and end(), so the pointer is
 * not followed without a device. Volumes and the effects' pause flag are kept here even when
 * running silent, so their getters still answer.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/base/Services.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {
// NaN counts as 0: a bad volume must silence, not reach the mixer as garbage.
float clampUnit(float v) {
    return v > 0.f ? std::min(v, 1.f) : 0.f;
}
float clampPan(float v) {
    // NaN is the one value unequal to itself, and std::clamp would let it through; here it becomes
    // 0, the centre.
    return v == v ? std::clamp(v, -1.f, 1.f) : 0.f;
}
}  // namespace

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend, AssetSource* assets)
    : backend_(std::move(backend)), assets_(assets) {
    if (!backend_) {
        Log::print(Log::Level::Warn, "audio", "no audio backend; running silent");
        return;
    }
    std::string why;
    available_ = backend_->open(why);
    if (!available_) {
        Log::print(Log::Level::Warn, "audio", "no audio device (%s); running silent", why.c_str());
        backend_.reset();
    }
}

AudioEngine::~AudioEngine() {
    end();
}

std::optional<std::vector<uint8_t>> AudioEngine::soundBytes(const std::string& name,
                                                            size_t maxBytes) {
    // A name that failed before is refused without touching the file again. The set is shared by
    // music and effects.
    if (broken_.count(name))
        return std::nullopt;
    // Looked up at each call, so an asset source registered after construction is still found.
    AssetSource* assets = assets_ ? assets_ : services().assets;
    if (!assets) {
        reportBroken(name, "no asset directory");
        return std::nullopt;
    }
    std::string why;
    auto bytes = assets->read(name, maxBytes, why);
    if (!bytes)
        reportBroken(name, why);
    return bytes;
}

void AudioEngine::reportBroken(const std::string& name, const std::string& why) {
    // insert() reports true only for a name not yet in the set, which keeps the log to one line
    // per sound.
    if (broken_.insert(name).second) {
        Log::print(Log::Level::Warn, "audio", "cannot use sound '%s': %s", name.c_str(),
                   why.c_str());
    }
}

bool AudioEngine::ensureMusic(const std::string& name) {
    // Checked before any reading, so a silent run opens no sound files and marks none as broken.
    if (!available_)
        return false;
    if (loadedMusic_.count(name))
        return true;
    auto bytes = soundBytes(name, AudioBackend::kMaxMusicBytes);
    if (!bytes)
        return false;
    std::string why;
    if (!backend_->loadMusic(name, std::move(*bytes), why)) {
        reportBroken(name, "cannot be decoded: " + why);
        return false;
    }
    loadedMusic_.insert(name);
    return true;
}

bool AudioEngine::ensureEffect(const std::string& name) {
    if (!available_)
        return false;
    if (loadedEffects_.count(name))
        return true;
    auto bytes = soundBytes(name, AudioBackend::kMaxEffectBytes);
    if (!bytes)
        return false;
    std::string why;
    if (!backend_->loadEffect(name, std::move(*bytes), why)) {
        // From now on soundBytes refuses this name, so later plays neither read nor decode it.
        reportBroken(name, "cannot be decoded: " + why);
        return false;
    }
    loadedEffects_.insert(name);
    return true;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name) {
    ensureMusic(name);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    if (observer_)
        observer_(name, true);
    if (!ensureMusic(name))
        return;
    // A paused track does not count as playing, so asking for it again falls through and restarts
    // it from the beginning.
    if (name == currentMusic_ && backend_->isMusicPlaying())
        return;
    backend_->playMusic(name, loop);
    currentMusic_ = name;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!available_)
        return;
    // Must be asked before pausing, since afterwards the backend no longer reports music as
    // playing. A second pause leaves the flag set, and a pause with nothing playing does not set
    // it.
    if (backend_->isMusicPlaying())
        musicPaused_ = true;
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (!available_)
        return;
    backend_->resumeMusic();
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!available_)
        return;
    backend_->stopMusic(releaseData);
    // Needs the track's name, so it comes before currentMusic_ is cleared; forgetting the name
    // makes the next play load the data again.
    if (releaseData)
        loadedMusic_.erase(currentMusic_);
    currentMusic_.clear();
    musicPaused_ = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return available_ && backend_->isMusicPlaying();
}

double AudioEngine::getBackgroundMusicPosition() const {
    return available_ ? backend_->musicPosition() : 0.0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    if (available_)
        backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& name) {
    ensureEffect(name);
}

void AudioEngine::unloadEffect(const std::string& name) {
    // erase() returns 0 for an effect that is not loaded, so the backend hears only of names it
    // was given.
    if (!available_ || !loadedEffects_.erase(name))
        return;
    backend_->unloadEffect(name);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan,
                                 float gain) {
    if (observer_)
        observer_(name, false);
    if (!ensureEffect(name))
        return 0;
    // Gain and effects volume travel separately so that the backend can rescale a playing effect
    // later: gain 0.5 at volume 0.4 sounds at 0.2.
    return backend_->playEffect(name, loop, pitch, clampPan(pan), clampUnit(gain), effectsVolume_);
}

void AudioEngine::stopEffect(unsigned id) {
    if (available_)
        backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    effectsPaused_ = true;
    if (available_)
        backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    effectsPaused_ = false;
    if (available_)
        backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    effectsPaused_ = false;
    if (available_)
        backend_->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    if (available_)
        backend_->setEffectsVolume(effectsVolume_);
}

// Stops come before close(), after which the backend may not be used. Clearing available_ makes a
// second call return at once, as when the destructor follows an explicit end().
void AudioEngine::end() {
    if (!available_)
        return;
    backend_->stopAllEffects();
    backend_->stopMusic(true);
    backend_->close();
    available_ = false;
    currentMusic_.clear();
    musicPaused_ = false;
    loadedMusic_.clear();
    loadedEffects_.clear();
}

}  // namespace eng
