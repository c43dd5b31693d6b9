/*
 * Turns property-list sprite sheets into named frames that share one texture. The file overloads
 * first ask sheetToAdd, which answers from the loaded and failed sets before it reads anything;
 * the bytes then go through parse into plain ParsedFrame records, and addParsed checks those
 * against the texture before it registers the first one. Failures along this path pass through
 * reject, whose record of the name makes later file requests fail without another read.
 * removeSpriteFrames empties both sets, after which the same sheets can be tried again.
 */
#include "engine/render/SpriteFrameCache.h"

#include <plist/plist.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/base/NumberText.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"
#include "engine/render/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace eng {

// Plain pixel values, kept apart from SpriteFrame so that a sheet can be dropped half read without
// touching the cache. rect holds the unrotated size even when rotated is set.
struct SpriteFrameCache::ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

namespace {

// Largest magnitude parseNumbers accepts, of either sign. Two such values add up to at most
// 131072, so the edge sums in addParsed stay small finite floats.
constexpr float kMaxCoordinate = 65536.f;

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}": exactly `count` finite numbers.
bool parseNumbers(const char* text, float* out, int count) {
    if (!text)
        return false;
    std::string s(text);
    int found = 0;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        // Braces, commas and blanks are all plain separators: "{{2,3},{10,20}}" with count 4 gives
        // 2, 3, 10, 20. The nesting itself is not checked.
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // A surplus number fails here, before it could be written past the end of out; a shortage
        // shows in the final comparison.
        if (found == count)
            return false;
        float v = 0.f;
        auto [end, ec] = eng::fromChars(s.data() + i, s.data() + s.size(), v);
        if (ec != std::errc() || end == s.data() + i || !std::isfinite(v) ||
            std::fabs(v) > kMaxCoordinate) {
            return false;
        }
        out[found++] = v;
        i = static_cast<size_t>(end - s.data());
    }
    return found == count;
}

// The text belongs to the property list node: it must not be freed and is valid only while the
// tree lives.
const char* stringItem(plist_t dict, const char* key) {
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return nullptr;
    return plist_get_string_ptr(node, nullptr);
}

// Returns the problem as text, or nothing on success. On a problem frames may already hold the
// entries read before it, so the caller has to discard them.
std::optional<std::string> parseSheet(std::span<const uint8_t> bytes, std::string& textureName,
                                      std::vector<SpriteFrameCache::ParsedFrame>& frames) {
    if (bytes.empty())
        return "empty file";
    std::string error;
    PropertyList::Ptr root = PropertyList::parse(bytes, error);
    if (!root)
        return error;
    plist_t raw = root.get();
    if (plist_get_node_type(raw) != PLIST_DICT)
        return "property list root is not a dictionary";

    plist_t meta = plist_dict_get_item(raw, "metadata");
    if (!meta || plist_get_node_type(meta) != PLIST_DICT)
        return "no \"metadata\" dictionary";
    plist_t format = plist_dict_get_item(meta, "format");
    uint64_t formatValue = 0;
    if (format && plist_get_node_type(format) == PLIST_UINT) {
        plist_get_uint_val(format, &formatValue);
    }
    if (formatValue != 2)
        return "unsupported sheet format (want 2)";
    const char* tex = stringItem(meta, "textureFileName");
    textureName = tex ? tex : "";

    plist_t dict = plist_dict_get_item(raw, "frames");
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return "no \"frames\" dictionary";
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    std::optional<std::string> problem;
    // Problems leave this loop by break rather than return, so that the iterator is freed below.
    while (it) {
        char* key = nullptr;
        plist_t value = nullptr;
        // key comes back as a copy this code must free, while value stays owned by the dictionary.
        // A null key marks the end.
        plist_dict_next_item(dict, it, &key, &value);
        if (!key)
            break;
        std::string name = key;
        free(key);
        auto bad = [&](const std::string& what) { return "frame \"" + name + "\": " + what; };
        if (!value || plist_get_node_type(value) != PLIST_DICT) {
            problem = bad("not a dictionary");
            break;
        }
        SpriteFrameCache::ParsedFrame f;
        f.name = name;
        float r[4];
        if (!parseNumbers(stringItem(value, "frame"), r, 4) || r[0] < 0 || r[1] < 0 || r[2] <= 0 ||
            r[3] <= 0) {
            problem = bad("missing or malformed \"frame\"");
            break;
        }
        f.rect = Rect(r[0], r[1], r[2], r[3]);
        if (plist_t rot = plist_dict_get_item(value, "rotated")) {
            if (plist_get_node_type(rot) != PLIST_BOOLEAN) {
                problem = bad("\"rotated\" is not a boolean");
                break;
            }
            uint8_t b = 0;
            plist_get_bool_val(rot, &b);
            f.rotated = b != 0;
        }
        float v[2];
        if (const char* off = stringItem(value, "offset")) {
            if (!parseNumbers(off, v, 2)) {
                problem = bad("malformed \"offset\"");
                break;
            }
            f.offset = {v[0], v[1]};
        }
        f.sourceSize = f.rect.size;
        if (const char* src = stringItem(value, "sourceSize")) {
            if (!parseNumbers(src, v, 2) || v[0] <= 0 || v[1] <= 0) {
                problem = bad("malformed \"sourceSize\"");
                break;
            }
            f.sourceSize = {v[0], v[1]};
        }
        frames.push_back(std::move(f));
    }
    free(it);
    return problem;
}

// Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and a
// bare "menu.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache::SpriteFrameCache(AssetSource& assets, TextureCache& textures)
    : assets_(assets), textures_(textures) {}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::reject(const std::string& plistName, const std::string& why) {
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // sheet. An empty name is logged each time and not recorded.
    if (plistName.empty() || failedSheets_.insert(plistName).second)
        Log::error("sprite sheet %s: %s", plistName.c_str(), why.c_str());
    return false;
}

std::optional<std::vector<uint8_t>> SpriteFrameCache::sheetToAdd(const std::string& plistName,
                                                                 bool& answer) {
    answer = isSpriteFramesWithFileLoaded(plistName);
    if (answer || failedSheets_.count(plistName))
        return std::nullopt;
    std::string why;
    auto bytes = assets_.read(plistName, why);
    if (!bytes)
        reject(plistName, "cannot read file: " + why);
    return bytes;
}

bool SpriteFrameCache::parse(std::span<const uint8_t> bytes, const std::string& plistName,
                             std::string& textureName, std::vector<ParsedFrame>& parsed) {
    if (auto problem = parseSheet(bytes, textureName, parsed))
        return reject(plistName, *problem + "; no frames added");
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    bool answer = false;
    const auto bytes = sheetToAdd(plistName, answer);
    if (!bytes)
        return answer;
    std::string textureName;
    std::vector<ParsedFrame> parsed;
    if (!parse(*bytes, plistName, textureName, parsed))
        return false;
    if (textureName.empty()) {
        // Sheets without the name conventionally sit next to a PNG of the same stem.
        textureName = plistName.substr(plistName.find_last_of('/') + 1);
        // For "ui/menu.plist" the name is "menu.plist" at this point and ends up as "menu.png";
        // the folder is put back in front below.
        size_t dot = textureName.rfind(".plist");
        if (dot != std::string::npos)
            textureName.erase(dot);
        textureName += ".png";
    }
    Texture2D* texture = textures_.addImage(folderOf(plistName) + textureName);
    if (!texture) {
        return reject(plistName, "texture " + textureName + " unavailable; no frames added");
    }
    return addParsed(parsed, texture, plistName);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, Texture2D* texture) {
    bool answer = false;
    const auto bytes = sheetToAdd(plistName, answer);
    if (!bytes)
        return answer;
    return addSpriteFramesWithData(*bytes, texture, plistName);
}

bool SpriteFrameCache::addSpriteFramesWithData(std::span<const uint8_t> plistBytes,
                                               Texture2D* texture, const std::string& plistName) {
    // A null texture counts as a failure of the sheet, so its name, unless empty, goes into the
    // failed set too.
    if (!texture) {
        return reject(plistName, "no texture; no frames added");
    }
    std::string textureName;
    std::vector<ParsedFrame> parsed;
    if (!parse(plistBytes, plistName, textureName, parsed))
        return false;
    return addParsed(parsed, texture, plistName);
}

// Works in two passes, checking every frame before adding any, which is what keeps a sheet whole
// or absent. texture must not be null; both callers have checked it.
bool SpriteFrameCache::addParsed(const std::vector<ParsedFrame>& parsed, Texture2D* texture,
                                 const std::string& plistName) {
    float texW = static_cast<float>(texture->getPixelsWide());
    float texH = static_cast<float>(texture->getPixelsHigh());
    for (const ParsedFrame& f : parsed) {
        // A rotated frame occupies its height across and its width down.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        // A 30x50 frame at x 100 ends at 130 when upright but at 150 when rotated, so a texture
        // 140 wide takes only the upright one. Touching the edge exactly is allowed.
        if (f.rect.origin.x + w > texW || f.rect.origin.y + h > texH) {
            return reject(plistName, "frame \"" + f.name + "\" lies outside its " +
                                         std::to_string(texture->getPixelsWide()) + "x" +
                                         std::to_string(texture->getPixelsHigh()) +
                                         " texture; no frames added");
        }
    }
    for (const ParsedFrame& f : parsed) {
        addSpriteFrame(SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize),
                       f.name);
    }
    if (!plistName.empty())
        loadedSheets_.insert(plistName);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistName) const {
    return loadedSheets_.count(plistName) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // A frame registered under several names keeps the first one as its own.
    if (frame->getName().empty())
        frame->setName(name);
    frames_[name] = RefPtr<SpriteFrame>(frame);
    reportedMissing_.erase(name);
}

// The pointer is borrowed from the cache: a caller that keeps it past a replacement or
// removeSpriteFrames must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame && reportedMissing_.insert(name).second) {
        Log::error("sprite frame \"%s\" not found", name.c_str());
    }
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedSheets_.clear();
    failedSheets_.clear();
    reportedMissing_.clear();
}

}  // namespace eng
