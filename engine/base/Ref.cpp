#include "engine/base/Ref.h"

namespace eng {

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others: loop until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* obj : batch) obj->release();
    }
}

}  // namespace eng
