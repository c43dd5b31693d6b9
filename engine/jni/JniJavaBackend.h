#pragma once
// The Java bridge's backend for a library hosted by a real Java VM. Each call gets the calling
// thread's JNIEnv (attaching the thread for the call when the VM does not know it yet), looks the
// class and the static method up by name and JNI signature, and calls it. A class or method that
// is missing, or an exception the method throws, gives false: the pending exception is cleared
// and one line is logged, so the caller goes on as with any "no". Every local reference the
// call made is released before it returns. Usable from any thread the VM may attach.

#include <jni.h>

#include <string>

#include "engine/platform/JavaBackend.h"

namespace eng {

class JniJavaBackend : public JavaBackend {
  public:
    /// Calls into `vm`, which must outlive this backend.
    explicit JniJavaBackend(JavaVM* vm) : vm_(vm) {}

    /// `signature` must be "()V"; any other counts as a missing method.
    JavaCall callStaticVoid(const std::string& cls, const std::string& method,
                            const std::string& signature) override;
    /// `signature` must be "(I)Z"; any other counts as a missing method.
    JavaCall callStaticBool(const std::string& cls, const std::string& method,
                            const std::string& signature, int arg) override;

  private:
    // Runs `call(env, clazz, methodId)` once the method is found; `call` returns the method's
    // result (false for a void method). `shape` is the one signature `call` can make.
    template <class Call>
    JavaCall invoke(const std::string& cls, const std::string& method, const std::string& signature,
                    const char* shape, Call call);

    JavaVM* vm_;
};

}  // namespace eng
