#pragma once
// The application object the platform glue talks to: the game derives from it and the Engine
// calls its hooks at launch and when the program loses or regains the foreground. There is one
// application per process; constructing it makes it the one getInstance() returns.

namespace eng {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application constructed last and not yet destroyed, or null.
    static Application* getInstance();

    /// Called before the engine creates its GL view; the default requests nothing special.
    virtual void initGLContextAttrs() {}
    /// Called once after initGLContextAttrs; returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The program lost the foreground (focus lost or minimised).
    virtual void applicationDidEnterBackground() = 0;
    /// The program regained the foreground.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng
