// The property-list reader on any bytes: a tree or a refusal that says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/PropertyList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string error;
    const eng::PropertyList::Ptr root = eng::PropertyList::parse({data, size}, error);
    fuzz::require(root || !error.empty(), "a refused list says why");
    return 0;
}
