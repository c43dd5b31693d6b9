#include "engine/jni/JniJavaBackend.h"

#include "engine/platform/Log.h"

namespace eng {

namespace {

// The calling thread's JNIEnv for the length of one call. A thread the VM did not know is
// attached here and detached again at the end, so no native thread stays attached behind the
// app's back (a thread that exits attached leaks, or aborts the VM on some platforms).
class ThreadEnv {
  public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        void* env = nullptr;
        const jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (got == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (got == JNI_EDETACHED &&
                   vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) {
            attached_ = true;
        } else {
            env_ = nullptr;
        }
    }
    ~ThreadEnv() {
        if (attached_)
            vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Local references made inside are released when it ends, however the call went.
class LocalFrame {
  public:
    explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(8) == 0) {}
    ~LocalFrame() {
        if (pushed_)
            env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    bool ok() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_;
};

// The pending exception's own description ("java.lang.IllegalStateException: no network"), or
// its absence; clears it either way, and anything describing it may throw in turn.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown)
        return "";
    env->ExceptionClear();
    std::string text = "an exception";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString =
        type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    auto described =
        toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (described && !env->ExceptionCheck()) {
        if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(described, chars);
        }
    }
    env->ExceptionClear();
    return text;
}

}  // namespace

template <class Call>
JavaCall JniJavaBackend::invoke(const std::string& cls, const std::string& method,
                                const std::string& signature, const char* shape, Call call) {
    // JNI calls a method through the C type it is asked for: a signature of another shape would
    // be called wrongly, so it counts as a method this call cannot have.
    if (signature != shape) {
        Log::print(Log::Level::Warn, "java", "%s.%s%s cannot be called as %s", cls.c_str(),
                   method.c_str(), signature.c_str(), shape);
        return {JavaLookup::MissingMethod, false};
    }
    ThreadEnv threadEnv(vm_);
    JNIEnv* env = threadEnv.get();
    if (!env) {
        Log::print(Log::Level::Warn, "java", "no Java environment on this thread (calling %s.%s%s)",
                   cls.c_str(), method.c_str(), signature.c_str());
        return {JavaLookup::MissingClass, false};
    }
    LocalFrame frame(env);
    if (!frame.ok()) {
        takeException(env);
        Log::print(Log::Level::Warn, "java", "no room for local references (calling %s.%s%s)",
                   cls.c_str(), method.c_str(), signature.c_str());
        return {JavaLookup::MissingClass, false};
    }
    jclass clazz = env->FindClass(cls.c_str());
    if (!clazz) {
        takeException(env);
        Log::print(Log::Level::Debug, "java", "class %s not found (calling %s%s)", cls.c_str(),
                   method.c_str(), signature.c_str());
        return {JavaLookup::MissingClass, false};
    }
    jmethodID id = env->GetStaticMethodID(clazz, method.c_str(), signature.c_str());
    if (!id) {
        takeException(env);
        Log::print(Log::Level::Debug, "java", "method %s.%s%s not found", cls.c_str(),
                   method.c_str(), signature.c_str());
        return {JavaLookup::MissingMethod, false};
    }
    const bool value = call(env, clazz, id);
    if (env->ExceptionCheck()) {
        const std::string thrown = takeException(env);
        Log::print(Log::Level::Warn, "java", "%s.%s%s threw %s; taken as false", cls.c_str(),
                   method.c_str(), signature.c_str(), thrown.c_str());
        return {JavaLookup::Found, false};
    }
    return {JavaLookup::Found, value};
}

JavaCall JniJavaBackend::callStaticVoid(const std::string& cls, const std::string& method,
                                        const std::string& signature) {
    return invoke(cls, method, signature, "()V", [](JNIEnv* env, jclass clazz, jmethodID id) {
        env->CallStaticVoidMethod(clazz, id);
        return false;
    });
}

JavaCall JniJavaBackend::callStaticBool(const std::string& cls, const std::string& method,
                                        const std::string& signature, int arg) {
    return invoke(cls, method, signature, "(I)Z", [arg](JNIEnv* env, jclass clazz, jmethodID id) {
        return env->CallStaticBooleanMethod(clazz, id, static_cast<jint>(arg)) == JNI_TRUE;
    });
}

}  // namespace eng
