// Feeds arbitrary bytes to the loaders of the eight save files, then saves what they read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Saves.hpp"
#include "core/State.hpp"
#include "engine/Assets.hpp"
#include "engine/Files.hpp"

namespace {
struct File {
    const char* name;
    void (*load)();
    void (*save)();
};
const File kFiles[] = {
    {"userdata.txt", qv::loadUserSettings, qv::saveUserSettings},
    {"gamedata.txt", qv::loadGameData, qv::saveGameData},
    {"inventory.txt", qv::loadInventory, qv::saveInventory},
    {"journalpages.txt", qv::loadUnlockedJournalPages, qv::saveUnlockedJournalPages},
    {"maplocations.txt", qv::loadUnlockedMapLocations, qv::saveUnlockedMapLocations},
    {"removedhints.txt", qv::loadRemovedHints, qv::saveRemovedHints},
    {"hinttimeremaining.txt", qv::loadHintTimeRemaining, qv::saveHintTimeRemaining},
    {"currenthint.txt", qv::loadCurrentHint, qv::saveCurrentHint},
};

// The game's own English tables, read once: item names of every language are recognised.
struct Tables {
    std::vector<qv::TextEntry> hints;
    std::vector<std::string> names;
};
const Tables& tables() {
    static Tables t = [] {
        qv::Assets::setRoot(QV_ASSETS_ROOT);
        qv::resetGlobalsToDefaults();
        if (!qv::loadHintsText() || !qv::loadInventoryNames()) std::abort();
        return Tables{qv::hintstext, qv::invnames};
    }();
    return t;
}

std::filesystem::path dir() {
    static std::filesystem::path d = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-fuzz-saves-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        qv::setDocumentsDir(pattern);
        return std::filesystem::path(pattern);
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const File& f = kFiles[data[0] % 8];
    const Tables& t = tables();
    qv::resetGlobalsToDefaults();
    qv::hintstext = t.hints;
    qv::invnames = t.names;
    std::ofstream(dir() / f.name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    f.load();
    f.save();
    // The countdown a positive time starts must not outlive the input.
    qv::hintIsDecrementing = false;
    return 0;
}
