#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the release pool, which drops it when the frame ends.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    /// Adds one reference.
    void retain() { ++refCount_; }
    /// Drops one reference; deletes the object when none is left.
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0)
            delete this;
    }
    /// Hands one reference to the release pool; returns this for chaining.
    Ref* autorelease();
    /// Current number of references.
    int getReferenceCount() const { return refCount_; }

  protected:
    Ref() = default;

  private:
    int refCount_ = 1;
};

/// Objects whose reference is released at the end of the frame (drained by the engine's loop).
class ReleasePool {
  public:
    /// The process's release pool.
    static ReleasePool& instance();
    /// Takes over one reference of `obj`.
    void add(Ref* obj) { objects_.push_back(obj); }
    /// Releases every pooled reference; objects pooled while draining are released too.
    void drain();
    /// Number of references waiting in the pool.
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

/// Owning smart pointer over an intrusive reference count (retains on copy, releases on reset).
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_)
            p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

}  // namespace eng
