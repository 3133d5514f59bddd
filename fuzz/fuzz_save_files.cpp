// Feeds arbitrary bytes to the loaders of the eight save files, then saves what they read and
// loads that again: the second load must give the state the first one gave.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Saves.hpp"
#include "core/State.hpp"
#include "engine/Assets.hpp"
#include "engine/Files.hpp"

namespace {

using State = std::vector<std::string>;

template <class List>
State textsOf(const List& values) {
    State out;
    for (const auto& v : values) out.push_back(v);
    return out;
}

// A slot as the file writes it, with its kind, so that a number never comes back as a text.
std::string slotText(const qv::Value& v) { return std::to_string(int(v.kind())) + v.toText(); }

State settingsState() {
    State out;
    for (size_t i = 1; i <= 8; ++i) out.push_back(slotText(qv::userSettings[i]));
    return out;
}
State gameDataState() {
    State out;
    for (size_t i = 1; i <= size_t(qv::kGameDataSlots); ++i) out.push_back(slotText(qv::gameData[i]));
    return out;
}
State inventoryState() { return textsOf(qv::inv); }
State pagesState() { return textsOf(qv::unlockedJournalPages); }
State tilesState() { return textsOf(qv::unlockedMapLocations); }
State hintsState() {
    State out;
    for (int v : qv::removedHints) out.push_back(std::to_string(v));
    return out;
}
State countdownState() { return {qv::formatNumber(qv::hintTimeRemaining)}; }
State currentHintState() { return {std::to_string(qv::currentHint)}; }

struct File {
    const char* name;
    void (*load)();
    void (*save)();
    State (*state)();
};
const File kFiles[] = {
    {"userdata.txt", qv::loadUserSettings, qv::saveUserSettings, settingsState},
    {"gamedata.txt", qv::loadGameData, qv::saveGameData, gameDataState},
    {"inventory.txt", qv::loadInventory, qv::saveInventory, inventoryState},
    {"journalpages.txt", qv::loadUnlockedJournalPages, qv::saveUnlockedJournalPages, pagesState},
    {"maplocations.txt", qv::loadUnlockedMapLocations, qv::saveUnlockedMapLocations, tilesState},
    {"removedhints.txt", qv::loadRemovedHints, qv::saveRemovedHints, hintsState},
    {"hinttimeremaining.txt", qv::loadHintTimeRemaining, qv::saveHintTimeRemaining, countdownState},
    {"currenthint.txt", qv::loadCurrentHint, qv::saveCurrentHint, currentHintState},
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
    State first = f.state();
    double countdown = qv::hintTimeRemaining;
    f.load();
    // A countdown resumed from the file ticks once at once, so it comes back one second on;
    // one at or below zero resumes as none.
    if (f.load == qv::loadHintTimeRemaining) first = {qv::formatNumber(countdown > 0 ? countdown - 1000 : 0)};
    if (f.state() != first) std::abort();
    // The countdown a positive time starts must not outlive the input.
    qv::hintIsDecrementing = false;
    return 0;
}
