#include "game/app/AppStartup.h"

#include <memory>

#include "engine/platform/Log.h"
#include "game/app/AppEntry.h"
#include "game/services/Macros.h"

namespace {
// The process's application object; the platform glue reaches it through the engine's
// Application::getInstance().
std::unique_ptr<AppEntry> gAppEntry;
}  // namespace

void appFreshStart() {
    Macros::getInstance()->reset();
}

void appStartupEntry() {
    eng::Log::print(eng::Log::Level::Debug, "main", "starting the game");
    // Reset first so the older instance is gone before the new one registers itself.
    gAppEntry.reset();
    gAppEntry = std::make_unique<AppEntry>();
}

void appShutdownEntry() {
    gAppEntry.reset();
}
