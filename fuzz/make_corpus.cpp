// Makes the fuzz targets' seeds: make_corpus ASSET_DIR OUT_DIR writes OUT_DIR/<reader>/ with
// small real inputs cut from the generated assets (property lists, sheets, particle files, the
// small pictures and effects, and corners of each sheet's texture as ".pvr.ccz" and PNG, small
// zip archives of some of them), plus save files and input scripts written by the game's own
// writers.
#include <cairo.h>
#include <plist/plist.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Encoding.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/ImageDecoder.h"
#include "host/InputScript.h"

namespace {

namespace fs = std::filesystem;

// Loose pictures above this size would slow every run down more than they add.
constexpr uintmax_t kMaxSeedBytes = 20000;

// Reads the raw bytes, whitespace included. A file that cannot be opened gives an empty result,
// not an error, so its absence shows only in what is done with the bytes.
assetgen::Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool put(const fs::path& dir, const std::string& name, const assetgen::Bytes& bytes) {
    return assetgen::writeFile((dir / name).string(), bytes);
}

bool put(const fs::path& dir, const std::string& name, const std::string& text) {
    return assetgen::writeFile((dir / name).string(), text);
}

// The top-left `side` x `side` pixels of `image` as straight RGBA.
assetgen::Bytes corner(const eng::Image& image, int side) {
    // `side` must not exceed the picture's width or height, since nothing is clipped here;
    // sheetCorners checks that first.
    assetgen::Bytes out;
    for (int y = 0; y < side; ++y) {
        // Rows are stepped by the full picture's width but copied only `side` pixels long. With a
        // width of 1024 and a side of 4, row 1 starts at byte 4096 and gives 16 bytes, and the
        // whole corner is 64 bytes.
        const auto* row = image.rgba.data() + size_t(y) * size_t(image.width) * 4;
        out.insert(out.end(), row, row + size_t(side) * 4);
    }
    return out;
}

assetgen::Bytes pngOf(const assetgen::Bytes& rgba, int side) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may work from stale contents.
    cairo_surface_flush(surface);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(side) + size_t(x)) * 4];
            // Cairo's ARGB32 holds native-endian 32-bit pixels with colour premultiplied by alpha,
            // so the straight colours are scaled first. Red 200 at alpha 128 becomes 200 * 128 /
            // 255 = 100, giving the pixel 0x80640000.
            const unsigned a = p[3];
            // The stride counts bytes and may include padding, so it is applied to the byte
            // pointer before the cast; x then counts whole pixels.
            auto* out = reinterpret_cast<uint32_t*>(pixels + y * stride) + x;
            *out =
                (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(surface);
    assetgen::Bytes png = assetgen::pngBytes(surface);
    cairo_surface_destroy(surface);
    return png;
}

// The binary form of an XML property list, so the reader's other half has seeds too.
assetgen::Bytes binaryPlist(const assetgen::Bytes& xml) {
    // Stays null when the XML does not parse, and the function then returns empty bytes.
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(xml.data()), static_cast<uint32_t>(xml.size()),
                   &root);
    assetgen::Bytes out;
    if (!root)
        return out;
    // libplist allocates this buffer and the caller frees it, so the bytes are copied out first.
    // It stays null if the conversion fails, which free accepts.
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    if (bin)
        out.assign(bin, bin + length);
    std::free(bin);
    plist_free(root);
    return out;
}

// A sheet that does not decode is reported and makes the result false, but the remaining sheets
// are still cut.
bool sheetCorners(const fs::path& assets, const fs::path& out) {
    bool ok = true;
    for (const char* sheet : {"rectange", "home_page", "shop_image"}) {
        std::string error;
        const auto image = eng::ImageDecoder::decodePvrCcz(
            readBytes(assets / (std::string(sheet) + ".pvr.ccz")), sheet, &error);
        if (!image) {
            std::fprintf(stderr, "make_corpus: %s\n", error.c_str());
            ok = false;
            continue;
        }
        for (int side : {4, 16}) {
            // A corner larger than the picture is skipped without counting as a failure.
            if (side > image->width || side > image->height)
                continue;
            const assetgen::Bytes rgba = corner(*image, side);
            const std::string name = std::string(sheet) + "-" + std::to_string(side);
            // The same pixels go out in both formats, so each decoder gets a seed of every corner,
            // such as home_page-16.pvr.ccz and home_page-16.png. The &= does not short-circuit:
            // the PNG is written even if the first write failed.
            ok &= put(out, name + ".pvr.ccz", assetgen::pvrCcz(rgba, side, side));
            ok &= put(out, name + ".png", pngOf(rgba, side));
        }
    }
    return ok;
}

bool saveFiles(const fs::path& out) {
    using Values = eng::KeyValueStore::Values;
    const Values fresh = {{"monster_1", true}, {"monster_current", 11}, {"showTutorial", true}};
    // Covers both ends of the int range, both booleans and a key with a percent sign, a comma and
    // blanks. The lowest value is a subtraction because 2147483648 does not fit an int, so the
    // plain literal would have a wider type.
    const Values played = {{"bestScore", 120},
                           {"currentCoin", 2147483647},
                           {"monster_1", true},
                           {"monster_3", false},
                           {"monster_current", 13},
                           {"showTutorial", true},
                           {"a key with %, blanks", -2147483647 - 1}};
    // The && chain stops at the first write that fails, leaving the later files unwritten.
    return put(out, "empty.kv", eng::KeyValueStore::serialize({})) &&
           put(out, "fresh.kv", eng::KeyValueStore::serialize(fresh)) &&
           put(out, "played.kv", eng::KeyValueStore::serialize(played));
}

bool inputScripts(const fs::path& out) {
    InputScript script;
    script.seed = 7;
    script.visible = eng::Size(320, 569);
    script.saved = {{"bestScore", 120}, {"showTutorial", true}};
    std::string text = script.header() + "# the menu's play button\n";
    // Frames never decrease, but several events may share one, as the press and lift at 120 do.
    // The half and quarter points exercise fractional coordinates.
    const InputEvent events[] = {
        {120, InputEvent::Kind::Down, {160, 235}, ""},
        {120, InputEvent::Kind::Up, {160, 235}, ""},
        {300, InputEvent::Kind::Down, {150.5f, 300.25f}, ""},
        {303, InputEvent::Kind::Move, {160, 320}, ""},
        {306, InputEvent::Kind::Up, {160, 330}, ""},
        {400, InputEvent::Kind::Key, {}, "escape"},
        {500, InputEvent::Kind::Background, {}, ""},
        {500, InputEvent::Kind::Foreground, {}, ""},
        {501, InputEvent::Kind::ContextLost, {}, ""},
    };
    for (const InputEvent& event : events) text += InputScript::line(event);
    // The app's Java side: a result, and the ads going away and coming back.
    text += "600 reward 3 1\n600 reward -1 0\n610 ads never-ends\n620 ads none\n630 ads on\n";
    // Three shapes of script: events without an end line, the same events with an end at frame
    // 900, well after the last one at 630, and a header alone.
    return put(out, "volley.txt", text) &&
           put(out, "ended.txt", text + InputScript::endLine(900)) &&
           put(out, "header.txt", script.header());
}

// A zip archive at `path` of `files` under `assets`, each stored or deflated as `deflate` says,
// plus a folder entry.
bool archiveOf(const fs::path& path, const fs::path& assets, const std::vector<std::string>& files,
               bool deflate) {
    int code = 0;
    // Truncating starts from an empty archive, so entries left by an earlier run do not stay in
    // it.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    // With a last argument of 0, zip_source_buffer borrows the bytes, and libzip reads them only
    // in zip_close. They must therefore outlive the loop and stay in place until the archive is
    // closed.
    std::vector<assetgen::Bytes> contents;
    contents.reserve(files.size());
    bool ok = zip_dir_add(zip, "audio", ZIP_FL_ENC_UTF_8) >= 0;
    for (const std::string& file : files) {
        contents.push_back(readBytes(assets / file));
        zip_source_t* source =
            zip_source_buffer(zip, contents.back().data(), contents.back().size(), 0);
        // -1 is also what zip_file_add returns on failure, so the one test of index below covers
        // both cases. The entry keeps its path relative to `assets`, such as audio/click.mp3.
        const zip_int64_t index =
            source ? zip_file_add(zip, file.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        ok &=
            index >= 0 && zip_set_file_compression(zip, zip_uint64_t(index),
                                                   deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
    }
    // Closing is what writes the archive, so it comes first in the test and happens even when an
    // entry failed; the result is true only if both went well.
    return zip_close(zip) == 0 && ok;
}

bool archives(const fs::path& assets, const fs::path& out) {
    // zip_open creates the archive file but not the folder it goes in.
    fs::create_directories(out);
    return archiveOf(out / "particles.zip", assets,
                     {"block_particle2.plist", "allClear_particle.plist"}, true) &&
           archiveOf(out / "sounds.zip", assets, {"audio/click.mp3", "audio/click2.mp3"}, false);
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 if any step reported failure and 0 otherwise. Each
// step runs even after an earlier one failed, so one bad asset does not hold back the other seeds.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_corpus ASSET_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path assets = argv[1];
    const fs::path out = argv[2];
    bool ok = true;
    // The iteration does not descend into subfolders, which is why the audio folder has a loop of
    // its own.
    for (const auto& entry : fs::directory_iterator(assets)) {
        const fs::path& path = entry.path();
        const std::string name = path.filename().string();
        if (path.extension() == ".plist") {
            ok &= put(out / "plist", name, readBytes(path));
            ok &=
                put(out / "plist", path.stem().string() + ".bplist", binaryPlist(readBytes(path)));
            // A list counts as a sheet when a texture of the same stem lies beside it:
            // home_page.plist goes to "sheet" if home_page.pvr.ccz exists, and to "particle" if
            // not.
            const bool sheet = fs::exists(assets / (path.stem().string() + ".pvr.ccz"));
            ok &= put(out / (sheet ? "sheet" : "particle"), name, readBytes(path));
        } else if (path.extension() == ".png" && entry.file_size() <= kMaxSeedBytes) {
            ok &= put(out / "image", name, readBytes(path));
        }
    }
    // The game's effects as they are (the music is far larger than a seed should be).
    for (const auto& entry : fs::directory_iterator(assets / "audio")) {
        // A larger effect is passed over without making the run fail.
        if (entry.path().extension() == ".mp3" && entry.file_size() <= kMaxSeedBytes)
            ok &= put(out / "sound", entry.path().filename().string(), readBytes(entry.path()));
    }
    ok &= sheetCorners(assets, out / "image");
    ok &= saveFiles(out / "kv");
    ok &= inputScripts(out / "input_script");
    ok &= archives(assets, out / "archive");
    return ok ? 0 : 1;
}
