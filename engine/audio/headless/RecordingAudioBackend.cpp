#include "engine/audio/headless/RecordingAudioBackend.h"

namespace eng {

bool RecordingAudioBackend::open() {
    record({AudioOp::Open});
    return !failOpen_;
}

void RecordingAudioBackend::close() {
    record({AudioOp::Close});
    loaded_.clear();
    musicState_ = MusicState::Stopped;
    musicName_.clear();
}

bool RecordingAudioBackend::loadMusic(const std::string& name, const std::string& /*path*/) {
    record({AudioOp::LoadMusic, name});
    if (failing_.count(name))
        return false;
    loaded_.insert(name);
    return true;
}

void RecordingAudioBackend::playMusic(const std::string& name, bool loop) {
    AudioCall call{AudioOp::PlayMusic, name};
    call.loop = loop;
    record(call);
    musicState_ = MusicState::Playing;
    musicName_ = name;
    musicPosition_ = 0.0;
}

void RecordingAudioBackend::pauseMusic() {
    record({AudioOp::PauseMusic, musicName_});
    if (musicState_ == MusicState::Playing)
        musicState_ = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record({AudioOp::ResumeMusic, musicName_});
    if (musicState_ == MusicState::Paused)
        musicState_ = MusicState::Playing;
}

void RecordingAudioBackend::stopMusic(bool release) {
    AudioCall call{AudioOp::StopMusic, musicName_};
    call.id = release ? 1 : 0;
    record(call);
    if (release)
        loaded_.erase(musicName_);
    musicState_ = MusicState::Stopped;
    musicName_.clear();
    musicPosition_ = 0.0;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    AudioCall call{AudioOp::MusicVolume};
    call.volume = volume;
    record(call);
}

bool RecordingAudioBackend::loadEffect(const std::string& name, const std::string& /*path*/) {
    record({AudioOp::LoadEffect, name});
    if (failing_.count(name))
        return false;
    loaded_.insert(name);
    return true;
}

void RecordingAudioBackend::unloadEffect(const std::string& name) {
    record({AudioOp::UnloadEffect, name});
    loaded_.erase(name);
}

unsigned RecordingAudioBackend::playEffect(const std::string& name, bool loop, float pitch,
                                           float pan, float gain, float effectsVolume) {
    AudioCall call{AudioOp::PlayEffect, name, loop, pitch, pan, gain, effectsVolume};
    call.id = nextId_++;
    record(call);
    return call.id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    AudioCall call{AudioOp::StopEffect};
    call.id = id;
    record(call);
}

void RecordingAudioBackend::pauseAllEffects() {
    record({AudioOp::PauseEffects});
}

void RecordingAudioBackend::resumeAllEffects() {
    record({AudioOp::ResumeEffects});
}

void RecordingAudioBackend::stopAllEffects() {
    record({AudioOp::StopEffects});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    AudioCall call{AudioOp::EffectsVolume};
    call.volume = volume;
    record(call);
}

std::vector<std::string> RecordingAudioBackend::effectsPlayed() const {
    std::vector<std::string> names;
    for (const auto& call : calls_) {
        if (call.op == AudioOp::PlayEffect)
            names.push_back(call.name);
    }
    return names;
}

std::vector<std::string> RecordingAudioBackend::effectsHeard() const {
    std::vector<std::string> names;
    for (const auto& call : calls_) {
        if (call.op == AudioOp::PlayEffect && call.gain * call.volume > 0.f) {
            names.push_back(call.name);
        }
    }
    return names;
}

void RecordingAudioBackend::advance(double seconds) {
    if (musicState_ == MusicState::Playing && seconds > 0)
        musicPosition_ += seconds;
}

}  // namespace eng
