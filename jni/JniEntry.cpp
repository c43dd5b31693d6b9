// The library's JNI entry points: JNI_OnLoad, the native method of the app's ad bridge, and the
// native methods of org.tessavil.game.GameHost, the thin host that runs the game headless or in a
// window of its own.
//
// Threads: GameHost's methods belong to one thread, the one that called start (an app's renderer
// thread); the game and its Java calls run there. ADBridge.jniRewardResult may come from any
// thread: off that thread the result waits for the next frame or the next touch, whichever
// comes first. The lock below keeps a call from meeting a host that is being started or
// stopped: each call in progress holds a share of the host and is counted, a start while one
// runs (from any thread) is refused, and the process's exit waits for the calls to end.
//
// Lifetime: nothing here is torn down by the exit handlers. A JVM's System.exit runs them on its
// own thread while the game's thread may still be inside frames(); the library's state is never
// destroyed, and the exit handler registered at load stops a running frames() after its frame,
// waits a bounded time for the calls to end and only then stops the game (saving its progress).

#include <jni.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "engine/jni/JniJavaBackend.h"
#include "engine/platform/Log.h"
#include "engine/platform/RepeatedLogLine.h"
#include "jni/GameHost.h"

namespace {

// Longest the exit waits for the calls in progress to end; a frame takes milliseconds, so only a
// call stuck for good (in a Java call the ending VM never returns from) is left alone.
constexpr auto kExitCallWait = std::chrono::seconds(1);

struct Library {
    JavaVM* vm = nullptr;
    // Recursive: a result the Java side reports from inside a call the game made on the host's
    // thread comes back through the same lock.
    std::recursive_mutex lock;
    std::shared_ptr<GameHost> host;
    // Calls in progress (a start among them), told to callEnded as each ends.
    int calls = 0;
    std::condition_variable_any callEnded;
    // Set by the exit handler: no call starts after it.
    bool exiting = false;
    // A bridge that keeps reporting while no game runs would write a line for each result.
    eng::RepeatedLogLine droppedRewards{eng::Log::Level::Warn, "jni",
                                        "reward results dropped with no game running"};
};

Library& library() {
    // Never destroyed: see Lifetime above.
    static Library* instance = new Library;
    return *instance;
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

// One call of the app's on the running host: a share of the host for the length of the call,
// counted in Library::calls. Empty (and logged) when no game runs or the caller is not on its
// thread.
class HostCall {
  public:
    explicit HostCall(const char* call) {
        Library& lib = library();
        std::lock_guard<std::recursive_mutex> guard(lib.lock);
        if (lib.exiting)
            return;
        if (!lib.host) {
            eng::Log::print(eng::Log::Level::Warn, "jni", "GameHost.%s: no game is running", call);
            return;
        }
        if (!lib.host->onMainThread()) {
            eng::Log::print(eng::Log::Level::Warn, "jni",
                            "GameHost.%s: called off the thread that started the game; ignored",
                            call);
            return;
        }
        host_ = lib.host;
        ++lib.calls;
    }
    ~HostCall() {
        if (!host_)
            return;
        Library& lib = library();
        std::lock_guard<std::recursive_mutex> guard(lib.lock);
        // The last share goes here when the call stopped the game: on the game's own thread.
        host_.reset();
        --lib.calls;
        lib.callEnded.notify_all();
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    explicit operator bool() const { return host_ != nullptr; }
    GameHost* operator->() const { return host_.get(); }

  private:
    std::shared_ptr<GameHost> host_;
};

// Takes the running game out of reach, so a result reported while it shuts down finds no game,
// and stops it unless a call in progress still holds it (that call's end stops it).
void stopHost(Library& lib) {
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    std::shared_ptr<GameHost> stopping = std::move(lib.host);
    stopping.reset();
}

// The process is ending (exit handlers run): no call starts from now on; a running frames()
// returns after its frame; once the calls have ended the game stops, saving its progress.
void atProcessExit() {
    Library& lib = library();
    std::unique_lock<std::recursive_mutex> guard(lib.lock);
    lib.exiting = true;
    if (lib.host)
        lib.host->interrupt();
    // A call of this very thread (System.exit from inside a Java call the game made) never ends
    // while this waits. A start under way counts too: the game it makes is stopped here after.
    const bool mine = lib.host && lib.host->onMainThread();
    if (lib.calls > 0 &&
        (mine || !lib.callEnded.wait_for(guard, kExitCallWait, [&] { return lib.calls == 0; }))) {
        eng::Log::print(eng::Log::Level::Warn, "jni",
                        "the process is exiting inside a call of the game; the game is left "
                        "running and its latest progress may not be saved");
        return;
    }
    stopHost(lib);
}

// The options every start is given; false (logged) when a folder is null.
bool optionsOf(JNIEnv* env, jstring assetDir, jstring saveDir, jlong seed, const char* call,
               GameHost::Options& options) {
    if (!assetDir || !saveDir) {
        eng::Log::print(eng::Log::Level::Error, "jni", "GameHost.%s: %s is null", call,
                        !assetDir ? "the asset folder" : "the save folder");
        return false;
    }
    options.assetDir = text(env, assetDir);
    options.saveDir = text(env, saveDir);
    options.seed = static_cast<uint32_t>(seed);
    return true;
}

// Starts a game of `options` on the calling thread in place of any running one, unless a call
// of the game is in progress; `call` names the Java method for the log.
jboolean startHost(JNIEnv* env, const GameHost::Options& options, const char* call) {
    Library& lib = library();
    {
        std::lock_guard<std::recursive_mutex> guard(lib.lock);
        if (lib.exiting)
            return JNI_FALSE;
        if (lib.calls > 0) {
            eng::Log::print(eng::Log::Level::Warn, "jni",
                            "GameHost.%s: another call of the game is in progress; refused", call);
            return JNI_FALSE;
        }
        // Counted as a call, so no other start or exit meets the game half made.
        ++lib.calls;
        // A renderer thread may be replaced (an app's view recreated): the old game goes,
        // whichever thread ran it, now that no call of it is in progress.
        stopHost(lib);
        if (!lib.vm && env->GetJavaVM(&lib.vm) != JNI_OK)
            lib.vm = nullptr;
    }
    std::unique_ptr<eng::JavaBackend> java;
    if (lib.vm)
        java = std::make_unique<eng::JniJavaBackend>(lib.vm);
    auto host = std::make_shared<GameHost>(options, std::move(java));
    const bool started = host->ok();
    if (!started)
        eng::Log::print(eng::Log::Level::Error, "jni", "GameHost.%s: %s", call,
                        host->error().c_str());
    std::lock_guard<std::recursive_mutex> guard(lib.lock);
    if (started)
        lib.host = std::move(host);
    --lib.calls;
    lib.callEnded.notify_all();
    return started ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    library().vm = vm;
    // Registered after everything static the library made while loading, so it runs before
    // their destructors.
    std::atexit(atProcessExit);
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
    GameHost::Options options;
    if (!optionsOf(env, assetDir, saveDir, seed, "start", options))
        return JNI_FALSE;
    return startHost(env, options, "start");
}

JNIEXPORT jboolean JNICALL Java_org_tessavil_game_GameHost_startWindow(JNIEnv* env, jclass,
                                                                       jstring assetDir,
                                                                       jstring saveDir, jlong seed,
                                                                       jstring renderer) {
    GameHost::Options options;
    if (!optionsOf(env, assetDir, saveDir, seed, "startWindow", options))
        return JNI_FALSE;
    options.window = true;
    options.renderer = text(env, renderer);
    return startHost(env, options, "startWindow");
}

JNIEXPORT jint JNICALL Java_org_tessavil_game_GameHost_pumpEvents(JNIEnv*, jclass) {
    HostCall host("pumpEvents");
    return host ? host->pumpEvents() : 0;
}

JNIEXPORT jstring JNICALL Java_org_tessavil_game_GameHost_rendererName(JNIEnv* env, jclass) {
    HostCall host("rendererName");
    return host ? env->NewStringUTF(host->rendererName().c_str()) : nullptr;
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_stop(JNIEnv*, jclass) {
    if (HostCall host{"stop"})
        stopHost(library());
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_frames(JNIEnv*, jclass, jint count) {
    if (HostCall host{"frames"})
        host->frames(count);
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_touchDown(JNIEnv*, jclass, jfloat x,
                                                                 jfloat y) {
    if (HostCall host{"touchDown"})
        host->touchDown(eng::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_touchMove(JNIEnv*, jclass, jfloat x,
                                                                 jfloat y) {
    if (HostCall host{"touchMove"})
        host->touchMove(eng::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_touchUp(JNIEnv*, jclass, jfloat x,
                                                               jfloat y) {
    if (HostCall host{"touchUp"})
        host->touchUp(eng::Vec2(x, y));
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_enterBackground(JNIEnv*, jclass) {
    if (HostCall host{"enterBackground"})
        host->enterBackground();
}

JNIEXPORT void JNICALL Java_org_tessavil_game_GameHost_enterForeground(JNIEnv*, jclass) {
    if (HostCall host{"enterForeground"})
        host->enterForeground();
}

JNIEXPORT jstring JNICALL Java_org_tessavil_game_GameHost_stateJson(JNIEnv* env, jclass) {
    HostCall host("stateJson");
    return host ? env->NewStringUTF(host->stateJson().c_str()) : nullptr;
}

}  // extern "C"
