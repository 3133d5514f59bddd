// Start-up: screen metrics and the density class, every global at its default, the scene
// manager, the heads-up display, the audio, and then startGame.
#include "core/Startup.hpp"

#include <cmath>
#include <cstdio>

#include "core/HudPort.hpp"
#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "core/State.hpp"
#include "core/Weather.hpp"
#include "engine/App.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/TextLayout.hpp"

namespace qv {

namespace {

std::function<void()>& hudBuilder() {
    static std::function<void()> build;
    return build;
}

}  // namespace

std::string firstScene = "splash";

bool isDesktopBuild(const SystemInfo& s) {
    return s.environment == "device" && (s.platform == "Mac OS X" || s.platform == "Win" || s.platform == "Linux");
}

DensityClass densityClass(double ratio, int usableWidth) {
    if (ratio >= 4) return usableWidth >= 1920 ? DensityClass{"@4x", 4} : DensityClass{"@3x", 3};
    if (ratio > 2.6) return {"@3x", 2.3};
    if (ratio > 1.5) return {"@2x", 2};
    return {"", 1};
}

InventorySheetData inventorySheetFor(const std::string& suffix, double multiplier) {
    InventorySheetData d;
    d.image = "images/imagesheet_inv" + suffix + ".png";
    if (suffix == "@3x") {
        d.frameWidth = 104;
        d.frameHeight = 108;
        d.sheetWidth = 1060;
        d.sheetHeight = 550;
    } else {
        d.frameWidth = int(std::lround(46 * multiplier - 2));
        d.frameHeight = int(std::lround(48 * multiplier - 2));
        d.sheetWidth = int(std::lround(460 * multiplier));
        d.sheetHeight = int(std::lround(240 * multiplier));
    }
    return d;
}

void setHudBuilder(std::function<void()> build) { hudBuilder() = std::move(build); }

bool startGame() {
    removeLeftoverTempFiles();  // a kill mid-write leaves its temporary file behind
    loadUserSettings();
    // A broken table of the player's language falls back to English whole; a broken English
    // table stops the game rather than show it half-translated.
    auto loadTexts = [] { return loadUIText() && loadHintsText() && loadGameText() && loadInventoryNames(); };
    if (!loadTexts()) {
        if (userSettings[5].text() == "en") return false;
        std::fprintf(stderr, "quorvane: falling back to English\n");
        userSettings[5] = Value("en");
        if (!loadTexts()) return false;
    }
    loadInventory();
    loadGameData();
    loadUnlockedJournalPages();
    loadUnlockedMapLocations();
    loadRemovedHints();
    loadHintTimeRemaining();
    loadCurrentHint();
    const std::string& code = userSettings[5].text();
    TextLayout::instance().setLanguage(code);
    if (code != "en") myFont = fontFor(code);

    Audio& audio = Engine::get().audio();
    audio.setVolume(1, float(userSettings[2].number(0.3)));
    for (int c = 3; c <= audio.numChannels(); ++c) audio.setVolume(c, float(userSettings[3].number(0.8)));

    // The scene layers sit in the stage below the heads-up display, which the builder adds.
    callHud(hudPort().changeHUDfromGameToMenu);
    if (!firstScene.empty()) stagehand::changeScene(firstScene);
    return true;
}

bool startUp() {
    const SystemInfo& sys = Engine::get().system();
    deviceWidth = sys.screenWidth;
    deviceHeight = sys.screenHeight;
    if (isDesktopBuild(sys)) {
        deviceWidth = 1136;
        deviceHeight = 726;
    }
    leftInset = sys.insets[0];
    topInset = sys.insets[1];
    rightInset = sys.insets[2];
    bottomInset = sys.insets[3];
    scaleFactorRatio = double(sys.pixelHeight > 0 ? sys.pixelHeight : sys.screenHeight) / 480.0;
    DensityClass d = densityClass(scaleFactorRatio, deviceWidth - leftInset - rightInset);
    scaleFactor = d.suffix;
    retinaMultiplier = d.multiplier;
    myAppStore = sys.store;
    inv_sheetData = inventorySheetFor(scaleFactor, retinaMultiplier);

    resetGlobalsToDefaults();
    weatherfx::reset();  // its emitters lived in the particle system of an earlier start
    stagehand::build();
    hudPort() = {};
    if (hudBuilder()) hudBuilder()();
    prepareAudio();
    return startGame();
}

void shutDownGame() { stagehand::teardown(); }

namespace {
struct Hooks {
    Hooks() {
        gameHooks().configure = [](EngineConfig& c) {
            if (isDesktopBuild(c.system)) {
                c.system.screenWidth = 1136;
                c.system.screenHeight = 726;
            }
        };
        gameHooks().start = startUp;
        gameHooks().stop = shutDownGame;
        gameHooks().scenes = sceneNames;
        gameHooks().languages = [] { return supportedLanguages(); };
    }
} hooks;
}  // namespace

}  // namespace qv
