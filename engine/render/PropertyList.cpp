#include "engine/render/PropertyList.h"

#include <cstring>
#include <limits>

namespace eng {

PropertyList::Ptr PropertyList::parse(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        error = "not a property list (empty or too large)";
        return nullptr;
    }
    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()), &raw);
    Ptr root(raw);
    if (!raw) {
        error = "not a property list (damaged or truncated?)";
        return nullptr;
    }
    // Writing the list out as XML is the one way to see every name and text without calling the
    // getters that abort: the writer copies them byte for byte, NULs included.
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(raw, &xml, &length);
    const bool holdsNul = !xml || std::memchr(xml, 0, length) != nullptr;
    plist_to_xml_free(xml);
    if (holdsNul) {
        error = "a name or text holds a NUL character";
        return nullptr;
    }
    return root;
}

}  // namespace eng
