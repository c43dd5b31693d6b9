#pragma once
// What scenes hand to each other while the process runs. Never saved: a new process starts from
// the values below.

#include <cstdint>

class Macros {
  public:
    /// The single instance, created with the start values on first use; lives until the process
    /// ends. Main thread only.
    static Macros* getInstance();

    /// Puts every field back to its process-start value (a second run inside one process).
    void reset();

    /// Sound switched on: decides whether music starts or resumes and whether the menu's play
    /// button clicks; other effects are silenced through the effects volume instead.
    bool soundOn = false;
    /// A continue after a loss was granted and the play scene has not carried it out yet.
    bool continueGranted = false;
    /// Copy of the play scene's ball total; the difficulty input of new rows.
    int32_t ballTotal = 0;
    /// Score of the game that has just been lost.
    int32_t lastScore = 0;

  private:
    Macros() = default;
};
