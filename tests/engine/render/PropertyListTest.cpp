#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/PropertyList.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

// A binary property list of arrays only: object i holds references to the objects listed in
// `children[i]`; object 0 is the root.
std::vector<uint8_t> binaryArrays(const std::vector<std::vector<uint32_t>>& children) {
    std::vector<uint8_t> out = bytesOf("bplist00");
    auto big = [&](uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::vector<uint32_t> offsets;
    for (const std::vector<uint32_t>& refs : children) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        if (refs.size() < 15) {
            out.push_back(static_cast<uint8_t>(0xA0 | refs.size()));
        } else {
            out.push_back(0xAF);
            out.push_back(0x12);  // a 4-byte count follows
            big(refs.size(), 4);
        }
        for (uint32_t r : refs) big(r, 4);
    }
    const uint64_t tableAt = out.size();
    for (uint32_t o : offsets) big(o, 4);
    out.insert(out.end(), 6, 0);
    out.push_back(4);  // offset size
    out.push_back(4);  // reference size
    big(children.size(), 8);
    big(0, 8);  // root
    big(tableAt, 8);
    return out;
}

// `levels` arrays each holding the next one.
std::vector<std::vector<uint32_t>> chain(uint32_t levels) {
    std::vector<std::vector<uint32_t>> c(levels);
    for (uint32_t i = 0; i + 1 < levels; ++i) c[i] = {i + 1};
    return c;
}

std::string nestedXml(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + open + close + "</plist>";
}

// `levels` arrays each holding the next, with `decoy` after each opening tag: markup libplist
// skips, in which a closing tag must not pass for a real one.
std::string decoyedXml(int levels, const std::string& decoy) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<array>" + decoy;
        close += "</array>";
    }
    return "<plist version=\"1.0\">" + open + close + "</plist>";
}

TEST(PropertyList, ReadsXmlAndBinaryListsWithinTheLimits) {
    std::string error;
    EXPECT_TRUE(PropertyList::parse(bytesOf(nestedXml(PropertyList::kMaxDepth)), error)) << error;
    EXPECT_TRUE(PropertyList::parse(binaryArrays(chain(PropertyList::kMaxDepth)), error)) << error;
    // Shared values are fine while the tree they stand for stays small.
    EXPECT_TRUE(PropertyList::parse(binaryArrays({{1, 1, 1}, {2, 2}, {}}), error)) << error;
    EXPECT_TRUE(PropertyList::parse(fixture("sheet.plist"), error)) << error;
}

TEST(PropertyList, CommentsAndOtherSkippedMarkupNeitherHideNorAddLevels) {
    const int deep = PropertyList::kMaxDepth + 1;
    const char* const decoys[] = {
        "<!--</array>-->",
        "<!-- <dict></dict> -->",
        "<?pi \"?></array>\"?>",
        "<!DOCTYPE plist [<!ENTITY x \"</array>\">]>",
        "<!DOCTYPE plist \"</array>\">",
        "<string><![CDATA[</array>]]></string>",
        "<string>a<!--</array>-->b</string>",
        "<dict a=\"</array>\"/>",
        "<array a=\">\"/>",
    };
    for (const char* decoy : decoys) {
        SCOPED_TRACE(decoy);
        std::string error;
        // What skipped markup holds may reach a level past where it sits, but never adds up.
        EXPECT_TRUE(
            PropertyList::parse(bytesOf(decoyedXml(PropertyList::kMaxDepth - 1, decoy)), error))
            << error;
        error.clear();
        EXPECT_FALSE(PropertyList::parse(bytesOf(decoyedXml(deep, decoy)), error));
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
    // The crash seen: forty thousand levels, each behind a comment holding its closing tag.
    std::string error;
    EXPECT_FALSE(PropertyList::parse(bytesOf(decoyedXml(40000, "<!--</array>-->")), error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(PropertyList, RefusesWhatLibplistWouldChokeOnWithAReason) {
    // Each level shares the next three times: 20 levels stand for 3^20 values.
    std::vector<std::vector<uint32_t>> ladder(21);
    for (uint32_t i = 0; i < 20; ++i) ladder[i] = {i + 1, i + 1, i + 1};
    std::vector<uint8_t> cutTrailer = binaryArrays(chain(3));
    cutTrailer.resize(cutTrailer.size() - 4);
    std::vector<uint8_t> badOffset = binaryArrays(chain(3));
    badOffset[badOffset.size() - 33] = 0xff;  // last offset-table entry points past the objects

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"too large", std::vector<uint8_t>(PropertyList::kMaxBytes + 1, ' '), "MB"},
        // libplist's parser and free() recurse once per level: deep lists overflowed the stack.
        {"xml nested too deep", bytesOf(nestedXml(PropertyList::kMaxDepth + 1)), "nested"},
        {"binary nested too deep", binaryArrays(chain(PropertyList::kMaxDepth + 1)), "nested"},
        {"binary list holding itself", binaryArrays({{1}, {0}}), "contains itself"},
        {"binary sharing blown up", binaryArrays(ladder), "too many values"},
        {"binary reference out of range", binaryArrays({{7}}), "out of range"},
        {"binary trailer cut off", cutTrailer, "trailer"},
        {"binary offset past the objects", badOffset, "damaged object"},
        {"not a list", bytesOf("hello"), "not a property list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(PropertyList::parse(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace eng::test
