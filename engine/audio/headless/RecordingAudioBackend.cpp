/*
 * Stands in for a sound device by appending an AudioCall per request to calls_ and updating a
 * small model of the music: its state, name and position. Requests are logged before their outcome
 * is decided, so a load that fails or a pause that changes nothing still appears. The list queries
 * and transcript() are built from that log and come back empty when calls are not kept, while the
 * music state, loaded names and effect ids do not depend on it.
 */
#include "engine/audio/headless/RecordingAudioBackend.h"

#include <cstdio>
#include <iterator>

namespace eng {

bool RecordingAudioBackend::open(std::string& why) {
    record({AudioOp::Open});
    if (failOpen_)
        why = "no device (simulated)";
    return !failOpen_;
}

// The log, the effect id counter and the names set to fail survive a close.
void RecordingAudioBackend::close() {
    record({AudioOp::Close});
    loaded_.clear();
    musicState_ = MusicState::Stopped;
    musicName_.clear();
}

// The bytes are ignored: success depends only on whether the name was given to failLoading().
// Music and effects share loaded_ and failing_, so a name marked there fails as either kind.
bool RecordingAudioBackend::loadMusic(const std::string& name, std::vector<uint8_t> /*bytes*/,
                                      std::string& why) {
    record({AudioOp::LoadMusic, name});
    if (failing_.count(name)) {
        why = "undecodable (simulated)";
        return false;
    }
    loaded_.insert(name);
    return true;
}

// Does not consult loaded_, so a name that was never loaded still becomes the current music.
// Starting the same name again puts the position back to zero.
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
    // From Stopped this changes nothing, so a later resume cannot start music.
    if (musicState_ == MusicState::Playing)
        musicState_ = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record({AudioOp::ResumeMusic, musicName_});
    if (musicState_ == MusicState::Paused)
        musicState_ = MusicState::Playing;
}

void RecordingAudioBackend::stopMusic(bool release) {
    // The call is built, and the release below done, before musicName_ is cleared, since that name
    // tells which track is meant.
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

bool RecordingAudioBackend::loadEffect(const std::string& name, std::vector<uint8_t> /*bytes*/,
                                       std::string& why) {
    record({AudioOp::LoadEffect, name});
    if (failing_.count(name)) {
        why = "undecodable (simulated)";
        return false;
    }
    loaded_.insert(name);
    return true;
}

void RecordingAudioBackend::unloadEffect(const std::string& name) {
    record({AudioOp::UnloadEffect, name});
    loaded_.erase(name);
}

unsigned RecordingAudioBackend::playEffect(const std::string& name, bool loop, float pitch,
                                           float pan, float gain, float effectsVolume) {
    // The id advances even when calls are not kept, so a run hands out the same ids either way.
    const unsigned id = nextId_++;
    // Not even the call is built when nothing keeps it: its name would allocate on every hit.
    if (keepCalls_)
        record({AudioOp::PlayEffect, name, loop, pitch, pan, gain, effectsVolume, id});
    return id;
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
        // Uses the effects volume stored with the play: gain 0.8 at volume 0 gives 0 and is left
        // out, even if the volume was raised later.
        if (call.op == AudioOp::PlayEffect && call.gain * call.volume > 0.f) {
            names.push_back(call.name);
        }
    }
    return names;
}

std::vector<std::string> RecordingAudioBackend::musicPlayed() const {
    std::vector<std::string> names;
    for (const auto& call : calls_) {
        if (call.op == AudioOp::PlayMusic)
            names.push_back(call.name);
    }
    return names;
}

std::vector<std::string> RecordingAudioBackend::transcript() const {
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const auto& call : calls_) lines.push_back(describe(call));
    return lines;
}

std::string RecordingAudioBackend::describe(const AudioCall& call) {
    // Indexed by the value of AudioOp, so the entries must follow the enum's order: PlayEffect is
    // 10 and picks "play-effect". The assert below catches a differing count but not two swapped
    // names.
    static const char* const kNames[] = {
        "open",          "close",          "load-music",   "play-music",
        "pause-music",   "resume-music",   "stop-music",   "music-volume",
        "load-effect",   "unload-effect",  "play-effect",  "stop-effect",
        "pause-effects", "resume-effects", "stop-effects", "effects-volume",
    };
    static_assert(std::size(kNames) == static_cast<size_t>(AudioOp::EffectsVolume) + 1);
    std::string line = kNames[static_cast<size_t>(call.op)];
    if (!call.name.empty())
        line += " " + call.name;
    switch (call.op) {
        case AudioOp::PlayMusic:
            if (call.loop)
                line += " loop";
            break;
        case AudioOp::PlayEffect:
            if (call.loop)
                line += " loop";
            // Written as a negated comparison so that a NaN level counts as silent, in agreement
            // with effectsHeard().
            if (!(call.gain * call.volume > 0.f))
                line += " silent";
            break;
        case AudioOp::MusicVolume:
        case AudioOp::EffectsVolume: {
            char level[32];
            std::snprintf(level, sizeof level, " %g", static_cast<double>(call.volume));
            line += level;
            break;
        }
        case AudioOp::StopEffect:
            line += " #" + std::to_string(call.id);
            break;
        default:
            break;
    }
    return line;
}

void RecordingAudioBackend::advance(double seconds) {
    // No track length is known here, so the position runs on past any end and looping does not
    // wrap it.
    if (musicState_ == MusicState::Playing && seconds > 0)
        musicPosition_ += seconds;
}

}  // namespace eng
