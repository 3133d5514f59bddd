// quorvane: the game in a window, or a test script run headless.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/App.hpp"
#include "engine/Engine.hpp"
#include "engine/Script.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: quorvane [--headless --script FILE.play] [--list-scenes] [--save-dir DIR] [--assets DIR]\n"
                 "                [--seed N] [--screen WxH] [--pixel-height N] [--insets L,T,R,B] [--environment NAME]\n"
                 "                [--platform NAME] [--model NAME] [--store NAME] [--language CODE]\n");
}

bool parseInts(const std::string& s, char sep, int* out, int count) {
    std::istringstream in(s);
    for (int i = 0; i < count; ++i) {
        std::string part;
        if (!std::getline(in, part, sep) || part.empty()) return false;
        char* end = nullptr;
        long v = std::strtol(part.c_str(), &end, 10);
        if (*end != '\0' || v < 0 || v > 100000) return false;
        out[i] = int(v);
    }
    std::string extra;
    return !std::getline(in, extra);
}

// Shown when no game module is linked in: the bare engine.
void showEngineScreen() {
    auto title = qv::newText(&qv::Engine::get().stage(), {.text = "Quorvane", .font = "Cochin", .size = 48});
    title->x = float(qv::Engine::get().system().screenWidth) / 2;
    title->y = float(qv::Engine::get().system().screenHeight) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    qv::EngineConfig config;
    std::string script;
    bool listScenes = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            config.headless = true;
        } else if (a == "--list-scenes") {
            listScenes = true;
        } else if (a == "--script" && value(v)) {
            script = v;
        } else if (a == "--save-dir" && value(v)) {
            config.saveDir = v;
        } else if (a == "--assets" && value(v)) {
            config.assetsRoot = v;
        } else if (a == "--seed" && value(v)) {
            config.seed = std::uint32_t(std::strtoul(v.c_str(), nullptr, 10));
        } else if (a == "--screen" && value(v)) {
            int wh[2];
            if (!parseInts(v, 'x', wh, 2) || wh[0] < 16 || wh[1] < 16) return usage(), 2;
            config.system.screenWidth = wh[0];
            config.system.screenHeight = wh[1];
        } else if (a == "--pixel-height" && value(v)) {
            if (!parseInts(v, ',', &config.system.pixelHeight, 1)) return usage(), 2;
        } else if (a == "--insets" && value(v)) {
            if (!parseInts(v, ',', config.system.insets.data(), 4)) return usage(), 2;
        } else if (a == "--environment" && value(v)) {
            config.system.environment = v;
        } else if (a == "--platform" && value(v)) {
            config.system.platform = v;
        } else if (a == "--model" && value(v)) {
            config.system.model = v;
        } else if (a == "--store" && value(v)) {
            config.system.store = v;
        } else if (a == "--language" && value(v)) {
            config.system.language = v;
        } else {
            usage();
            return 2;
        }
    }

    if (listScenes) {
        if (qv::gameHooks().scenes)
            for (const auto& name : qv::gameHooks().scenes()) std::cout << name << "\n";
        return 0;
    }
    if (!script.empty() && !config.headless) {
        std::fprintf(stderr, "quorvane: --script runs headless; add --headless\n");
        return 2;
    }

    if (qv::gameHooks().configure) qv::gameHooks().configure(config);
    qv::Engine& engine = qv::Engine::get();
    if (!engine.init(config)) return 1;
    if (!qv::gameHooks().start) {
        showEngineScreen();
    } else if (!qv::gameHooks().start()) {
        engine.shutdown();
        return 1;
    }

    int code = 0;
    if (!script.empty())
        code = qv::runScript(script, std::cout);
    else if (config.headless)
        qv::runFor(1000);
    else
        engine.run();
    if (qv::gameHooks().stop) qv::gameHooks().stop();
    engine.shutdown();
    return code;
}
