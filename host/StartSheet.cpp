#include "host/StartSheet.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Services.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Engine.h"
#include "game/services/AssetNames.h"

bool StartSheet::load(eng::Engine& engine, std::string& why) {
    const std::string& root = engine.config().assetRoot;
    std::error_code ec;
    // An archive was opened, and its directory checked, when the engine started.
    if (!eng::services().assets->isArchive() && !std::filesystem::is_directory(root, ec)) {
        why = "the asset folder " + root + " does not exist";
        return false;
    }
    // The first error says which file failed and how; it goes into the one sentence, and the
    // errors that follow from it are left out.
    std::string firstError;
    engine.log().setSink([&firstError](eng::Log::Level level, const std::string& line) {
        if (level == eng::Log::Level::Error) {
            const size_t tagEnd = line.find(": ");
            if (firstError.empty())
                firstError = tagEnd == std::string::npos ? line : line.substr(tagEnd + 2);
        } else {
            std::fprintf(stderr, "%s/%s\n", eng::Log::levelName(level), line.c_str());
        }
    });
    const char* sheet = AssetNames::kMenuSheet.plist;
    const bool loaded = eng::services().frames->addSpriteFramesWithFile(sheet);
    engine.log().setSink({});
    if (!loaded) {
        why = std::string("the game cannot start without the sprite sheet ") + sheet + " in " +
              root + ": " + firstError;
    }
    return loaded;
}
