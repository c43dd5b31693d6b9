// The library's JNI entry points: JNI_OnLoad, the native method of the app's ad bridge, and the
// native methods of org.tessavil.game.GameHost, the thin host that runs the game headless or in
// its own SDL window.
//
// Threads: GameHost's methods belong to one thread, the one that called start (an app's renderer
// thread); the game and its Java calls run there. ADBridge.jniRewardResult may come from any
// thread: off that thread the result waits for the next frame or the next touch, whichever
// comes first. The lock below only keeps a
// result arriving from elsewhere from meeting a host that is being started or stopped.

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/jni/JniJavaBackend.h"
#include "engine/platform/Log.h"
#include "engine/platform/RepeatedLogLine.h"
#include "jni/GameHost.h"

namespace {

struct Library {
    JavaVM* vm = nullptr;
    // Recursive: a result the Java side reports from inside a call the game made on the host's
    // thread comes back through the same lock.
    std::recursive_mutex lock;
    std::unique_ptr<GameHost> host;
    // A bridge that keeps reporting while no game runs would write a line for each result.
    eng::RepeatedLogLine droppedRewards{eng::Log::Level::Warn, "jni",
                                        "reward results dropped with no game running"};
};

Library& library() {
    static Library instance;
    return instance;
}

std::string text(JNIEnv* env, jstring value) {
    if (!value)
        return "";
    const char* chars = env->GetStringUTFChars(value, nullptr);
    if (!chars)
        return "";
    std::string out(chars);
    env->ReleaseStringUTFChars(value, chars);
    return out;
}

// The running host when the caller may use it: on its own thread; otherwise null, logged.
GameHost* hostFor(const char* call) {
    // Under the lock, so a caller on the wrong thread never looks at a host being stopped.
    std::lock_guard<std::recursive_mutex> guard(library().lock);
    GameHost* host = library().host.get();
    if (!host) {
        eng::Log::print(eng::Log::Level::Warn, "jni", "GameHost.%s: no game is running", call);
        return nullptr;
    }
    if (!host->onMainThread()) {
        eng::Log::print(eng::Log::Level::Warn, "jni",
                        "GameHost.%s: called off the thread that started the game; ignored", call);
        return nullptr;
    }
    return host;
}

void stopHost() {
    Library& lib = library();
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    // Out of reach first, so a result reported while the game shuts down finds no game.
    std::unique_ptr<GameHost> stopping = std::move(lib.host);
    stopping.reset();
}

// The options every start is given.
GameHost::Options optionsOf(JNIEnv* env, jstring assetDir, jstring saveDir, jlong seed) {
    GameHost::Options options;
    options.assetDir = text(env, assetDir);
    options.saveDir = text(env, saveDir);
    options.seed = static_cast<uint32_t>(seed);
    return options;
}

// Starts a game of `options` on the calling thread in place of any running one; `call` names the
// Java method for the log.
jboolean startHost(JNIEnv* env, const GameHost::Options& options, const char* call) {
    // A renderer thread may be replaced (an app's view recreated): the old game goes, whichever
    // thread ran it, once its thread has stopped calling.
    stopHost();
    Library& lib = library();
    if (!lib.vm && env->GetJavaVM(&lib.vm) != JNI_OK)
        lib.vm = nullptr;
    std::unique_ptr<eng::JavaBackend> java;
    if (lib.vm)
        java = std::make_unique<eng::JniJavaBackend>(lib.vm);
    auto host = std::make_unique<GameHost>(options, std::move(java));
    if (!host->ok()) {
        eng::Log::print(eng::Log::Level::Error, "jni", "GameHost.%s: %s", call,
                        host->error().c_str());
        return JNI_FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    lib.host = std::move(host);
    return JNI_TRUE;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    library().vm = vm;
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_tessavil_game_ADBridge_jniRewardResult(JNIEnv*, jclass, jint kind,
                                                                       jint result) {
    Library& lib = library();
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    if (!lib.host) {
        if (lib.droppedRewards.occurred()) {
            eng::Log::print(eng::Log::Level::Warn, "jni",
                            "reward result (kind %d, result %d) with no game running; dropped",
                            static_cast<int>(kind), static_cast<int>(result));
        }
        return;
    }
    lib.droppedRewards.endRun();
    lib.host->reportReward(kind, result);
}

JNIEXPORT jboolean JNICALL Java_org_tessavil_game_GameHost_start(JNIEnv* env, jclass,
                                                                 jstring assetDir, jstring saveDir,
                                                                 jlong seed) {
    return startHost(env, optionsOf(env, assetDir, saveDir, seed), "start");
}

JNIEXPORT jboolean JNICALL Java_org_tessavil_game_GameHost_startWindow(JNIEnv* env, jclass,
                                                                       jstring assetDir,
                                                                       jstring saveDir, jlong seed,
                                                                       jstring renderer) {
    GameHost::Options options = optionsOf(env, assetDir, saveDir, seed);
    options.window = true;
    options.renderer = text(env, renderer);
    return startHost(env, options, "startWindow");
}

JNIEXPORT jint JNICALL Java_org_tessavil_game_GameHost_pumpEvents(JNIEnv*, jclass) {
    GameHost* host = hostFor("pumpEvents");
    return host ? host->pumpEvents() : 0;
}

JNIEXPORT jstring JNICALL Java_org_tessavil_game_GameHost_rendererName(JNIEnv* env, jclass) {
    GameHost* host = hostFor("rendererName");
    return host ? env->NewStringUTF(host->rendererName().c_str()) : nullptr;
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_stop(JNIEnv*, jclass) {
    if (hostFor("stop"))
        stopHost();
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_frames(JNIEnv*, jclass, jint count) {
    if (GameHost* host = hostFor("frames"))
        host->frames(count);
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_touchDown(JNIEnv*, jclass, jfloat x,
                                                                 jfloat y) {
    if (GameHost* host = hostFor("touchDown"))
        host->touchDown(eng::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_touchMove(JNIEnv*, jclass, jfloat x,
                                                                 jfloat y) {
    if (GameHost* host = hostFor("touchMove"))
        host->touchMove(eng::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_touchUp(JNIEnv*, jclass, jfloat x,
                                                               jfloat y) {
    if (GameHost* host = hostFor("touchUp"))
        host->touchUp(eng::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_enterBackground(JNIEnv*, jclass) {
    if (GameHost* host = hostFor("enterBackground"))
        host->enterBackground();
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_enterForeground(JNIEnv*, jclass) {
    if (GameHost* host = hostFor("enterForeground"))
        host->enterForeground();
}

JNIEXPORT jstring JNICALL Java_org_tessavil_game_GameHost_stateJson(JNIEnv* env, jclass) {
    GameHost* host = hostFor("stateJson");
    return host ? env->NewStringUTF(host->stateJson().c_str()) : nullptr;
}

}  // extern "C"
