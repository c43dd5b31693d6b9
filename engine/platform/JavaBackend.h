#pragma once
// A Java side other than the registered handlers: a real virtual machine behind JNI, or a
// stand-in a test provides. JavaBridge hands it every call once it is installed.

#include <string>

#include "engine/platform/JavaCall.h"

namespace eng {

class JavaBackend {
  public:
    virtual ~JavaBackend() = default;

    /// Looks up and calls the static void method `method` with JNI `signature` of class `cls`
    /// (a JNI path such as "org/example/Thing"); never throws, whatever the Java side does.
    virtual JavaCall callStaticVoid(const std::string& cls, const std::string& method,
                                    const std::string& signature) = 0;
    /// Same for a static method taking one int and returning boolean.
    virtual JavaCall callStaticBool(const std::string& cls, const std::string& method,
                                    const std::string& signature, int arg) = 0;
};

}  // namespace eng
