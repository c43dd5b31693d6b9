#include "game/services/Macros.h"

Macros* Macros::getInstance() {
    // Deliberately leaked: the state must outlive every scene, including ones torn down at exit.
    static Macros* instance = new Macros();
    return instance;
}

void Macros::reset() {
    soundOn = false;
    continueGranted = false;
    ballTotal = 0;
    lastScore = 0;
}
