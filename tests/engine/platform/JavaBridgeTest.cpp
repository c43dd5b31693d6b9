/*
 * Checks how static Java calls are answered by handlers registered in C++, or by a backend that
 * takes their place. A call names a class, a method and a signature, and its result tells whether
 * the lookup succeeded as well as the boolean that came back. The tests register handlers, make
 * calls, and compare the lookup outcome, the value and the side effects. They also cover changes
 * to the registrations, one of them made while a handler is running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "tests/engine/platform/LogCapture.h"

namespace eng {
namespace {

using testing::LogCapture;

// Written with slashes, as JNI spells class names. It is only a lookup key here, so it must match
// exactly.
const char* const kClass = "org/tessavil/game/ADBridge";

// Missing lookups log at debug level; keep them out of the test output.
class JavaBridgeTest : public ::testing::Test {
  protected:
    LogCapture log;
};

TEST_F(JavaBridgeTest, NothingRegisteredIsAMissingClass) {
    JavaBridge java;
    JavaCall v = java.callStaticVoid(kClass, "requestInterstitial", "()V");
    JavaCall b = java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 0);
    EXPECT_EQ(v.lookup, JavaLookup::MissingClass);
    EXPECT_EQ(b.lookup, JavaLookup::MissingClass);
    EXPECT_FALSE(b.value);
    EXPECT_FALSE(b.found());
    // Each failed lookup leaves one line under the "java" tag. The ASSERT stops the test before
    // the index below could run past the end.
    ASSERT_EQ(log.tagged("java").size(), 2u);
    EXPECT_NE(log.tagged("java")[0].find("class"), std::string::npos);
}

// One registered method makes its class known; after that the method name, signature and kind of
// call must all match. Asking for "(I)Z" as a void call is therefore a missing method, not a
// missing class. Class names match whole and not by prefix: both "ADBridge2" and the bare package
// are missing classes.
TEST_F(JavaBridgeTest, AKnownClassWithoutThatMethodIsAMissingMethod) {
    JavaBridge java;
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [](int) { return true; });
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
        bool asBool;
        JavaLookup expected;
    };
    const Case cases[] = {
        {kClass, "requestRewardAD", "(I)Z", true, JavaLookup::Found},
        {kClass, "requestInterstitial", "()V", false, JavaLookup::MissingMethod},
        {kClass, "requestRewardAD", "(J)Z", true, JavaLookup::MissingMethod},
        {kClass, "requestRewardAD", "(I)Z", false, JavaLookup::MissingMethod},
        {kClass, "requestrewardad", "(I)Z", true, JavaLookup::MissingMethod},
        {"org/tessavil/game/Other", "requestRewardAD", "(I)Z", true, JavaLookup::MissingClass},
        {"org/tessavil/game/ADBridge2", "requestRewardAD", "(I)Z", true, JavaLookup::MissingClass},
        {"org/tessavil/game", "requestRewardAD", "(I)Z", true, JavaLookup::MissingClass},
    };
    for (const auto& c : cases) {
        JavaCall call = c.asBool ? java.callStaticBool(c.cls, c.method, c.signature, 1)
                                 : java.callStaticVoid(c.cls, c.method, c.signature);
        EXPECT_EQ(call.lookup, c.expected) << c.cls << " " << c.method << c.signature;
        // A failed lookup must carry false, so a caller that reads only the value never takes a
        // missing method for a yes.
        if (!call.found()) {
            EXPECT_FALSE(call.value);
        }
    }
}

// The handler refuses kind 3 alone, so a value that was fixed or inverted on the way back would
// show. The recorded kinds prove that each argument arrived once and in order.
TEST_F(JavaBridgeTest, HandlersAreCalledWithTheirArgumentAndTheirResultReturned) {
    JavaBridge java;
    std::vector<int> kinds;
    int interstitials = 0;
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [&](int kind) {
        kinds.push_back(kind);
        return kind != 3;
    });
    java.registerVoid(kClass, "requestInterstitial", "()V", [&] { ++interstitials; });

    for (int kind = 0; kind <= 4; ++kind) {
        JavaCall call = java.callStaticBool(kClass, "requestRewardAD", "(I)Z", kind);
        EXPECT_TRUE(call.found());
        EXPECT_EQ(call.value, kind != 3) << kind;
    }
    EXPECT_TRUE(java.callStaticVoid(kClass, "requestInterstitial", "()V").found());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(interstitials, 1);
}

// The key is class, method and signature, without the kind of handler. The void registration thus
// takes the boolean one's place even though the signature ends in Z, and the class stays known
// through it.
TEST_F(JavaBridgeTest, RegisteringAgainReplacesTheHandler) {
    JavaBridge java;
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [](int) { return false; });
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [](int) { return true; });
    EXPECT_TRUE(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 0).value);
    // Same key as a void method now: the boolean one is gone.
    java.registerVoid(kClass, "requestRewardAD", "(I)Z", [] {});
    EXPECT_EQ(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 0).lookup,
              JavaLookup::MissingMethod);
}

// unregister tells whether it removed anything, so the second call returns false. The class is
// still known through requestInterstitial, which makes the lookup a missing method; once clear()
// drops that too, the class is missing.
TEST_F(JavaBridgeTest, UnregisteringTheLastMethodMakesTheClassMissing) {
    JavaBridge java;
    java.registerVoid(kClass, "requestInterstitial", "()V", [] {});
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [](int) { return true; });
    EXPECT_TRUE(java.unregister(kClass, "requestRewardAD", "(I)Z"));
    EXPECT_FALSE(java.unregister(kClass, "requestRewardAD", "(I)Z"));
    EXPECT_EQ(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 0).lookup,
              JavaLookup::MissingMethod);
    java.clear();
    EXPECT_EQ(java.callStaticVoid(kClass, "requestInterstitial", "()V").lookup,
              JavaLookup::MissingClass);
}

// The handler removes its own registration and then goes on to return a value. The bridge must
// keep the callable alive until it returns, since destroying a function object during its own call
// is undefined behaviour.
TEST_F(JavaBridgeTest, AHandlerMayUnregisterItselfWhileRunning) {
    JavaBridge java;
    int calls = 0;
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [&](int kind) {
        ++calls;
        java.unregister(kClass, "requestRewardAD", "(I)Z");
        return kind == 2;
    });
    EXPECT_TRUE(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 2).value);
    EXPECT_FALSE(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 2).found());
    EXPECT_EQ(calls, 1);
}

// A null handler still occupies its key, so the bridge has to check for it before making the call.
TEST_F(JavaBridgeTest, AnEmptyHandlerCountsAsFoundAndReturnsFalse) {
    JavaBridge java;
    java.registerBool(kClass, "requestRewardAD", "(I)Z", nullptr);
    JavaCall call = java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 0);
    EXPECT_TRUE(call.found());
    EXPECT_FALSE(call.value);
}

// Stands for a VM: answers every call itself and remembers what it was asked.
class RecordingBackend : public JavaBackend {
  public:
    // Keeps a reference to the test's list, because the bridge owns the backend and the test still
    // reads the list after the backend is removed. The list must outlive the last call made
    // through it.
    explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
    JavaCall callStaticVoid(const std::string& cls, const std::string& method,
                            const std::string& signature) override {
        calls_.push_back(cls + "." + method + signature);
        // The two answers are the reverse of what the handlers in the test below would give,
        // missing for the void call and true for the boolean one, so each result shows who
        // replied.
        return {JavaLookup::MissingMethod, false};
    }
    JavaCall callStaticBool(const std::string& cls, const std::string& method,
                            const std::string& signature, int arg) override {
        calls_.push_back(cls + "." + method + signature + " " + std::to_string(arg));
        return {JavaLookup::Found, true};
    }

  private:
    std::vector<std::string>& calls_;
};

TEST_F(JavaBridgeTest, ABackendAnswersInsteadOfTheHandlersUntilItIsRemoved) {
    JavaBridge java;
    int handled = 0;
    // The comma operator counts the call and then returns false.
    java.registerBool(kClass, "requestRewardAD", "(I)Z", [&](int) { return ++handled, false; });
    java.registerVoid(kClass, "requestInterstitial", "()V", [&] { ++handled; });
    std::vector<std::string> calls;
    java.setBackend(std::make_unique<RecordingBackend>(calls));

    EXPECT_TRUE(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 3).value);
    EXPECT_EQ(java.callStaticVoid(kClass, "requestInterstitial", "()V").lookup,
              JavaLookup::MissingMethod);
    EXPECT_EQ(calls, (std::vector<std::string>{kClass + std::string(".requestRewardAD(I)Z 3"),
                                               kClass + std::string(".requestInterstitial()V")}));
    EXPECT_EQ(handled, 0);

    // With the backend gone the handlers registered earlier answer again: the value is false,
    // handled reaches 1 and the recorded calls stay at 2.
    java.setBackend(nullptr);
    EXPECT_FALSE(java.callStaticBool(kClass, "requestRewardAD", "(I)Z", 3).value);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace eng
