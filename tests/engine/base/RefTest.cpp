/*
 * Checks that an autoreleased object is deleted when the shared pool drains unless a RefPtr still
 * holds it, using a probe that counts deletions through a pointer to the test's own variable.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace eng {
namespace {

struct Probe : Ref {
    explicit Probe(int* deleted) : deleted_(deleted) {}
    ~Probe() override { ++*deleted_; }
    int* deleted_;
};

TEST(Ref, AutoreleasedObjectLivesUntilThePoolDrains) {
    int deleted = 0;
    auto* p = new Probe(&deleted);
    p->autorelease();
    EXPECT_EQ(deleted, 0);
    ReleasePool::instance().drain();
    EXPECT_EQ(deleted, 1);
}

TEST(Ref, RetainedObjectSurvivesTheDrain) {
    int deleted = 0;
    RefPtr<Probe> kept;
    {
        auto* p = new Probe(&deleted);
        p->autorelease();
        kept = p;
    }
    ReleasePool::instance().drain();
    EXPECT_EQ(deleted, 0);
    // The drain gave up the creation reference; the one left belongs to `kept`.
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept = nullptr;
    EXPECT_EQ(deleted, 1);
}

}  // namespace
}  // namespace eng
