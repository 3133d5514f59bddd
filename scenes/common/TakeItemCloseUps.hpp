// The small close-ups of the later regions that hold one item each: one touch takes it, and
// from then on the picture shows the place empty. Each is registered under its name.
#pragma once

#include <string>
#include <vector>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

struct TakeItemMember {
    std::string name;
    TakeItemCloseUp setup;
};
const std::vector<TakeItemMember>& takeItemCloseUps();

}  // namespace qv::scenes
