// Checks the build's generated assets the way the game will use them: every name it loads
// exists where it looks, the sheets and particle files parse with the engine's own readers,
// the pictures have the sizes the layout is built on, and the generator is reproducible.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/services/AssetNames.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error. mp3Seconds turns that into -1,
// and a byte comparison with a file that has content fails.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the numbers 1 to 6 between the two parts: "card_" and "_up.png" give card_1_up.png to
// card_6_up.png.
std::vector<std::string> numbered(const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> out;
    for (int n = 1; n <= 6; ++n) {
        out.push_back(prefix + std::to_string(n) + suffix);
    }
    return out;
}

// The order matters: the first seven names are the block tiers, which the lightness test takes by
// position. The list is static, so iterators from separate calls belong to the same vector. The
// space in "pink_100 .png" is part of the name that is looked up.
const std::vector<std::string>& blockSheetFrames() {
    static const std::vector<std::string> names{
        "lightblue_5.png", "darkblue_10.png", "green_15.png",     "orange_20.png",   "red_30.png",
        "purple_50.png",   "pink_100 .png",   "bg_ball_game.png", "bg_coin_game.png"};
    return names;
}

// Every frame the menus, the play screen and the shop ask for outside the block sheet.
std::vector<std::string> otherFrames() {
    std::vector<std::string> names{"game_bg.png",
                                   "title_bg.png",
                                   "best_bg.png",
                                   "coins_bg.png",
                                   "black_bg.png",
                                   "redLine.png",
                                   "monster1_down.png",
                                   "monster1_up.png",
                                   "bg_ball_1.png",
                                   "ad_1_button.png",
                                   "ad_2_button.png",
                                   "shop_button.png",
                                   "pause_button.png",
                                   "kill_button.png",
                                   "tapFast.png",
                                   "tabBack.png",
                                   "watch_ball.png",
                                   "watch_coin.png",
                                   "AllCleaner.png",
                                   "fingerDot.png",
                                   "finger .png",
                                   "home_image.png",
                                   "home_play.png",
                                   "home_shop.png",
                                   "sound_on.png",
                                   "sound_off.png",
                                   "pause_bg.png",
                                   "result_bg.png",
                                   "title_best.png",
                                   "button_continue_10s.png",
                                   "button_continue_0s.png",
                                   "button_replay.png",
                                   "banenr_shop.png",
                                   "button_Item_blue.png",
                                   "button_Item_dark.png",
                                   "button_coins_dark.png",
                                   "button_coins_green.png",
                                   "button_back.png"};
    for (int n = 1; n <= 7; ++n) {
        names.push_back("block_" + std::to_string(n) + ".png");
    }
    for (const char* suffix : {"_down.png", "_up.png", ".png", "_unequip.png", "_equip.png"}) {
        for (const std::string& name : numbered("card_", suffix)) {
            names.push_back(name);
        }
    }
    for (const std::string& name : numbered("ball_card_", ".png")) {
        names.push_back(name);
    }
    return names;
}

// The engine pieces a sheet needs, reading from the build's asset folder.
class GeneratedAssets : public ::testing::Test {
  protected:
    // The 2 is the content scale, pixels per design point, so a frame 82 pixels wide measures 41
    // points. The 64 by 64 canvas is small because these tests never draw to it.
    GeneratedAssets()
        : device_(HeadlessDevice::create(64, 64)),
          assets_(TESS_ASSET_DIR),
          textures_(*device_, assets_, 2.f),
          frames_(assets_, textures_) {}
    // The body of a destructor runs before the members are destroyed, so objects waiting in the
    // release pool go while the device and the caches still exist.
    ~GeneratedAssets() override { ReleasePool::instance().drain(); }

    // A failed ASSERT returns from this helper only, and the calling test goes on.
    void loadAllSheets() {
        for (const AssetNames::Sheet& sheet : AssetNames::kSheets) {
            ASSERT_TRUE(frames_.addSpriteFramesWithFile(sheet.plist)) << sheet.plist;
        }
    }
    // A missing frame counts as 0 by 0, which falls below every minimum in the size table and so
    // shows up there as a failure.
    Size sizeOf(const std::string& frame) {
        SpriteFrame* f = frames_.findSpriteFrame(frame);
        return f ? f->getOriginalSize() : Size{};
    }

    std::unique_ptr<HeadlessDevice> device_;
    FolderAssetSource assets_;
    TextureCache textures_;
    SpriteFrameCache frames_;
};

TEST_F(GeneratedAssets, EveryFileTheGameLoadsIsPresent) {
    std::vector<std::string> files{AssetNames::kMusic, AssetNames::kWindowIcon};
    for (const AssetNames::Sheet& sheet : AssetNames::kSheets) {
        files.push_back(sheet.plist);
        files.push_back(sheet.texture);
    }
    for (const auto& list : {std::span<const char* const>(AssetNames::kPictureFiles),
                             std::span<const char* const>(AssetNames::kParticleFiles),
                             std::span<const char* const>(AssetNames::kEffects),
                             std::span<const char* const>(AssetNames::kFonts)}) {
        files.insert(files.end(), list.begin(), list.end());
    }
    for (const std::string& name : files) {
        EXPECT_TRUE(assets_.exists(name)) << name;
    }
}

TEST_F(GeneratedAssets, BlockSheetHoldsExactlyTheBoardCells) {
    // Every board cell is a child of one batch of this texture, so nothing else may be needed
    // from another sheet, and nothing else belongs here.
    ASSERT_TRUE(frames_.addSpriteFramesWithFile(AssetNames::kBlockSheet.plist));
    Texture2D* texture = textures_.getTextureForKey(AssetNames::kBlockSheet.texture);
    ASSERT_NE(texture, nullptr);
    for (const std::string& name : blockSheetFrames()) {
        SpriteFrame* f = frames_.findSpriteFrame(name);
        ASSERT_NE(f, nullptr) << name;
        // Comparing pointers shows that the frames share one texture object, which is what a
        // single batch needs.
        EXPECT_EQ(f->getTexture(), texture) << name;
    }
    // GoogleTest builds a new fixture for each test, so only the block sheet is in the cache here
    // and a hit could come from nowhere else.
    for (const std::string& name : otherFrames()) {
        EXPECT_EQ(frames_.findSpriteFrame(name), nullptr) << name << " should not be in rectange";
    }
    // The lookups above cannot notice a frame that is in neither list. Counting the entries of the
    // raw plist does: all expected names found and an equal count leave no room for extras.
    const std::vector<uint8_t> bytes =
        readFile(fs::path(TESS_ASSET_DIR) / AssetNames::kBlockSheet.plist);
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()), &root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(plist_dict_get_size(plist_dict_get_item(root, "frames")), blockSheetFrames().size());
    plist_free(root);
}

TEST_F(GeneratedAssets, EveryOtherFrameIsInExactlyOneOfTheLoadingScreensSheets) {
    std::map<std::string, std::set<std::string>> sheetsOf;
    for (const char* sheet : {AssetNames::kMenuSheet.plist, AssetNames::kShopSheet.plist}) {
        // Each sheet gets its own cache. In a shared one, a frame from the first sheet would still
        // be found while the second was being checked.
        SpriteFrameCache own(assets_, textures_);
        ASSERT_TRUE(own.addSpriteFramesWithFile(sheet)) << sheet;
        for (const std::string& name : otherFrames()) {
            if (own.findSpriteFrame(name) != nullptr) {
                sheetsOf[name].insert(sheet);
            }
        }
    }
    for (const std::string& name : otherFrames()) {
        // Indexing the map creates an empty set for a name never found, so a missing frame fails
        // with size 0 and one held by both sheets with size 2.
        EXPECT_EQ(sheetsOf[name].size(), 1u) << name;
    }
}

TEST_F(GeneratedAssets, FramesHaveTheSizesTheLayoutIsBuiltOn) {
    loadAllSheets();
    // Block frames: one size for all, 41 pt, so seven columns with 5 pt gaps fill 320 pt.
    for (const std::string& name : blockSheetFrames()) {
        EXPECT_EQ(sizeOf(name), Size(41, 41)) << name;
    }
    struct Range {
        std::string name;
        float minW, maxW, minH, maxH;  // design points
    };
    std::vector<Range> table{{"title_bg.png", 320, 320, 60, 100},
                             {"redLine.png", 320, 320, 1, 10},
                             {"black_bg.png", 320, 320, 40, 50},
                             {"game_bg.png", 320, 320, 569, 2000},
                             {"home_play.png", 120, 400, 120, 400}};
    for (const std::string& ball : numbered("ball_card_", ".png")) {
        table.push_back({ball, 45, 55, 45, 55});
    }
    table.push_back({"bg_ball_1.png", 45, 55, 45, 55});
    for (const char* stem :
         {"monster1", "card_1", "card_2", "card_3", "card_4", "card_5", "card_6"}) {
        for (const char* pose : {"_down.png", "_up.png"}) {
            table.push_back({std::string(stem) + pose, 40, 60, 40, 60});
        }
    }
    for (const char* button :
         {"ad_1_button.png", "ad_2_button.png", "shop_button.png", "pause_button.png"}) {
        table.push_back({button, 30, 80, 40, 50});
    }
    for (const char* suffix : {".png", "_unequip.png", "_equip.png"}) {
        for (const std::string& card : numbered("card_", suffix)) {
            // Three cards and four 10 pt margins across 320 pt.
            table.push_back({card, 60, 93, 80, 150});
        }
    }
    for (const Range& r : table) {
        SCOPED_TRACE(r.name);
        const Size s = sizeOf(r.name);
        EXPECT_GE(s.width, r.minW);
        EXPECT_LE(s.width, r.maxW);
        EXPECT_GE(s.height, r.minH);
        EXPECT_LE(s.height, r.maxH);
    }
    // The top-bar panels hold the game's number at H - 60, below the bar's centre.
    const float bar = sizeOf("title_bg.png").height;
    for (const char* panel : {"best_bg.png", "coins_bg.png"}) {
        EXPECT_GE(bar / 2 + sizeOf(panel).height / 2, 60.f + 8.f) << panel;
        EXPECT_LE(sizeOf(panel).height, bar) << panel;
    }
    // The skill button's picture leaves room for its countdown text across the middle.
    EXPECT_GE(sizeOf("kill_button.png").width, 110.f);
    // Pause and game-over buttons are wide enough for a label 20 pt right of their centre.
    for (const char* pill :
         {"button_continue_10s.png", "button_continue_0s.png", "button_replay.png"}) {
        EXPECT_GE(sizeOf(pill).width / 2, 20.f + 60.f) << pill;
    }
    EXPECT_EQ(sizeOf("button_continue_10s.png"), sizeOf("button_continue_0s.png"));
}

TEST_F(GeneratedAssets, FullScreenFramesSitAtTheirSheetsOrigin) {
    // SDL's software renderer draws half of a full-screen quad from the wrong place when its
    // frame lies far into a large texture; at the origin both halves come out right. (The
    // play screen's lattice, the other full-screen picture, is a file of its own.)
    loadAllSheets();
    const Vec2 origin = frames_.findSpriteFrame("game_bg.png")->getRectInPixels().origin;
    EXPECT_LE(origin.x, 4.f);
    EXPECT_LE(origin.y, 4.f);
    EXPECT_EQ(frames_.findSpriteFrame("bg_image.png"), nullptr) << "the lattice left its sheet";
}

TEST_F(GeneratedAssets, LoosePicturesDecodeAtTheirSizes) {
    struct Expected {
        const char* name;
        int w, h;  // pixels; 0 = any
    };
    const Expected table[] = {
        {"loading_1.png", 640, 1138},
        {"loading_2.png", 0, 0},
        {"coins_blue.png", 0, 0},
        // The play screen's lattice: the screen's width, and taller than the tallest phone.
        {"bg_image.pvr.ccz", 640, 1600}};
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        std::string error;
        auto image = ImageDecoder::decodeFile(assets_, e.name, &error);
        ASSERT_TRUE(image) << error;
        if (e.w != 0) {
            EXPECT_EQ(image->width, e.w);
            EXPECT_EQ(image->height, e.h);
        }
    }
    // The spinner turns about its centre, so it must be square.
    auto spinner = ImageDecoder::decodeFile(assets_, "loading_2.png");
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->width, spinner->height);
}

// CIE L* of an sRGB colour, and the WCAG contrast ratio of white against it.
double relativeLuminance(const uint8_t* rgb) {
    // Stored colour values are not proportional to light, so each channel is made linear before
    // the weighted sum. The result runs from 0 for black to 1 for white, and a mid grey of 128
    // gives about 0.22, not 0.5.
    double lin[3];
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        lin[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
}
// Takes a luminance from 0 to 1 and returns a lightness from 0 to 100 in which equal steps look
// about equally large. A luminance of 0.216 gives about 54. Near black the cube root is replaced
// by a straight line.
double lightness(double y) {
    return y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
}

TEST_F(GeneratedAssets, BlockTiersDifferInLightnessAndCarryAWhiteNumberLegibly) {
    loadAllSheets();
    auto sheet = ImageDecoder::decodeFile(assets_, AssetNames::kBlockSheet.texture);
    ASSERT_TRUE(sheet);
    // Leaves out the last two names of the sheet, which are not tiers.
    const std::vector<std::string> tiers(blockSheetFrames().begin(),
                                         blockSheetFrames().begin() + 7);
    std::vector<double> luminance;
    for (const std::string& name : tiers) {
        const Rect r = frames_.findSpriteFrame(name)->getRectInPixels();
        // The number sits at the centre, so that is where legibility counts.
        const int x = static_cast<int>(r.origin.x + r.size.width / 2);
        const int y = static_cast<int>(r.origin.y + r.size.height / 2);
        // The decoded image is rows of four-byte pixels, so the index is (y * width + x) * 4, and
        // px[3] is the alpha.
        const uint8_t* px = &sheet->rgba[(static_cast<size_t>(y) * sheet->width + x) * 4];
        EXPECT_EQ(px[3], 255) << name << " is not opaque at its centre";
        luminance.push_back(relativeLuminance(px));
        // The 1.05 is the luminance of white plus the 0.05 that the contrast formula adds to both
        // sides. A ratio of 3 therefore allows a block luminance of at most 0.30.
        EXPECT_GE(1.05 / (luminance.back() + 0.05), 3.0) << name << ": white number too faint";
    }
    // Compares all 21 pairs, not just neighbours in the list. Seven tiers at least 3 apart need a
    // lightness span of 18 or more, while the contrast check above limits how light the lightest
    // may be.
    for (size_t a = 0; a < tiers.size(); ++a) {
        for (size_t b = a + 1; b < tiers.size(); ++b) {
            EXPECT_GE(std::fabs(lightness(luminance[a]) - lightness(luminance[b])), 3.0)
                << tiers[a] << " and " << tiers[b] << " are too close in lightness";
        }
    }
}

TEST_F(GeneratedAssets, SheetPixelsAreStoredWithStraightAlpha) {
    // The tutorial dot is cream with a soft glow: its faint pixels must keep the cream colour.
    // Pixels stored premultiplied would come out dark and draw a grey fringe.
    loadAllSheets();
    auto sheet = ImageDecoder::decodeFile(assets_, AssetNames::kMenuSheet.texture);
    ASSERT_TRUE(sheet);
    const Rect r = frames_.findSpriteFrame("fingerDot.png")->getRectInPixels();
    int faint = 0;
    for (int y = static_cast<int>(r.origin.y); y < r.origin.y + r.size.height; ++y) {
        for (int x = static_cast<int>(r.origin.x); x < r.origin.x + r.size.width; ++x) {
            const uint8_t* px = &sheet->rgba[(static_cast<size_t>(y) * sheet->width + x) * 4];
            // Skips almost invisible pixels and the more solid part of the dot. Only pixels with
            // alpha from 9 to 127 can show the difference between the two ways of storing colour.
            if (px[3] > 8 && px[3] < 128) {
                ++faint;
                // A premultiplied channel cannot exceed its alpha. At 127 or less the luminance
                // would be about 0.21 at most, so the limit of 0.5 catches any premultiplied pixel
                // in this range.
                EXPECT_GT(relativeLuminance(px), 0.5) << "at " << x << "," << y;
            }
        }
    }
    // Without this count, a dot with no faint pixels would pass with nothing checked.
    EXPECT_GT(faint, 50) << "the glow should leave faint pixels to check";
}

TEST_F(GeneratedAssets, ParticleFilesParseAndBurstsEndByThemselves) {
    struct Expected {
        const char* name;
        bool burst;  // removed when finished, so it must stop emitting
    };
    const Expected table[] = {{AssetNames::kBackgroundParticles, false},
                              {AssetNames::kBlockParticles, true},
                              {AssetNames::kAllClearParticles, true},
                              {AssetNames::kItemParticles, false}};
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        std::string why;
        auto bytes = assets_.read(e.name, why);
        ASSERT_TRUE(bytes) << why;
        ParticleConfig config;
        std::string error;
        ASSERT_TRUE(ParticleConfig::parse(bytes->data(), bytes->size(), config, error)) << error;
        EXPECT_GT(config.life, 0.f);
        if (e.burst) {
            EXPECT_GT(config.duration, 0.f);
            EXPECT_LE(config.duration + config.life + config.lifeVariance, 3.f);
            // A burst too short for its rate would show nothing.
            EXPECT_GE(config.emissionRate() * config.duration, 10.f);
        } else {
            EXPECT_LT(config.duration, 0.f) << "ambience should run until removed";
        }
        // Either way of finding the texture works: the named file and the embedded copy.
        EXPECT_TRUE(assets_.exists(config.textureFileName)) << config.textureFileName;
        std::string dataError;
        const auto png = ParticleConfig::decodeImageData(config.textureImageData, dataError);
        ASSERT_TRUE(png) << dataError;
        std::string pngError;
        EXPECT_TRUE(ImageDecoder::decodePng(*png, "embedded", &pngError)) << pngError;
    }
}

// Seconds of audio in an MPEG-1 layer III file, walking its frame headers; -1 if a header
// is broken.
double mp3Seconds(const std::vector<uint8_t>& b) {
    // Indexed by the upper four bits of the third header byte. The zeros at both ends mark indexes
    // that give no usable rate, and the walk treats them as a broken header. A byte of 0x90 picks
    // entry 9, 128 kbit/s.
    static const int kKbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                  112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    size_t at = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // Skips an ID3v2 tag. Its size is stored with seven bits to a byte and does not count the
        // ten-byte tag header: size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts
        // at 267.
        at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    }
    long frames = 0;
    int rate = 0;
    while (at + 4 <= b.size()) {
        // The mask drops the lowest bit, which only tells whether a checksum follows, so frames
        // with and without one are accepted.
        if (b[at] != 0xff || (b[at + 1] & 0xfe) != 0xfa) {  // sync, MPEG-1, layer III
            return -1;
        }
        const int kbps = kKbps[b[at + 2] >> 4];
        rate = kRates[(b[at + 2] >> 2) & 3];
        if (kbps == 0 || rate == 0) {
            return -1;
        }
        // Steps to the next header. At 128 kbit/s and 44100 Hz the division gives 417 bytes, or
        // 418 when the padding bit is set. An error here would land the next step off a header and
        // end the walk with -1.
        at += static_cast<size_t>(144 * kbps * 1000 / rate + ((b[at + 2] >> 1) & 1));
        ++frames;
    }
    // An MPEG-1 layer III frame holds 1152 samples, so 38 frames at 44100 Hz last about 0.99 s.
    // The rate of the last frame is applied to the whole file. Input without any frame gives -1.
    return rate == 0 ? -1 : frames * 1152.0 / rate;
}

TEST_F(GeneratedAssets, SoundsAreWholeMp3FilesOfSensibleLength) {
    for (const char* name : AssetNames::kEffects) {
        const double s = mp3Seconds(readFile(fs::path(TESS_ASSET_DIR) / name));
        // The lower bound also catches the -1 of a broken or missing file.
        EXPECT_GT(s, 0.03) << name;
        EXPECT_LT(s, 2.5) << name;
    }
    const double music = mp3Seconds(readFile(fs::path(TESS_ASSET_DIR) / AssetNames::kMusic));
    EXPECT_GE(music, 18.0);
    EXPECT_LE(music, 32.0);
}

// Decoded through the audio library the game plays them with: mono 16-bit at 44.1 kHz.
class DecodedSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The hint has to be set before the subsystem starts, because the driver is chosen then.
        // The dummy driver needs no sound hardware. If the subsystem fails to start, the mixer is
        // not opened, and the tests stop at their first assertion.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        opened_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                  Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (opened_) {
            Mix_CloseAudio();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Needs the mixer open, because Mix_LoadWAV converts to the format it was opened with. That is
    // why the buffer can be read as mono 16-bit samples. A file that fails to load gives an empty
    // vector.
    static std::vector<int16_t> decode(const std::string& name) {
        const std::string path = std::string(TESS_ASSET_DIR) + "/" + name;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            return {};
        }
        const auto* begin = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes and a sample takes two. The samples are copied out because freeing the
        // chunk frees its buffer.
        std::vector<int16_t> samples(begin, begin + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return samples;
    }
    static bool opened_;
};
bool DecodedSounds::opened_ = false;

TEST_F(DecodedSounds, EffectsDecodeAndFadeOutWithoutAClick) {
    ASSERT_TRUE(opened_) << Mix_GetError();
    for (const char* name : AssetNames::kEffects) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> s = decode(name);
        // 1000 samples are about 23 ms at 44.1 kHz. As a fatal check it also keeps s.back() below
        // from running on an empty vector.
        ASSERT_GT(s.size(), 1000u) << Mix_GetError();
        int peak = 0;
        for (int16_t v : s) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        // Full scale is 32767, so the peak must pass about a quarter of it and stay just short of
        // the top. The final sample must be within 2 percent of silence.
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        EXPECT_LT(peak, 32700) << "clipped";
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 600) << "ends on a jump";
    }
}

TEST_F(DecodedSounds, MusicLoopsWithoutASeam) {
    ASSERT_TRUE(opened_) << Mix_GetError();
    const std::vector<int16_t> s = decode(AssetNames::kMusic);
    // At least 18 seconds of mono samples, the same lower limit as the frame count of the file is
    // held to.
    ASSERT_GT(s.size(), 44100u * 18) << Mix_GetError();
    // Going from the last sample back to the first must look like any other step of the track,
    // not like the jump of a gap or a cut waveform.
    double meanStep = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        meanStep += std::abs(s[i] - s[i - 1]);
    }
    meanStep /= static_cast<double>(s.size() - 1);
    // The limit follows the track itself: if neighbouring samples differ by 200 on average, the
    // step across the loop may be up to 1000.
    EXPECT_LE(std::abs(s.front() - s.back()), 5 * meanStep);
    // The game streams it as music rather than loading it as an effect.
    Mix_Music* music =
        Mix_LoadMUS((std::string(TESS_ASSET_DIR) + "/" + AssetNames::kMusic).c_str());
    EXPECT_NE(music, nullptr) << Mix_GetError();
    if (music != nullptr) {
        Mix_FreeMusic(music);
    }
}

// The generator next to the build's asset folder, and the font folder the build gave it.
fs::path generator() {
    return fs::path(TESS_ASSET_DIR).parent_path() / "tools/assetgen/assetgen";
}
fs::path fontFolder() {
    return fs::path(TESS_TEST_DATA).parent_path().parent_path() /
           ".deps/npm/node_modules/@expo-google-fonts/montserrat-alternates";
}

TEST(AssetGenerator, RebuildsTheSameBytes) {
    ASSERT_TRUE(fs::exists(generator())) << generator();
    const eng::testing::ScratchDir scratch;
    const fs::path out = fs::path(scratch.path()) / "out";
    // The quotes keep paths with spaces whole in the shell.
    const std::string command = "\"" + generator().string() + "\" --out \"" + out.string() +
                                "\" --fonts \"" + fontFolder().string() + "\" 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    // Walks the build's folder and looks for each file's twin in the new output. A twin that was
    // not written reads as empty and so differs from any file with content.
    for (const auto& entry : fs::recursive_directory_iterator(TESS_ASSET_DIR)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(entry.path(), TESS_ASSET_DIR);
        EXPECT_EQ(readFile(entry.path()), readFile(out / rel)) << rel << " differs between runs";
        ++compared;
    }
    // An empty asset folder would otherwise pass without a single comparison.
    EXPECT_GT(compared, 0);
}

TEST(AssetGenerator, FallsBackToDejaVuWithOneWarningWhenTheFontPackageIsMissing) {
    const fs::path fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(fallback)) {
        GTEST_SKIP() << "no DejaVu on this machine";
    }
    const eng::testing::ScratchDir scratch;
    const fs::path out = scratch.path();
    const fs::path log = out / "stderr.txt";
    const std::string command = "\"" + generator().string() + "\" --out \"" + (out / "a").string() +
                                "\" --fonts \"" + (out / "no-such-folder").string() + "\" 2>\"" +
                                log.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(out / "a" / AssetNames::kBoldFont), readFile(fallback));
    EXPECT_TRUE(fs::exists(out / "a" / AssetNames::kBlockSheet.texture));
    EXPECT_FALSE(readFile(out / "a" / "fonts/LICENSE.txt").empty());
    const std::vector<uint8_t> text = readFile(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1)
        << std::string(text.begin(), text.end());
}

TEST(AssetGenerator, ShipsTheFontsWithTheirLicence) {
    // CI fetches the font package, so it must not skip there.
    if (!fs::exists(fontFolder() / "LICENSE_FONT") && !std::getenv("CI")) {
        GTEST_SKIP() << "the font package is not fetched (scripts/setup.sh)";
    }
    const std::vector<uint8_t> licence = readFile(fs::path(TESS_ASSET_DIR) / "fonts/LICENSE.txt");
    EXPECT_EQ(licence, readFile(fontFolder() / "LICENSE_FONT"));
    EXPECT_NE(std::string(licence.begin(), licence.end()).find("SIL Open Font License"),
              std::string::npos);
}

TEST(AssetGenerator, RefusesToRunWithoutAnOutputFolder) {
    ASSERT_TRUE(fs::exists(generator()));
    const std::string command = "\"" + generator().string() + "\" 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace eng
