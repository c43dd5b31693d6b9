#pragma once
// The one asset the game cannot start without. The menu's buttons, and with them every way into
// a game, are frames of the menu sheet: without it the game could only show an empty menu for
// ever. Any other missing picture is drawn empty and the game goes on. Every host loads it
// before the game launches and refuses to start without it.

#include <string>

namespace eng {
class Engine;
}

class StartSheet {
  public:
    /// Loads the menu sheet into the running engine's sprite-frame cache (main thread). False,
    /// with one sentence naming the folder or the file at fault in `why`, when the asset folder
    /// does not exist or the sheet (or its texture) cannot be used; the errors that follow from
    /// the first are left out of it and of the log.
    static bool load(eng::Engine& engine, std::string& why);
};
