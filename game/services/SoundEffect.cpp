/*
 * Sends a named effect to the audio service with one fixed parameter set.
 */
#include "game/services/SoundEffect.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"

void playSoundEffect(const char* name) {
    if (eng::AudioEngine* audio = eng::services().audio)
        audio->playEffect(name, false, 1.f, 0.f, 1.f);
}
