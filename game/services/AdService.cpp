#include "game/services/AdService.h"

#include "game/services/AdBridge.h"

namespace {

// The host's own service, set by the host for as long as it lives; null sends the game's
// requests to the app's Java ad bridge, as on a phone.
AdService* gInstalled = nullptr;

}  // namespace

AdService& AdService::current() {
    // Never destroyed: a hosting VM's exit handlers may run while the game's thread still asks.
    static AdBridge* const bridge = new AdBridge;
    return gInstalled ? *gInstalled : *bridge;
}

void AdService::install(AdService* service) {
    gInstalled = service;
}

bool AdService::installed(const AdService* service) {
    return service != nullptr && gInstalled == service;
}
