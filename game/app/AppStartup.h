#pragma once
// The native start-up entry the platform glue calls before anything else.

/// Logs one debug line under "main" and creates the process's AppEntry, deleting an older one.
/// Call before the engine launches; main thread.
void appStartupEntry();

/// Deletes the AppEntry (its destructor shuts the audio engine down). For platform glue that
/// stops the engine before the process ends; the next appStartupEntry() starts afresh.
void appShutdownEntry();
