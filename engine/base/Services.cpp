/*
 * Builds the shared context on first use, its pointers all null.
 */
#include "engine/base/Services.h"

namespace eng {

Services& services() {
    static Services s;
    return s;
}

}  // namespace eng
