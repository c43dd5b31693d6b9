#pragma once
// Calls to static methods of the app's Java classes, looked up by class, method name and JNI
// signature at every call. On desktop and in tests the "Java side" is whatever handlers the
// program has registered; a library hosted by a Java VM installs a backend that resolves the
// same calls against that VM. A missing class or method is an ordinary outcome (reported, logged
// at debug level), never an exception.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/platform/JavaBackend.h"
#include "engine/platform/JavaCall.h"

namespace eng {

class JavaBridge {
  public:
    using Lookup = JavaLookup;

    /// Calls a static method taking nothing and returning void.
    JavaCall callStaticVoid(const std::string& cls, const std::string& method,
                            const std::string& signature);
    /// Calls a static method taking one int and returning boolean.
    JavaCall callStaticBool(const std::string& cls, const std::string& method,
                            const std::string& signature, int arg);

    /// Installs (or replaces) the handler run by callStaticVoid(cls, method, signature).
    void registerVoid(const std::string& cls, const std::string& method,
                      const std::string& signature, std::function<void()> handler);
    /// Installs (or replaces) the handler run by callStaticBool(cls, method, signature, arg).
    void registerBool(const std::string& cls, const std::string& method,
                      const std::string& signature, std::function<bool(int)> handler);
    /// Removes the handler of that exact method and signature; true when there was one.
    bool unregister(const std::string& cls, const std::string& method,
                    const std::string& signature);
    /// Removes every handler.
    void clear();

    /// Sends every later call to `backend` instead of the handlers; null goes back to them.
    /// The handlers stay registered either way.
    void setBackend(std::unique_ptr<JavaBackend> backend);
    /// The installed backend, or null when the handlers answer.
    JavaBackend* backend() const { return backend_.get(); }

  private:
    using Key = std::tuple<std::string, std::string, std::string>;

    // Whether a void (bool) handler is registered for that method; a handler of the other kind
    // does not count. They speak of the handlers alone, not of an installed backend, which can
    // only be asked by calling: a call's own lookup is the one answer that holds for both.
    Lookup lookupVoid(const std::string& cls, const std::string& method,
                      const std::string& signature) const;
    Lookup lookupBool(const std::string& cls, const std::string& method,
                      const std::string& signature) const;

    bool hasClass(const std::string& cls) const;
    void logMissing(Lookup lookup, const std::string& cls, const std::string& method,
                    const std::string& signature) const;

    std::map<Key, std::function<void()>> voidHandlers_;
    std::map<Key, std::function<bool(int)>> boolHandlers_;
    std::unique_ptr<JavaBackend> backend_;
};

}  // namespace eng
