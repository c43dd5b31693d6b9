#pragma once
// Reads a property list (XML or binary) from untrusted bytes. libplist is safe only on lists it
// can hold without trouble, so what it would choke on is refused here first, with a reason:
// - more than kMaxBytes of input;
// - containers nested deeper than kMaxDepth (its free() and its XML writer recurse once per
//   level and overflow the stack); the XML scan reads comments, CDATA sections, processing
//   instructions, declarations and quoted attributes as libplist does, so a closing tag hidden
//   in one of them cannot pass for a real one;
// - a binary list whose references point outside it, loop, or share so much that the tree it
//   stands for holds more than kMaxValues values (libplist copies every shared value);
// - a name or text holding a NUL character (libplist aborts the process when it hands one back).

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace eng {

class PropertyList {
  public:
    /// Largest input accepted, in bytes: a sheet or particle file is tens of kilobytes.
    static constexpr size_t kMaxBytes = size_t{4} << 20;
    /// Deepest nesting of arrays and dictionaries accepted (sheets use 3 levels).
    static constexpr int kMaxDepth = 32;
    /// Most values a binary list may expand to once its shared values are copied.
    static constexpr uint64_t kMaxValues = uint64_t{1} << 20;

    struct Deleter {
        void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
    };
    using Ptr = std::unique_ptr<void, Deleter>;

    /// The root node of the list in `bytes`, owned by the caller. Null, with a short reason in
    /// `error`, when the bytes are not a property list or break one of the limits above.
    static Ptr parse(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace eng
