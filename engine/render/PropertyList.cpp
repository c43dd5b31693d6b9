#include "engine/render/PropertyList.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

namespace {

uint64_t readBig(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Nesting of <array> and <dict> elements, found by scanning the tags: cheap, and done before
// libplist builds (and later frees) a tree of that depth.
std::optional<std::string> xmlProblem(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        const bool closing = tag.starts_with('/');
        const std::string_view name = closing ? tag.substr(1) : tag;
        size_t length = name.starts_with("array") ? 5 : name.starts_with("dict") ? 4 : 0;
        if (length == 0 || length >= name.size())
            continue;
        const char after = name[length];
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' &&
            after != '\r') {
            continue;  // another element whose name merely starts the same way
        }
        const size_t end = name.find('>');
        const bool empty = end != std::string_view::npos && end > 0 && name[end - 1] == '/';
        if (closing) {
            depth = std::max(0, depth - 1);
        } else if (!empty && ++depth > PropertyList::kMaxDepth) {
            return "nested deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels";
        }
    }
    return std::nullopt;
}

// Checks every reference of a binary list without recursion: each object is walked once, its
// depth and expanded size remembered, so neither loops nor heavy sharing can make this slow.
std::optional<std::string> binaryProblem(std::span<const uint8_t> bytes) {
    constexpr size_t kTrailer = 32;
    if (bytes.size() < 8 + kTrailer)
        return "binary property list too short";
    const uint8_t* trailer = bytes.data() + bytes.size() - kTrailer;
    const size_t offsetSize = trailer[6];
    const size_t refSize = trailer[7];
    const uint64_t count = readBig(trailer + 8, 8);
    const uint64_t top = readBig(trailer + 16, 8);
    const uint64_t tableAt = readBig(trailer + 24, 8);
    const size_t body = bytes.size() - kTrailer;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 ||
        top >= count || tableAt < 8 || tableAt > body || count > (body - tableAt) / offsetSize) {
        return "binary property list with a damaged trailer";
    }

    struct Container {
        size_t refsAt = 0;  // first reference, bytes from the start
        uint64_t refs = 0;  // number of references
    };
    // Where object `index` keeps its references; nothing for a damaged object.
    auto container = [&](uint64_t index) -> std::optional<Container> {
        const uint64_t at = readBig(bytes.data() + tableAt + index * offsetSize, offsetSize);
        if (at < 8 || at >= tableAt)
            return std::nullopt;
        const uint8_t marker = bytes[at];
        const int type = marker >> 4;
        Container c;
        if (type != 0xA && type != 0xC && type != 0xD)
            return c;  // not a container: no references
        uint64_t n = marker & 0x0f;
        size_t next = static_cast<size_t>(at) + 1;
        if (n == 0x0f) {
            // The count follows as an integer object: marker 0x1k, then 2^k bytes.
            if (next >= tableAt || (bytes[next] >> 4) != 0x1 || (bytes[next] & 0x0f) > 3)
                return std::nullopt;
            const size_t width = size_t{1} << (bytes[next] & 0x0f);
            if (next + 1 + width > tableAt)
                return std::nullopt;
            n = readBig(bytes.data() + next + 1, width);
            next += 1 + width;
        }
        c.refs = type == 0xD ? n * 2 : n;  // a dictionary lists its keys, then its values
        if (n > tableAt || c.refs > (tableAt - next) / refSize)
            return std::nullopt;
        c.refsAt = next;
        return c;
    };
    auto refAt = [&](const Container& c, uint64_t i) {
        return readBig(bytes.data() + c.refsAt + i * refSize, refSize);
    };

    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(count, kNew);
    std::vector<uint64_t> values(count, 0);
    struct Frame {
        uint64_t index;
        Container c;
        uint64_t next = 0;
    };
    std::vector<Frame> stack;
    auto open = [&](uint64_t index) -> std::optional<std::string> {
        auto c = container(index);
        if (!c)
            return "binary property list with a damaged object";
        if (static_cast<int>(stack.size()) >= PropertyList::kMaxDepth)
            return "nested deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels";
        state[index] = kOpen;
        stack.push_back({index, *c});
        return std::nullopt;
    };
    if (auto problem = open(top))
        return problem;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.c.refs) {
            const uint64_t child = refAt(f.c, f.next++);
            if (child >= count)
                return "binary property list with a reference out of range";
            if (state[child] == kOpen)
                return "binary property list that contains itself";
            if (state[child] == kNew) {
                if (auto problem = open(child))
                    return problem;
            }
            continue;
        }
        uint64_t total = 1;
        for (uint64_t i = 0; i < f.c.refs; ++i) {
            total += values[refAt(f.c, i)];
            if (total > PropertyList::kMaxValues)
                return "binary property list expanding to too many values";
        }
        values[f.index] = total;
        state[f.index] = kDone;
        stack.pop_back();
    }
    return std::nullopt;
}

}  // namespace

PropertyList::Ptr PropertyList::parse(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "not a property list (empty)";
        return nullptr;
    }
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return nullptr;
    }
    const bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
    if (auto problem = binary ? binaryProblem(bytes) : xmlProblem(bytes)) {
        error = *problem;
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
