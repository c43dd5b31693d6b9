#pragma once
// What an ad service does with the requests that follow.

enum class AdAvailability {
    /// An ad shows, and a rewarded one reports its result when it ends.
    On,
    /// Every request is answered "no ad available".
    None,
    /// An ad shows and never reports, as a crashed ad network would: its countdown never ends
    /// and closing it brings the game back with no result at all.
    NeverEnds,
};
