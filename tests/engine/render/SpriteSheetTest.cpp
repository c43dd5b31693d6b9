/*
 * Exercises the path from asset bytes to sprite frames: a property list names a texture, the
 * texture's bytes are decoded to an Image, and the frames cut from it land in the frame cache.
 * Most inputs are built in memory by makePvrCcz, savePng and the XML helpers, so a test can damage
 * one field and leave the rest valid. Decoder tests read the reason from an error string, while
 * cache tests read it from the log lines that RenderEnv keeps. Failures are remembered by the
 * frame cache, so tests that try several broken sheets use a new file name or a new environment
 * for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"
#include "engine/render/Screenshot.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr Color4B kPink{255, 0, 255, 255};

// The texture that sheet.plist describes: 32 x 32 pixels with the frames where it says.
Image sheetPicture() {
    // Starts fully transparent, so whatever no frame covers stays at zero alpha. The four blits
    // below do not overlap, and their places must agree with the rectangles listed in the first
    // test.
    Image sheet = solidImage(32, 32, {0, 0, 0, 0});
    blit(sheet, quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite), 0, 0);
    // The 16 x 8 picture is stored turned, so on the sheet it fills 8 columns and 16 rows: x 16 to
    // 23, y 0 to 15. That leaves x 24 onwards free for the pink square.
    blit(sheet, rotatedClockwise(quadrantImage(16, 8, kRed, kGreen, kBlue, kWhite)), 16, 0);
    blit(sheet, solidImage(8, 8, kGreen), 0, 16);
    blit(sheet, solidImage(8, 8, kPink), 24, 0);
    return sheet;
}

// GoogleTest builds a new fixture object for each test, so every test starts with empty caches, an
// empty log and its own asset folder.
class SpriteSheet : public ::testing::Test {
  protected:
    // Only the property list can be renamed. The texture keeps the name sheet.pvr.ccz because the
    // list's metadata refers to it by that name.
    void installSheet(const std::string& plistName = "sheet.plist") {
        env.write(plistName, fixture("sheet.plist"));
        env.write("sheet.pvr.ccz", makePvrCcz(sheetPicture()));
    }
    RenderEnv env;
};

TEST_F(SpriteSheet, ReadsRectanglesRotationOffsetsAndSourceSizesOfEveryFrame) {
    installSheet();
    ASSERT_TRUE(env.frames().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(env.frames().isSpriteFramesWithFileLoaded("sheet.plist"));

    struct Expected {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size source;
    };
    // Rectangles are in texture pixels. A rotated frame lists its upright size: turned.png says 16
    // x 8 although it takes up 8 x 16 on the sheet. For trimmed.png the source size, 16 x 12, is
    // larger than the 8 x 8 that was kept, and the offset places the kept part within it.
    const Expected table[] = {
        {"plain.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
        {"turned.png", {16, 0, 16, 8}, true, {0, 0}, {16, 8}},
        {"trimmed.png", {0, 16, 8, 8}, false, {2, -1}, {16, 12}},
        {"pink_100 .png", {24, 0, 8, 8}, false, {0, 0}, {8, 8}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        // The returned pointer is borrowed from the cache. The ASSERT that follows stops the test
        // before a null frame is dereferenced.
        SpriteFrame* f = env.frames().getSpriteFrameByName(e.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRectInPixels(), e.rect);
        EXPECT_EQ(f->isRotated(), e.rotated);
        EXPECT_EQ(f->getOffsetInPixels(), e.offset);
        EXPECT_EQ(f->getOriginalSizeInPixels(), e.source);
        // Design points are pixels over the content scale of 2.
        EXPECT_EQ(f->getOriginalSize(), e.source / 2);
        // For trimmed.png the pixel offset {2, -1} becomes {1, -0.5} in points, so halves have to
        // survive the division.
        EXPECT_EQ(f->getOffset(), e.offset / 2);
        EXPECT_EQ(f->getName(), e.name);
    }
    // All frames share the one texture the metadata names.
    EXPECT_EQ(env.frames().findSpriteFrame("plain.png")->getTexture(),
              env.textures().getTextureForKey("sheet.pvr.ccz"));
    // Loading a good sheet and looking up names that exist must log nothing.
    EXPECT_TRUE(env.lines().empty());
}

// The texture name in the metadata is taken relative to the folder of the property list, and the
// cache key includes that folder. No sheet.pvr.ccz exists in the asset root here, so a lookup that
// ignored the folder would fail.
TEST_F(SpriteSheet, SheetInASubfolderFindsItsTextureBesideIt) {
    env.write("sheets/sheet.plist", fixture("sheet.plist"));
    env.write("sheets/sheet.pvr.ccz", makePvrCcz(sheetPicture()));
    ASSERT_TRUE(env.frames().addSpriteFramesWithFile("sheets/sheet.plist"));
    EXPECT_NE(env.textures().getTextureForKey("sheets/sheet.pvr.ccz"), nullptr);
}

TEST_F(SpriteSheet, PvrCczRoundTripKeepsEveryPixelAndGivesSizeInPoints) {
    Image picture = sheetPicture();
    setPixel(picture, 31, 31, {1, 2, 3, 4});  // an odd pixel in the last place
    env.write("pic.pvr.ccz", makePvrCcz(picture));

    std::optional<Image> decoded = ImageDecoder::decodeFile(env.assets(), "pic.pvr.ccz");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 32);
    EXPECT_EQ(decoded->height, 32);
    // Compares all 32 * 32 * 4 = 4096 bytes, so a swapped channel, a flipped row or a lost last
    // pixel would show.
    EXPECT_EQ(decoded->rgba, picture.rgba);

    Texture2D* texture = env.textures().addImage("pic.pvr.ccz");
    ASSERT_NE(texture, nullptr);
    // The cache was built with a content scale of 2, so 32 pixels measure 16 points.
    EXPECT_EQ(texture->getContentSize(), (Size{16, 16}));
    EXPECT_EQ(texture->getContentSizeInPixels(), (Size{32, 32}));
    // Cached: the second request gives the same texture.
    EXPECT_EQ(env.textures().addImage("pic.pvr.ccz"), texture);
}

// Damaged ".pvr.ccz" files: each one is refused with a message, never a crash.
TEST_F(SpriteSheet, DecodersSkipPvrMetadataAndTellTheSizeBeforeThePixels) {
    Image picture = sheetPicture();
    setPixel(picture, 0, 0, {9, 8, 7, 6});  // the first pixel, right after the metadata
    // Five bytes of metadata between the header and the pixels.
    const std::vector<uint8_t> withMetadata = makePvrCcz(picture, [](std::vector<uint8_t>& pvr) {
        // Bytes 48 to 51 of the PVR header hold the metadata size, low byte first. The tweak runs
        // before makePvrCcz measures and packs the data, so the ccz length already counts the five
        // extra bytes: 52 + 5 + 4096 = 4153.
        pvr[48] = 5;
        pvr.insert(pvr.begin() + 52, {'M', 'E', 'T', 'A', '!'});
    });
    const std::string pngPath = (env.root() / "pic.png").string();
    ASSERT_TRUE(savePng(picture, pngPath));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The same picture goes through both formats, and decodeBytes has to pick the right decoder
    // for each.
    const Case cases[] = {{"meta.pvr.ccz", withMetadata}, {"pic.png", readFile(pngPath)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> told;
        // The callback collects each size it is given, so the comparison below also fails if the
        // size is told twice or not at all. The null argument shows that a caller may do without
        // an error string.
        std::optional<Image> decoded = ImageDecoder::decodeBytes(
            c.bytes, c.name, nullptr, [&](int w, int h) { told.emplace_back(w, h); });
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->rgba, picture.rgba);
        EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{32, 32}}));
    }
    // A header refused is no size to tell.
    bool told = false;
    std::string error;
    // Byte 30 is the third byte of the little-endian width, so 0x10 there adds 0x100000 and the
    // width becomes 1048608. The callback must stay silent for such a size, since a caller could
    // act on it before decoding fails.
    const std::vector<uint8_t> tooWide =
        makePvrCcz(sheetPicture(), [](std::vector<uint8_t>& pvr) { pvr[30] = 0x10; });
    EXPECT_FALSE(ImageDecoder::decodePvrCcz(tooWide, "wide.pvr.ccz", &error,
                                            [&](int, int) { told = true; }));
    EXPECT_FALSE(told);
}

TEST_F(SpriteSheet, DamagedPvrCczIsRefusedWithAReason) {
    const std::vector<uint8_t> good = makePvrCcz(sheetPicture());
    // Gives a copy of the good file with one byte replaced. Offsets count from the start of the
    // ccz file, so they reach the 16-byte header and the packed stream, whereas the makePvrCcz
    // tweaks further down change the PVR data before it is packed.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    auto truncated = [&](size_t size) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
    };
    // The ccz header claims 4 bytes more than the PVR inside holds.
    std::vector<uint8_t> wrongLength = good;
    // Byte 15 is the low byte of the big-endian unpacked length. The real length is 52 + 4096 =
    // 4148, or 0x1034, so adding 4 turns 0x34 into 0x38 without a carry and the header claims
    // 4152.
    wrongLength[15] = static_cast<uint8_t>(wrongLength[15] + 4);
    // Replaces the first channel letter of the pixel format. The stream still unpacks cleanly, so
    // only the check of the PVR header can refuse it.
    const std::vector<uint8_t> otherFormat =
        makePvrCcz(sheetPicture(), [](std::vector<uint8_t>& pvr) { pvr[8] = 7; });
    const std::vector<uint8_t> premultiplied =
        makePvrCcz(sheetPicture(), [](std::vector<uint8_t>& pvr) { pvr[4] = 2; });
    const std::vector<uint8_t> hugeSide =
        makePvrCcz(sheetPicture(), [](std::vector<uint8_t>& pvr) { pvr[30] = 0x10; });
    // 4097 pixels wide: one past the largest side a sheet may have.
    const std::vector<uint8_t> sideJustPastLimit =
        makePvrCcz(sheetPicture(), [](std::vector<uint8_t>& pvr) {
            // Low byte first, 0x01 and 0x10 make 0x1001, which is 4097.
            pvr[28] = 0x01;
            pvr[29] = 0x10;
        });
    // 16 MB of metadata claimed in front of the pixels: refused before anything is inflated.
    const std::vector<uint8_t> hugeMetadata =
        makePvrCcz(sheetPicture(), [](std::vector<uint8_t>& pvr) { pvr[51] = 0x01; });

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The first six cases fail on the ccz wrapper or on the amount of data, and byte 20 of the
    // garbage case lies inside the zlib stream, just after the 16-byte header. From wrongLength
    // on, the stream itself is intact and the fault lies in what the headers declare.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"bad magic", changed(0, 'X'), "bad magic"},
        {"unknown compression", changed(5, 9), "compression"},
        {"unknown version", changed(7, 3), "version"},
        {"header only", truncated(16), "truncated"},
        {"cut in the pixels", truncated(good.size() / 2), "truncated"},
        {"garbage stream", changed(20, static_cast<uint8_t>(good[20] ^ 0xff)), ""},
        {"declared length lies", wrongLength, "length"},
        {"other pixel format", otherFormat, "RGBA8888"},
        {"premultiplied flag", premultiplied, "flags"},
        {"width beyond the limit", hugeSide, "out of range"},
        {"width one past the limit", sideJustPastLimit, "4097x"},
        {"metadata implausibly large", hugeMetadata, "metadata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ImageDecoder::decodePvrCcz(c.bytes, "bad.pvr.ccz", &error));
        // Whatever the damage, the message must name the file, because that is what leads a reader
        // of the log to the bad asset.
        EXPECT_NE(error.find("bad.pvr.ccz"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(SpriteSheet, DamagedPngIsRefusedWithAReason) {
    const std::string path = (env.root() / "ok.png").string();
    ASSERT_TRUE(savePng(quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite), path));
    const std::vector<uint8_t> plain = readFile(path);
    // Signature and header take 33 bytes and the end chunk 12, together 45. Anything longer has
    // data in between, and the slices at offset 33 are then within range.
    ASSERT_GT(plain.size(), 45u);
    // An optional background-colour chunk after the 8-byte signature and the 25-byte header:
    // libpng skips a damaged optional chunk rather than failing, which is where it got stuck.
    const uint8_t background[] = {0, 0, 0, 6, 'b', 'K', 'G', 'D', 0, 1, 0, 2, 0, 3};
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and a four-byte
    // checksum. The new chunk holds 6 data bytes and goes directly after the header chunk.
    std::vector<uint8_t> good(plain.begin(), plain.begin() + 33);
    good.insert(good.end(), std::begin(background), std::end(background));
    // The checksum covers type and data but not the length, hence the start at byte 4 and the
    // count of 4 + 6 = 10.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, background + 4, 10));
    for (int i = 0; i < 4; ++i) good.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
    good.insert(good.end(), plain.begin() + 33, plain.end());
    // Overwrites four bytes with a big-endian number and leaves the chunk's checksum as it was. It
    // serves for chunk lengths and, at offset 16, for the image width, which follows the 8-byte
    // signature and the header chunk's length and type.
    auto withLength = [&](size_t chunkAt, uint32_t length) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[chunkAt + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        return b;
    };
    const size_t second = 33;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The second length would wrap in 32-bit arithmetic: 0xfffffff0 plus offset 33 plus 12 bytes
    // of framing gives 29, which looks as if it were inside the file. Cutting 20 bytes removes the
    // 12-byte end chunk and 8 bytes of the chunk before it, while cutting 12 leaves complete
    // chunks with no end.
    const Case cases[] = {
        // libpng kept reading past the end of such a file for ever.
        {"chunk length past the end", withLength(second, 0x7fffff00u), "past the end"},
        {"chunk length over the format's limit", withLength(second, 0xfffffff0u), "past the end"},
        {"cut inside a chunk", {good.begin(), good.end() - 20}, "past the end"},
        {"cut before the end chunk", {good.begin(), good.end() - 12}, "no end chunk"},
        {"side past the limit", withLength(16, ImageDecoder::kMaxSide + 1), "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ImageDecoder::decodePng(c.bytes, "bad.png", &error));
        EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // The undamaged file, extra chunk included, must decode. This shows that the refusals above
    // come from the damage and not from the inserted chunk.
    EXPECT_TRUE(ImageDecoder::decodePng(good, "ok.png", &error)) << error;
}

TEST_F(SpriteSheet, SheetWithDamagedTextureAddsNoFramesAndSaysWhy) {
    env.write("sheet.plist", fixture("sheet.plist"));
    std::vector<uint8_t> broken = makePvrCcz(sheetPicture());
    // Half the file keeps the header whole and cuts the packed stream, so the fault appears only
    // when the texture is decoded.
    broken.resize(broken.size() / 2);
    env.write("sheet.pvr.ccz", broken);

    EXPECT_FALSE(env.frames().addSpriteFramesWithFile("sheet.plist"));
    // The property list itself is valid, yet none of its frames may appear without a texture.
    EXPECT_EQ(env.frames().findSpriteFrame("plain.png"), nullptr);
    EXPECT_FALSE(env.frames().isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_EQ(env.linesWith("sheet.pvr.ccz"), 2) << "the decoder's reason and the sheet's line";
    EXPECT_EQ(env.linesWith("no frames added"), 1);
}

TEST_F(SpriteSheet, MissingSheetOrTextureFileIsReportedOnce) {
    EXPECT_FALSE(env.frames().addSpriteFramesWithFile("nowhere.plist"));
    EXPECT_EQ(env.linesWith("nowhere.plist"), 1);

    env.write("sheet.plist", fixture("sheet.plist"));  // its texture is not there
    EXPECT_FALSE(env.frames().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(env.linesWith("sheet.pvr.ccz unavailable"), 1);
    EXPECT_EQ(env.frames().findSpriteFrame("plain.png"), nullptr);
}

std::string sheetWith(const std::string& frames, const std::string& format = "2") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + format +
           "</integer><key>textureFileName</key><string>sheet.pvr.ccz</string></dict>"
           "</dict></plist>\n";
}

std::string frameEntry(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Only the frame rectangle is given. The last step of the next test loads it, which shows that
// rotation, offset and source size may be left out.
const std::string kGoodFrame =
    frameEntry("good.png", "<key>frame</key><string>{{0,0},{4,4}}</string>");

// A damaged sheet is refused whole: not even its good frames are added.
TEST_F(SpriteSheet, DamagedPropertyListIsRefusedWholeWithAClearReason) {
    const std::vector<uint8_t> sheetBytes = fixture("sheet.plist");
    // readFile gives an empty vector for a file it cannot open, so a lost fixture is caught here
    // and not mistaken for a damaged sheet.
    ASSERT_FALSE(sheetBytes.empty());
    const std::string fullSheet(sheetBytes.begin(), sheetBytes.end());
    const std::vector<uint8_t> binaryWithNul = fixture("nul_name.bplist");
    ASSERT_FALSE(binaryWithNul.empty());
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Where a case pairs kGoodFrame with bad.png, the good entry shows that one bad frame sinks
    // the whole sheet. The plain frame outside the texture reaches 30 + 4 = 34 of 32 pixels
    // across. The rotated one is listed as 16 x 4 but stands 4 wide and 16 high, so it ends at row
    // 24 + 16 = 40; checked without the turn it would end at 28 and seem to fit.
    const Case cases[] = {
        {"truncated", fullSheet.substr(0, fullSheet.size() / 2), "not a property list"},
        {"not a plist", "hello, I am not a sheet", "not a property list"},
        {"root is an array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
         "not a dictionary"},
        {"no frames",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key>"
         "<dict><key>format</key><integer>2</integer></dict></dict></plist>",
         "\"frames\""},
        {"old format", sheetWith(kGoodFrame, "1"), "format"},
        {"frame rect has three numbers",
         sheetWith(kGoodFrame + frameEntry("bad.png",
                                           "<key>frame</key><string>{{0,0},{4}}"
                                           "</string>")),
         "\"bad.png\""},
        {"frame rect not numbers",
         sheetWith(kGoodFrame +
                   frameEntry("bad.png", "<key>frame</key><string>{{a,b},{c,d}}</string>")),
         "\"frame\""},
        {"negative size",
         sheetWith(kGoodFrame +
                   frameEntry("bad.png", "<key>frame</key><string>{{0,0},{-4,4}}</string>")),
         "\"frame\""},
        {"rotated is a string",
         sheetWith(kGoodFrame + frameEntry("bad.png",
                                           "<key>frame</key><string>{{0,0},{4,4}}</string>"
                                           "<key>rotated</key><string>yes</string>")),
         "\"rotated\""},
        {"offset malformed",
         sheetWith(kGoodFrame + frameEntry("bad.png",
                                           "<key>frame</key><string>{{0,0},{4,4}}</string>"
                                           "<key>offset</key><string>{1}</string>")),
         "\"offset\""},
        {"source size zero",
         sheetWith(kGoodFrame + frameEntry("bad.png",
                                           "<key>frame</key><string>{{0,0},{4,4}}</string>"
                                           "<key>sourceSize</key><string>{0,4}</string>")),
         "\"sourceSize\""},
        {"frame outside the texture",
         sheetWith(kGoodFrame +
                   frameEntry("bad.png", "<key>frame</key><string>{{30,0},{4,4}}</string>")),
         "outside"},
        // libplist aborts the process when it hands back a name holding a NUL.
        {"binary list with a NUL in a frame name",
         std::string(binaryWithNul.begin(), binaryWithNul.end()), "NUL"},
        {"rotated frame outside the texture",
         sheetWith(kGoodFrame + frameEntry("bad.png",
                                           "<key>frame</key><string>{{0,24},{16,4}}</string>"
                                           "<key>rotated</key><true/>")),
         "outside"},
    };
    // The texture is good for every case, so the property list is the only thing that can be
    // refused.
    env.write("sheet.pvr.ccz", makePvrCcz(sheetPicture()));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.clearLines();
        // A sheet that failed once is not read again, so every case has a file of its own.
        const std::string name = "bad" + std::to_string(++n) + ".plist";
        env.write(name, bytesOf(c.text));
        EXPECT_FALSE(env.frames().addSpriteFramesWithFile(name));
        EXPECT_EQ(env.frames().findSpriteFrame("good.png"), nullptr);
        EXPECT_FALSE(env.frames().isSpriteFramesWithFileLoaded(name));
        // Exactly one line per failure. Being an ASSERT, it also protects the lines()[0] reads
        // below.
        ASSERT_EQ(env.lines().size(), 1u);
        EXPECT_NE(env.lines()[0].find(name), std::string::npos) << env.lines()[0];
        EXPECT_NE(env.lines()[0].find(c.reason), std::string::npos) << env.lines()[0];
    }
    // The same cache still takes a good sheet afterwards.
    env.write("good.plist", bytesOf(sheetWith(kGoodFrame)));
    EXPECT_TRUE(env.frames().addSpriteFramesWithFile("good.plist"));
    EXPECT_NE(env.frames().findSpriteFrame("good.png"), nullptr);
}

TEST_F(SpriteSheet, AMissingFrameNameIsLoggedOnceAndGivesNull) {
    installSheet();
    ASSERT_TRUE(env.frames().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(env.frames().getSpriteFrameByName("pink_100.png"), nullptr);  // no blank
    // The second request for the same missing name also gives null but adds no line, which is why
    // the count below is 1.
    EXPECT_EQ(env.frames().getSpriteFrameByName("pink_100.png"), nullptr);
    EXPECT_EQ(env.linesWith("\"pink_100.png\" not found"), 1);
    EXPECT_NE(env.frames().getSpriteFrameByName("pink_100 .png"), nullptr);
}

TEST_F(SpriteSheet, AFailedSheetIsReportedOnceHoweverOftenTheGameAsksForIt) {
    // Each new play scene asks for its sheet again; a broken one must not log each time.
    std::vector<uint8_t> brokenTexture = makePvrCcz(sheetPicture());
    brokenTexture.resize(brokenTexture.size() / 2);
    struct Case {
        const char* what;
        const char* plist;  // null: no sheet file
        std::vector<uint8_t> texture;
        int lines;  // the decoder's reason, if any, and the sheet's own line
    };
    // A null plist writes no sheet file and an empty texture vector writes no texture file. A
    // fault in the sheet gives one line; a fault in the texture gives two, one of them naming the
    // sheet.
    const Case cases[] = {
        {"sheet missing", nullptr, makePvrCcz(sheetPicture()), 1},
        {"sheet damaged", "<plist><dict><key>fr", makePvrCcz(sheetPicture()), 1},
        {"texture missing", "", {}, 2},
        {"texture damaged", "", brokenTexture, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs caches that remember no earlier failure. This environment replaces the
        // fixture's entries in services() and puts them back when it goes out of scope at the end
        // of the iteration.
        RenderEnv fresh;
        if (c.plist) {
            const std::string text = c.plist;
            fresh.write("sheet.plist", text.empty() ? fixture("sheet.plist") : bytesOf(text));
        }
        if (!c.texture.empty())
            fresh.write("sheet.pvr.ccz", c.texture);
        // Six requests in all, through both forms of the call, must together leave only the lines
        // of the first failure.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(fresh.frames().addSpriteFramesWithFile("sheet.plist"));
            EXPECT_FALSE(fresh.frames().addSpriteFramesWithFile("sheet.plist", nullptr));
        }
        EXPECT_EQ(fresh.lines().size(), static_cast<size_t>(c.lines));
        EXPECT_EQ(fresh.linesWith("sheet.plist"), 1);

        // Once repaired and the cache cleared, the sheet loads.
        fresh.write("sheet.plist", fixture("sheet.plist"));
        fresh.write("sheet.pvr.ccz", makePvrCcz(sheetPicture()));
        // Clearing the frames must also forget that the sheet failed, otherwise the repaired file
        // would not be read again.
        fresh.frames().removeSpriteFrames();
        fresh.textures().removeAllTextures();
        EXPECT_TRUE(fresh.frames().addSpriteFramesWithFile("sheet.plist"));
        EXPECT_NE(fresh.frames().findSpriteFrame("plain.png"), nullptr);
    }
}

}  // namespace
}  // namespace eng::test
