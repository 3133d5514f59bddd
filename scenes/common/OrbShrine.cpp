/*
 * Carries an orb shrine through two saved slots: placed, set in the socket close-up, and revealed,
 * set when the location first plays the reveal. The socket half saves the placed slot, lights the
 * seated orb and leaves for the location. The location half builds its pictures to match the two
 * slots, and then startShrine decides whether the glows turn and the reveal plays. A location adds
 * the orb and symbols first, since startShrine takes copies of the finished parts and of the way
 * that the three way builders describe as timed fades.
 */
#include "scenes/common/OrbShrine.hpp"

#include <algorithm>

#include "core/Hud.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {

namespace {

// Sizes of the shrine's pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kOrb{90, 90};
constexpr ArtSize kSeatedOrb{160, 160};
constexpr ArtSize kSeatedGlow{240, 240};

constexpr double kRevealDelay = 500;

}  // namespace

// ---- the socket close-up -------------------------------------------------------------------

const OrbSocket kSquareSocket{.name = "vl_closeup_shrine1", .location = "vl_shrine1", .orb = itemMysticalOrb1,
                              .placedSlot = squareShrineOrbPlaced, .hint = 29, .sound = "sfx_vl_shrine1", .placedText = 46};
// A placedText of 0 makes placeShrineOrb skip the message for this socket.
const OrbSocket kChasmSocket{.name = "vl_closeup_shrine2", .location = "vl_chasm", .orb = itemMysticalOrb2,
                             .placedSlot = chasmShrineOrbPlaced, .hint = 64, .sound = "sfx_vl_shrine2", .placedText = 0};
const OrbSocket kCityEdgeSocket{.name = "vl_closeup_shrine3", .location = "vl_cityedge", .orb = itemMysticalOrb3,
                                .placedSlot = cityShrineOrbPlaced, .hint = 101, .sound = "sfx_vl_shrine3", .placedText = 46};

void placeShrineOrb(const RunPtr& run, const OrbSocket& socket, const std::shared_ptr<Image>& seated,
                    const std::shared_ptr<Image>& glow) {
    itemUseTest({.item = socket.orb, .describeText = 45, .effect = [&] {
                     markHintDone(socket.hint);
                     playSFX(socket.sound);
                     // Raised before the saves and the fade, so that the lock covers the whole
                     // stretch until the close-up leaves.
                     ++busy;
                     // The slot that says the orb sits here is saved before the orb leaves the
                     // satchel, so that no moment saves the orb lost.
                     setSlot(socket.placedSlot);
                     updateInventory(itemName(socket.orb), 0);
                     seated->alpha = 1;
                     // The fade's callback runs after this function has returned, so it keeps its
                     // own copy of the name and not the reference to the socket. The fade's 500 ms
                     // and the 1000 ms wait make up the 1500 ms until the return.
                     std::string location = socket.location;
                     transitionTo(glow, {.alpha = 1.0f}, {.time = 500, .onComplete = [run, location] {
                                                              leaveWhenDone(run, 1000, location);
                                                          }});
                     if (socket.placedText) popText(socket.placedText);
                 }});
}

ScenePtr orbSocketCloseUp(const OrbSocket& socket) {
    SceneBuilder b;
    b.background("images/" + socket.name + "_bg.jpg");
    auto seated = b.picture("images/" + socket.name + "_orb1.jpg", 519, 350, kSeatedOrb.w, kSeatedOrb.h, false);
    auto glow = b.picture("images/" + socket.name + "_orb2.jpg", 508, 353, kSeatedGlow.w, kSeatedGlow.h, false);
    RunPtr run = b.run;
    // The handler holds copies of the socket and the picture pointers, as it runs long after this
    // function ends. The condition is tied to the placed slot, so a socket already filled takes no
    // second orb.
    b.hotspot({{800, 600, 480, 320},
               [run, socket, seated, glow](SceneRun&, const Rect&) { placeShrineOrb(run, socket, seated, glow); },
               unless(socket.placedSlot)});
    return b.build();
}

namespace {

// The bool exists only so that its initialiser registers the scenes at program start. It must stay
// below the three sockets: objects in one file are initialised in order, and the names are read
// here. The stored pointers stay valid because the sockets live as long as the program.
const bool socketsRegistered = [] {
    for (const OrbSocket* s : {&kSquareSocket, &kChasmSocket, &kCityEdgeSocket})
        registerScene(s->name, [s] { return orbSocketCloseUp(*s); });
    return true;
}();

}  // namespace

// ---- the shrine in its location ------------------------------------------------------------

const ShrineRow kSquareShrine{.orbX = 840, .restY = 400, .raisedY = 280,
                              .placedSlot = squareShrineOrbPlaced, .revealedSlot = shrineStairsRevealed,
                              .symbols = "images/vl_shrine1_symbols.jpg", .symbolsX = 840, .symbolsY = 345,
                              .symbolsSize = {180, 40}};
// Symbols here and at the city edge take the default size of 180 by 60; the square sets its own.
// In all three rows the orb rises 120 units, here from 380 to 260.
const ShrineRow kChasmShrine{.orbX = 167, .restY = 380, .raisedY = 260,
                             .placedSlot = chasmShrineOrbPlaced, .revealedSlot = chasmBridgeRevealed,
                             .symbols = "images/vl_chasm_symbols.jpg", .symbolsX = 161, .symbolsY = 466};
const ShrineRow kCityEdgeShrine{.orbX = 857, .restY = 430, .raisedY = 310,
                                .placedSlot = cityShrineOrbPlaced, .revealedSlot = cityDoorRevealed,
                                .symbols = "images/vl_cityedge_symbols.jpg", .symbolsX = 851, .symbolsY = 526};

namespace {

// Both slots are needed: a revealed slot without a placed orb still shows the shrine as empty.
bool revealed(const ShrineRow& row) { return slotSet(row.placedSlot) && slotSet(row.revealedSlot); }

}  // namespace

// The two slots give three looks. For the square: nothing placed, all hidden at y 400; placed
// only, the orb alone at 400; revealed too, orb and glows shown at 280. Hidden glows are still
// created at the orb's height, so that the reveal can lift them along with it.
ShrineParts addShrineOrb(SceneBuilder& scene, const ShrineRow& row, Group* parent) {
    bool placed = slotSet(row.placedSlot), up = revealed(row);
    float y = up ? row.raisedY : row.restY;
    ShrineParts p;
    p.glow2 = scene.picture("images/vl_shrine1_orbglow2.png", row.orbX, y, kOrbGlow2.w, kOrbGlow2.h, up, parent);
    p.glow1 = scene.picture("images/vl_shrine1_orbglow1.png", row.orbX, y, kOrbGlow1.w, kOrbGlow1.h, up, parent);
    p.orb = scene.picture("images/vl_shrine1_orb.png", row.orbX, y, kOrb.w, kOrb.h, placed, parent);
    return p;
}

// Fills in parts.symbols, so it has to run before the parts go to startShrine; a reveal given
// parts without symbols skips that fade.
void addShrineSymbols(SceneBuilder& scene, const ShrineRow& row, ShrineParts& parts, Group* parent) {
    parts.symbols = scene.picture(row.symbols, row.symbolsX, row.symbolsY, row.symbolsSize.w, row.symbolsSize.h,
                                  revealed(row), parent);
}

// With six steps the fades start at 1800, 2000 and so on to 2800 ms, the last ending at 3100; the
// stairs then fade in from 3400 to 4200 ms.
ShrineWay stairsWay(const std::vector<std::shared_ptr<Image>>& steps, const std::shared_ptr<Image>& stairs) {
    ShrineWay way;
    for (size_t k = 0; k < steps.size(); ++k) way.fades.push_back({steps[k], 1, 300, 1800 + 200 * double(k)});
    way.fades.push_back({stairs, 1, 800, 3400});
    return way;
}

// Each step starts just as its flash reaches full white: flash 0 runs from 1800 to 2000 ms and
// step 0 starts at 2000. With ten of each, the last step ends at 3300 ms, and only then do the
// flashes fade.
ShrineWay bridgeWay(const std::vector<std::shared_ptr<Image>>& steps, const std::vector<std::shared_ptr<Image>>& flashes) {
    ShrineWay way;
    for (size_t k = 0; k < flashes.size(); ++k) way.fades.push_back({flashes[k], 1, 200, 1800 + 100 * double(k)});
    for (size_t k = 0; k < steps.size(); ++k) way.fades.push_back({steps[k], 1, 400, 2000 + 100 * double(k)});
    way.afterEnd = [flashes] {
        for (const auto& f : flashes) transitionTo(f, {.alpha = 0.0f}, {.time = 500});
    };
    return way;
}

// The white door is full at 1900 ms and hides the door's quick fade-in beneath it. Its own
// fade-out, from 2200 to 3000 ms, ends last and so ends the reveal.
ShrineWay doorOfLightWay(const std::shared_ptr<Image>& door, const std::shared_ptr<Image>& whiteDoor) {
    return {.fades = {{whiteDoor, 1, 100, 1800}, {door, 1, 50, 1900}, {whiteDoor, 0, 800, 2200}}};
}

void playShrineReveal(const ShrineRow& row, const ShrineParts& parts, const ShrineWay& way, std::function<void()> done) {
    for (const auto& part : {parts.orb, parts.glow1, parts.glow2})
        transitionTo(part, {.y = row.raisedY}, {.time = 1000, .easing = Easing::InOutQuad});
    transitionTo(parts.orb, {.alpha = 1.0f}, {.time = 1000, .easing = Easing::InOutQuad});
    for (const auto& glow : {parts.glow1, parts.glow2}) transitionTo(glow, {.alpha = 1.0f}, {.time = 500, .delay = 500});
    if (parts.symbols) transitionTo(parts.symbols, {.alpha = 1.0f}, {.time = 500, .delay = 1000});

    // The fade that ends last ends the reveal.
    auto last = std::max_element(way.fades.begin(), way.fades.end(),
                                 [](const WayFade& a, const WayFade& b) { return a.delay + a.time < b.delay + b.time; });
    // Only one fade carries the callback, so done runs once even if several end together; on a tie
    // max_element picks the first. The fades may be listed in any order, as the end is worked out
    // from delay plus time.
    for (auto f = way.fades.begin(); f != way.fades.end(); ++f) {
        TweenOptions options{.time = f->time, .delay = f->delay};
        if (f == last)
            options.onComplete = [done, afterEnd = way.afterEnd] {
                // done comes first, so that the lock is let go before the closing effect starts.
                done();
                if (afterEnd) afterEnd();
            };
        transitionTo(f->picture, {.alpha = f->alpha}, options);
    }
    // With no fades there is no callback to wait for, so done runs at once, while the orb is still
    // rising; otherwise it would never run.
    if (way.fades.empty()) done();
}

// The glows turn opposite ways at different speeds, a full turn taking 1200 frames for one and
// 1800 for the other. Weak pointers let the pictures go with their scene.
void animateGlows(SceneRun& run, const ShrineParts& parts) {
    run.addFrameHandler([g1 = std::weak_ptr<Image>(parts.glow1), g2 = std::weak_ptr<Image>(parts.glow2)] {
        if (auto g = g1.lock()) g->rotation += 0.3f;
        if (auto g = g2.lock()) g->rotation -= 0.2f;
    });
}

// Without a placed orb nothing starts. The glows begin turning even while hidden, so they are
// already in motion when they fade in. The reveal starts later, so its callback keeps copies of
// row, parts and way.
void startShrine(SceneRun& run, const ShrineRow& row, const ShrineParts& parts, const ShrineWay& way) {
    if (!slotSet(row.placedSlot)) return;
    animateGlows(run, parts);
    playArrivalAnimation(true, row.revealedSlot, kRevealDelay,
                         [row, parts, way](std::function<void()> done) { playShrineReveal(row, parts, way, std::move(done)); });
}

}  // namespace qv::scenes
