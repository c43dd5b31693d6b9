/*
 * Answers calls to static Java methods, from the installed backend when there is one and otherwise
 * from two maps of handlers, one for void and one for bool methods. Without a backend a call first
 * looks its key up; a miss is logged and returned as the lookup result, and a hit runs a copy of
 * the handler. Registering a key in one map removes it from the other, so a class, method and
 * signature name one kind of handler at a time.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/platform/Log.h"

namespace eng {

JavaCall JavaBridge::callStaticVoid(const std::string& cls, const std::string& method,
                                    const std::string& signature) {
    if (backend_)
        return backend_->callStaticVoid(cls, method, signature);
    // The lookup has to come first: at() below throws for an absent key, while a miss here ends as
    // an ordinary result.
    Lookup lookup = lookupVoid(cls, method, signature);
    if (lookup != Lookup::Found) {
        logMissing(lookup, cls, method, signature);
        return {lookup, false};
    }
    // A copy, so a handler that unregisters itself (or others) stays alive while it runs.
    auto handler = voidHandlers_.at(Key{cls, method, signature});
    // An empty function may be registered. Calling it would throw std::bad_function_call, so it
    // counts as found and does nothing.
    if (handler)
        handler();
    return {Lookup::Found, false};
}

JavaCall JavaBridge::callStaticBool(const std::string& cls, const std::string& method,
                                    const std::string& signature, int arg) {
    if (backend_)
        return backend_->callStaticBool(cls, method, signature, arg);
    Lookup lookup = lookupBool(cls, method, signature);
    if (lookup != Lookup::Found) {
        logMissing(lookup, cls, method, signature);
        return {lookup, false};
    }
    // Copied for the same reason as in callStaticVoid; an empty handler answers false.
    auto handler = boolHandlers_.at(Key{cls, method, signature});
    return {Lookup::Found, handler ? handler(arg) : false};
}

void JavaBridge::registerVoid(const std::string& cls, const std::string& method,
                              const std::string& signature, std::function<void()> handler) {
    Key key{cls, method, signature};
    // Without this erase, a key once registered as void and now as bool would be found by both
    // lookups.
    boolHandlers_.erase(key);
    voidHandlers_[key] = std::move(handler);
}

void JavaBridge::registerBool(const std::string& cls, const std::string& method,
                              const std::string& signature, std::function<bool(int)> handler) {
    Key key{cls, method, signature};
    voidHandlers_.erase(key);
    boolHandlers_[key] = std::move(handler);
}

bool JavaBridge::unregister(const std::string& cls, const std::string& method,
                            const std::string& signature) {
    Key key{cls, method, signature};
    return voidHandlers_.erase(key) + boolHandlers_.erase(key) > 0;
}

void JavaBridge::clear() {
    voidHandlers_.clear();
    boolHandlers_.clear();
}

void JavaBridge::setBackend(std::unique_ptr<JavaBackend> backend) {
    // The previous backend is destroyed here, so pointers obtained earlier from backend() no
    // longer hold.
    backend_ = std::move(backend);
}

JavaBridge::Lookup JavaBridge::lookupVoid(const std::string& cls, const std::string& method,
                                          const std::string& signature) const {
    if (voidHandlers_.count(Key{cls, method, signature}))
        return Lookup::Found;
    // hasClass() searches both maps, so a class known only through a bool handler gives
    // MissingMethod here, not MissingClass.
    return hasClass(cls) ? Lookup::MissingMethod : Lookup::MissingClass;
}

JavaBridge::Lookup JavaBridge::lookupBool(const std::string& cls, const std::string& method,
                                          const std::string& signature) const {
    if (boolHandlers_.count(Key{cls, method, signature}))
        return Lookup::Found;
    return hasClass(cls) ? Lookup::MissingMethod : Lookup::MissingClass;
}

bool JavaBridge::hasClass(const std::string& cls) const {
    // Keys sort by class first, so the first key not below (cls, "", "") tells.
    auto inVoid = voidHandlers_.lower_bound(Key{cls, "", ""});
    if (inVoid != voidHandlers_.end() && std::get<0>(inVoid->first) == cls)
        return true;
    // For "a/B", a key ("a/B", "run", "()V") is not below the bound and matches; if the first one
    // is of "a/C", the class has no bool handler.
    auto inBool = boolHandlers_.lower_bound(Key{cls, "", ""});
    return inBool != boolHandlers_.end() && std::get<0>(inBool->first) == cls;
}

void JavaBridge::logMissing(Lookup lookup, const std::string& cls, const std::string& method,
                            const std::string& signature) const {
    if (lookup == Lookup::MissingClass) {
        Log::print(Log::Level::Debug, "java", "class %s not found (calling %s%s)", cls.c_str(),
                   method.c_str(), signature.c_str());
    } else {
        Log::print(Log::Level::Debug, "java", "method %s.%s%s not found", cls.c_str(),
                   method.c_str(), signature.c_str());
    }
}

}  // namespace eng
