#pragma once
// The game's application object: sets up the view and runs the loading screen at launch, and
// stops and restarts the frame loop and the audio around the background.

#include "engine/runtime/Application.h"

class AppEntry : public eng::Application {
  public:
    AppEntry() = default;
    /// Shuts the audio engine down before the application base goes.
    ~AppEntry() override;

    /// Runs once at launch: view, 60 fps, 320 x 480 fixed-width design, content scale 2, and
    /// the loading scene. Always true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses music and effects, whatever the sound switch says.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop; resumes music and effects only when sound is on.
    void applicationWillEnterForeground() override;
    /// Asks for RGBA 8-8-8-8, depth 24, stencil 8 and no multisampling.
    void initGLContextAttrs() override;
};
