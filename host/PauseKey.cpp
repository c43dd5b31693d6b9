/*
 * Presses back on the screen the director shows, if there is one.
 */
#include "host/PauseKey.h"

#include "engine/core/Director.h"
#include "game/app/GameView.h"

void pressPauseKey() {
    if (eng::Director* director = eng::Director::getInstance())
        GameView(*director).pressBack();
}
