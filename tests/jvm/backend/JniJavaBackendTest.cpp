#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/jni/JniJavaBackend.h"
#include "tests/engine/platform/LogCapture.h"

namespace eng {
namespace {

using testing::LogCapture;

const char* const kProbe = "org/tessavil/probe/Probe";

// What the VM printed: with -Xcheck:jni it warns of every misuse it sees (a call made with an
// exception pending, local references beyond the capacity the native frame asked for).
std::mutex vmMessagesLock;
std::vector<std::string> vmMessages;

jint vmPrint(FILE*, const char* format, va_list args) {
    char line[1024];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> guard(vmMessagesLock);
    vmMessages.push_back(line);
    return n;
}

std::vector<std::string> vmWarnings() {
    std::lock_guard<std::mutex> guard(vmMessagesLock);
    std::vector<std::string> out;
    for (const std::string& line : vmMessages) {
        if (line.find("WARNING") != std::string::npos)
            out.push_back(line);
    }
    return out;
}

// One VM per process (a VM cannot be created twice), on the first test's thread, which stays
// attached as the main thread of an app would.
JavaVM* vm() {
    static JavaVM* instance = [] {
        std::string classPath = std::string("-Djava.class.path=") + TESS_PROBE_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return instance;
}

JNIEnv* env() {
    void* out = nullptr;
    return vm()->GetEnv(&out, JNI_VERSION_1_6) == JNI_OK ? static_cast<JNIEnv*>(out) : nullptr;
}

int probeInt(const char* field) {
    JNIEnv* e = env();
    jclass probe = e->FindClass(kProbe);
    const int value = e->GetStaticIntField(probe, e->GetStaticFieldID(probe, field, "I"));
    e->DeleteLocalRef(probe);
    return value;
}

class JniJavaBackendTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(vm(), nullptr) << "no Java VM could be created"; }
    void TearDown() override {
        EXPECT_EQ(vmWarnings(), std::vector<std::string>{}) << "the VM saw JNI misused";
    }

    LogCapture log;
};

struct CallCase {
    const char* cls;
    const char* method;
    const char* signature;
    bool asBool;
    int arg;
    JavaLookup lookup;
    bool value;
    // A failure says so in one line; a call that worked says nothing.
    size_t logLines;
};

void PrintTo(const CallCase& c, std::ostream* out) {
    *out << c.cls << "." << c.method << c.signature << (c.asBool ? " bool " : " void ") << c.arg;
}

class JniCalls : public JniJavaBackendTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(JniCalls, LookUpAndCallLeaveNoExceptionPending) {
    const CallCase& c = GetParam();
    JniJavaBackend java(vm());
    const JavaCall call = c.asBool ? java.callStaticBool(c.cls, c.method, c.signature, c.arg)
                                   : java.callStaticVoid(c.cls, c.method, c.signature);
    EXPECT_EQ(call.lookup, c.lookup);
    EXPECT_EQ(call.value, c.value);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(log.tagged("java").size(), c.logLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JniCalls,
    ::testing::Values(
        CallCase{kProbe, "answer", "(I)Z", true, 3, JavaLookup::Found, true, 0},
        CallCase{kProbe, "answer", "(I)Z", true, 4, JavaLookup::Found, false, 0},
        CallCase{kProbe, "ping", "()V", false, 0, JavaLookup::Found, false, 0},
        CallCase{"org/tessavil/probe/Absent", "answer", "(I)Z", true, 3, JavaLookup::MissingClass,
                 false, 1},
        CallCase{"org/tessavil/probe/Absent", "ping", "()V", false, 0, JavaLookup::MissingClass,
                 false, 1},
        CallCase{kProbe, "absent", "(I)Z", true, 3, JavaLookup::MissingMethod, false, 1},
        CallCase{kProbe, "absent", "()V", false, 0, JavaLookup::MissingMethod, false, 1},
        // The method exists under another signature only.
        CallCase{kProbe, "ping", "(I)Z", true, 3, JavaLookup::MissingMethod, false, 1},
        CallCase{kProbe, "answer", "()V", false, 0, JavaLookup::MissingMethod, false, 1},
        // A shape the call cannot make is refused before Java is asked.
        CallCase{kProbe, "answer", "(J)Z", true, 3, JavaLookup::MissingMethod, false, 1},
        // Found, but what they throw is cleared and counts as false.
        CallCase{kProbe, "explode", "(I)Z", true, 3, JavaLookup::Found, false, 1},
        CallCase{kProbe, "explodeVoid", "()V", false, 0, JavaLookup::Found, false, 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(JniJavaBackendTest, AThrownExceptionIsLoggedWithItsMessageAndTheNextCallWorks) {
    JniJavaBackend java(vm());
    EXPECT_FALSE(java.callStaticBool(kProbe, "explode", "(I)Z", 3).value);
    const std::vector<std::string> lines = log.tagged("java");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("exploded on 3"), std::string::npos) << lines[0];
    EXPECT_TRUE(java.callStaticBool(kProbe, "answer", "(I)Z", 5).value);
    EXPECT_EQ(probeInt("lastKind"), 5);
}

TEST_F(JniJavaBackendTest, ANativeThreadIsAttachedForTheCallAndDetachedAfter) {
    JniJavaBackend java(vm());
    const int pingsBefore = probeInt("pings");
    jint before = JNI_OK;
    jint after = JNI_OK;
    JavaCall call;
    std::thread native([&] {
        void* unused = nullptr;
        before = vm()->GetEnv(&unused, JNI_VERSION_1_6);
        call = java.callStaticBool(kProbe, "answer", "(I)Z", 7);
        java.callStaticVoid(kProbe, "ping", "()V");
        after = vm()->GetEnv(&unused, JNI_VERSION_1_6);
    });
    native.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_TRUE(call.found());
    EXPECT_TRUE(call.value);
    EXPECT_EQ(probeInt("pings"), pingsBefore + 1);
    EXPECT_EQ(after, JNI_EDETACHED) << "the thread was left attached";
}

TEST_F(JniJavaBackendTest, AnAttachedThreadStaysAttachedAndKeepsNoLocalReferences) {
    JniJavaBackend java(vm());
    JNIEnv* e = env();
    // Room for a handful of references: calls that leaked theirs would overflow it (the VM warns,
    // see TearDown), and the frame's own references must survive them.
    ASSERT_EQ(e->PushLocalFrame(4), 0);
    jclass mine = e->FindClass(kProbe);
    for (int i = 0; i < 20000; ++i) java.callStaticBool(kProbe, "answer", "(I)Z", i);
    EXPECT_EQ(e->EnsureLocalCapacity(4), 0);
    EXPECT_EQ(e->GetStaticIntField(mine, e->GetStaticFieldID(mine, "lastKind", "I")), 19999);
    e->PopLocalFrame(nullptr);
    EXPECT_NE(env(), nullptr);
}

}  // namespace
}  // namespace eng
