#include "engine/platform/StorageSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

void syncStorage() {
#ifdef __EMSCRIPTEN__
    // The page's shell owns the mount and runs one copy at a time.
    EM_ASM({
        if (Module.tessSyncStorage)
            Module.tessSyncStorage();
    });
#endif
}

}  // namespace eng
