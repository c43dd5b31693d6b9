#include "engine/render/PropertyList.h"

#include <algorithm>
#include <cctype>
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

// Nesting of <array> and <dict> elements, found by scanning the markup as libplist's reader
// does, cheaply and before it builds (and later frees, recursively) a tree of that depth.
// Comments, CDATA sections, processing instructions, declarations and quoted attribute values
// hide what they hold from libplist, but a scan that misplaces where one ends must never count
// too few levels: markup inside them may raise the count, never lower it below where it stood
// when they began.
class XmlNesting {
  public:
    explicit XmlNesting(std::string_view text) : text_(text) {}

    std::optional<std::string> problem() {
        size_t at = text_.find('<');
        while (at != std::string_view::npos && !tooDeep_) {
            at = markup(at);
            at = at < text_.size() ? text_.find('<', at) : std::string_view::npos;
        }
        if (tooDeep_)
            return "nested deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels";
        return std::nullopt;
    }

  private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Where `what` starts at or after `from` (any one of its characters when `anyOf`), stepping
    // over double-quoted runs when `quoted`, as libplist does in instructions, declarations and
    // attributes; the end when absent.
    size_t find(size_t from, std::string_view what, bool quoted, bool anyOf = false) const {
        for (size_t at = from; at < text_.size(); ++at) {
            if (anyOf ? what.find(text_[at]) != std::string_view::npos
                      : text_.substr(at).starts_with(what)) {
                return at;
            }
            if (quoted && text_[at] == '"') {
                at = text_.find('"', at + 1);
                if (at == std::string_view::npos)
                    return text_.size();
            }
        }
        return text_.size();
    }

    // The markup starting at the '<' at `at`; returns where scanning goes on.
    size_t markup(size_t at) {
        const std::string_view rest = text_.substr(at);
        if (rest.starts_with("<?"))
            return hidden(at + 2, find(at + 1, "?>", true), 2);
        if (rest.starts_with("<!--"))
            return hidden(at + 4, find(at + 4, "-->", false), 3);
        if (rest.starts_with("<![CDATA["))
            return hidden(at + 9, find(at + 9, "]]>", false), 3);
        if (rest.starts_with("<!")) {
            const size_t end = find(at + 2, "[>", true, true);
            if (end < text_.size() && text_[end] == '[')
                return hidden(at + 2, find(end, "]>", true), 2);
            return hidden(at + 2, end, 1);
        }
        return element(at);
    }

    // An ordinary tag: its name runs to a space or bracket, then quoted attributes to '>'.
    size_t element(size_t at) {
        size_t nameEnd = at + 1;
        while (nameEnd < text_.size() && !isSpace(text_[nameEnd]) && text_[nameEnd] != '<' &&
               text_[nameEnd] != '>') {
            ++nameEnd;
        }
        size_t end = nameEnd;
        if (end < text_.size() && text_[end] != '>') {
            end = find(end, "<>", true, true);
            if (end < text_.size() && text_[end] == '<') {
                hidden(nameEnd, end, 0);
                return end;  // libplist refuses a tag cut short
            }
        }
        if (end >= text_.size())
            return hidden(nameEnd, end, 0);
        const bool empty = text_[end - 1] == '/';
        std::string_view name = text_.substr(at + 1, nameEnd - at - 1);
        if (empty && nameEnd == end)
            name.remove_suffix(1);
        hidden(nameEnd, end, 0);
        if (name == "array" || name == "dict") {
            if (!empty)
                raise();
        } else if (name == "/array" || name == "/dict") {
            depth_ = std::max(0, depth_ - 1);
        }
        return end + 1;
    }

    // Counts the tags in text libplist skips, [from, to); returns where scanning goes on past
    // its closing marker of `markerLength` characters.
    size_t hidden(size_t from, size_t to, size_t markerLength) {
        const int floor = depth_;
        const std::string_view inside = text_.substr(from, to - std::min(from, to));
        for (size_t at = inside.find('<'); at != std::string_view::npos && !tooDeep_;
             at = inside.find('<', at + 1)) {
            const std::string_view tag = inside.substr(at + 1);
            const bool closing = tag.starts_with('/');
            const std::string_view name = closing ? tag.substr(1) : tag;
            const size_t length = name.starts_with("array") ? 5 : name.starts_with("dict") ? 4 : 0;
            if (length == 0 || (length < name.size() && isNameChar(name[length])))
                continue;
            if (closing)
                depth_ = std::max(floor, depth_ - 1);
            else if (!name.substr(length).starts_with("/>"))
                raise();
        }
        return std::min(text_.size(), to + markerLength);
    }

    static bool isNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
               c == ':';
    }

    void raise() {
        if (++depth_ > PropertyList::kMaxDepth)
            tooDeep_ = true;
    }

    std::string_view text_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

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
    if (auto problem = binary
                           ? binaryProblem(bytes)
                           : XmlNesting({reinterpret_cast<const char*>(bytes.data()), bytes.size()})
                                 .problem()) {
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
