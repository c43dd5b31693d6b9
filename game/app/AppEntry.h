#pragma once
// The game's application object: sets up the view and runs the loading screen at launch, and
// stops and restarts the frame loop and the audio around the background.

#include <memory>

#include "engine/runtime/Application.h"
#include "engine/runtime/EngineConfig.h"
#include "game/services/SaveStatusNotice.h"

namespace eng {
class Director;
}  // namespace eng

class AppEntry : public eng::Application {
  public:
    AppEntry() = default;
    /// Shuts the audio engine down before the application base goes.
    ~AppEntry() override;

    /// Runs once at launch: view, 60 fps, 320 x 480 fixed-width design, content scale 2, the
    /// loading scene, and the notice that saving fails. Always true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses music and effects, whatever the sound switch says.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop; resumes music and effects only when sound is on.
    void applicationWillEnterForeground() override;
    /// Asks for RGBA 8-8-8-8, depth 24, stencil 8 and no multisampling.
    void initGLContextAttrs() override;

    /// Gives `director` the game's view: a view named "Tessavil" unless it has one, the 320 x 480
    /// fixed-width design resolution and content scale 2. The launch uses it, and so does
    /// whatever shows the game's scenes without launching (the gallery, the test harness).
    static void setUpView(eng::Director& director);

    /// The visible height in design points of the game's own screen: 9:16 portrait.
    static constexpr int kVisibleHeight = 569;
    /// The engine settings of the game's screen, `visibleHeight` design points tall and 320
    /// across: the headless canvas at content scale 2, a window 405 units wide, the title
    /// "Tessavil". Every program that runs the game starts from these and adds its own.
    static eng::EngineConfig engineConfig(int visibleHeight = kVisibleHeight);

  private:
    std::unique_ptr<SaveStatusNotice> saveStatus_;
};
