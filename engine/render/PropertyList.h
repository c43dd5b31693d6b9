#pragma once
// Reads a property list (XML or binary) from untrusted bytes. libplist aborts the whole process
// when it hands back a name or text that holds a NUL character, which a damaged file can
// easily contain, so such lists are refused here before any value is read.

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace eng {

class PropertyList {
  public:
    struct Deleter {
        void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
    };
    using Ptr = std::unique_ptr<void, Deleter>;

    /// The root node of the list in `bytes`, owned by the caller. Null, with a short reason in
    /// `error`, when the bytes are not a property list or a name or text in it holds a NUL.
    static Ptr parse(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace eng
