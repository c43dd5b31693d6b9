// The property-list reader on any bytes: a tree or a refusal that says why, and never a tree
// nested deeper than the reader promises (libplist's own walks recurse once per level).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/PropertyList.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Depth of the tree under `root`, walked without recursion.
int depthOf(plist_t root) {
    int deepest = 0;
    std::vector<std::pair<plist_t, int>> open{{root, 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        const plist_type type = plist_get_node_type(node);
        if (type != PLIST_ARRAY && type != PLIST_DICT)
            continue;
        deepest = std::max(deepest, depth);
        if (type == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                open.emplace_back(plist_array_get_item(node, i), depth + 1);
            continue;
        }
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (plist_t value = nullptr;;) {
            plist_dict_next_item(node, iter, nullptr, &value);
            if (!value)
                break;
            open.emplace_back(value, depth + 1);
        }
        free(iter);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string error;
    const eng::PropertyList::Ptr root = eng::PropertyList::parse({data, size}, error);
    fuzz::require(root || !error.empty(), "a refused list says why");
    if (root) {
        fuzz::require(depthOf(static_cast<plist_t>(root.get())) <= eng::PropertyList::kMaxDepth,
                      "an accepted list is nested no deeper than the limit");
    }
    return 0;
}
