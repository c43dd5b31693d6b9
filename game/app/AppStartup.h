#pragma once
// The native start-up entry the platform glue calls before anything else.

/// Puts the game-wide values scenes hand to each other back to what a new process starts with.
/// Hosts call it once per run before they set anything of the game's, so a second run in one
/// process starts as the first did; main thread.
void appFreshStart();

/// Logs one debug line under "main" and creates the process's AppEntry, deleting an older one.
/// Call before the engine launches; main thread.
void appStartupEntry();

/// Deletes the AppEntry (its destructor shuts the audio engine down). For platform glue that
/// stops the engine before the process ends; the next appStartupEntry() starts afresh.
void appShutdownEntry();
