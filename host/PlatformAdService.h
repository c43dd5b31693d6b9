#pragma once
// Where the platform the program runs on brings an ad network of its own: the program puts it in
// front of its stand-in ad. The desktop has none (host/PlatformAdService.cpp); the browser
// build's is the page's (web/PageAdService.cpp), linked in its place.

#include <memory>

class AdService;

/// The platform's own ad service, installed in front of `standIn` (which answers whatever the
/// platform's cannot) until it goes; null where the stand-in is the only one. `standIn` must
/// outlive it. Main thread.
std::unique_ptr<AdService> platformAdService(AdService& standIn);
