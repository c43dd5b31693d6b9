/*
 * Ties the application's life to this object: game-wide values reset on construction, application
 * created and launched by launch(), deleted on destruction.
 */
#include "host/Game.h"

#include "engine/runtime/Engine.h"
#include "game/app/AppStartup.h"
#include "host/StartSheet.h"

Game::Game(eng::Engine& engine) : engine_(engine) {
    appFreshStart();
}

Game::~Game() {
    appShutdownEntry();
}

Game::Launch Game::launch(std::string& why, StartSheetCheck check) {
    // An empty menu for ever is no start.
    if (check == StartSheetCheck::Required && !StartSheet::load(engine_, why))
        return Launch::NoStartSheet;
    // Creates the application that the engine launches next, so it must come first.
    appStartupEntry();
    if (!engine_.launch()) {
        why = "the game could not start";
        return Launch::Failed;
    }
    return Launch::Started;
}
