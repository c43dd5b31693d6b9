#include "engine/base/Ref.h"

namespace eng {

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    // Never destroyed: a host's exit handlers may run while another thread is still inside a
    // frame (a JVM's System.exit), and that frame pools objects until it returns.
    static ReleasePool* pool = new ReleasePool;
    return *pool;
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
