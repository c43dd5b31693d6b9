#pragma once
// Calls to static methods of the app's Java classes, looked up by class, method name and JNI
// signature at every call. On desktop the "Java side" is whatever handlers the program has
// registered; a JNI backend can later resolve the same calls against a real VM. A missing class
// or method is an ordinary outcome (reported, logged at debug level), never an exception.

#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace eng {

/// Whether a class and a method of it (with that exact signature) exist.
enum class JavaLookup { Found, MissingClass, MissingMethod };

/// Outcome of a call: whether the method was found (and so called), and what it returned
/// (always false for a void method or one that was not found).
struct JavaCall {
    JavaLookup lookup = JavaLookup::MissingClass;
    bool value = false;

    bool found() const { return lookup == JavaLookup::Found; }
};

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

    /// Whether a void call to that method would find it (a bool handler does not count).
    Lookup lookupVoid(const std::string& cls, const std::string& method,
                      const std::string& signature) const;
    /// Whether a bool call to that method would find it (a void handler does not count).
    Lookup lookupBool(const std::string& cls, const std::string& method,
                      const std::string& signature) const;

  private:
    using Key = std::tuple<std::string, std::string, std::string>;

    bool hasClass(const std::string& cls) const;
    void logMissing(Lookup lookup, const std::string& cls, const std::string& method,
                    const std::string& signature) const;

    std::map<Key, std::function<void()>> voidHandlers_;
    std::map<Key, std::function<bool(int)>> boolHandlers_;
};

}  // namespace eng
