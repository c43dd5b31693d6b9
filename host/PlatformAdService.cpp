#include "host/PlatformAdService.h"

#include "game/services/AdService.h"

std::unique_ptr<AdService> platformAdService(AdService&) {
    // The desktop's only ads are the stand-in's.
    return nullptr;
}
