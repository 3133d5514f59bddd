/*
 * Keeps the scene factories by name in a function-local static, so the table exists at the first
 * registration, whatever order the static initialisers run in; registering a name again replaces
 * its factory.
 */
#include "core/Scene.hpp"

#include <map>

namespace qv {

namespace {
std::map<std::string, SceneFactory>& registry() {
    static std::map<std::string, SceneFactory> r;
    return r;
}
}  // namespace

void registerScene(const std::string& name, SceneFactory factory) { registry()[name] = std::move(factory); }

const SceneFactory* findScene(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (auto& [name, f] : registry()) names.push_back(name);
    return names;
}

}  // namespace qv
