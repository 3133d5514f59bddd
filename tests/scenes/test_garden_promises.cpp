// The blacksmith's and the balloon's flows from their prepared games: each prepared game keeps
// every promise of the game, and so does what each flow leaves behind.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Script.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class GardenFlows : public SceneFixture, public ::testing::WithParamInterface<std::string> {
protected:
    static std::string broken(const fs::path& folder) {
        std::string all;
        for (const auto& line : promises::checkPromises(folder)) all += line + "\n";
        return all;
    }
};

TEST_P(GardenFlows, KeepThePromisesFromTheirPreparedGameToTheirEnd) {
    fs::path flows = fs::path(QV_SOURCE_DIR) / "tests/scenes/scripts/garden";
    fs::copy(flows / (GetParam() + ".saves"), saves, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    EXPECT_EQ(broken(saves), "") << "the prepared game";
    ASSERT_TRUE(start());
    // A restart first, as a fresh run of the flow begins: the script's sound log starts anew.
    fs::path restart = saves.parent_path() / (saves.filename().string() + "-restart.play");
    std::ofstream(restart) << "restart\n";
    std::ostringstream out;
    ASSERT_EQ(runScript(restart, out), 0) << out.str();
    fs::remove(restart);
    EXPECT_EQ(runScript(flows / (GetParam() + ".play"), out), 0) << out.str();
    EXPECT_EQ(broken(saves), "") << "where the flow ends";
}

INSTANTIATE_TEST_SUITE_P(Garden, GardenFlows,
                         ::testing::Values("blacksmith_yard", "blacksmith_workshop", "blacksmith_trunk", "blacksmith_ladder",
                                           "bird_balcony", "balloon_field", "balloon_ledge"));

}  // namespace
}  // namespace qv::test
