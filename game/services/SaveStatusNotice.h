#pragma once
// Tells the player when the saved progress stops reaching the disk (a full or read-only save
// folder) and when it reaches it again, with a notice label over the scene the player sees
// (during a fade, the one it fades into). The store keeps trying on every later write; this only
// watches it, once per frame.

class SaveStatusNotice {
  public:
    static constexpr const char* kFailingText = "Progress is not being saved";
    static constexpr const char* kSavedAgainText = "Progress is saved again";

    /// Starts watching the store of services() on the director's scheduler.
    SaveStatusNotice();
    /// Stops watching.
    ~SaveStatusNotice();
    SaveStatusNotice(const SaveStatusNotice&) = delete;
    SaveStatusNotice& operator=(const SaveStatusNotice&) = delete;

    /// Shows a notice on the top scene (a fade's incoming one) when the store's saving state
    /// changed since the last check; with no scene the change waits for the next check.
    void check();

  private:
    bool failing_ = false;
};
