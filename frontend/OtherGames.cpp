// othergames and othergames2: the maker's games as a cover flow, stepped by touch areas to the
// left and right. The first has a way back to the main menu; the second, after the ending,
// leaves only by the display's close button.
#include <algorithm>
#include <array>
#include <vector>

#include "core/Stagehand.hpp"
#include "engine/Engine.hpp"
#include "frontend/Controls.hpp"
#include "frontend/FrontEnd.hpp"

namespace qv::frontend {

const std::vector<RosterTitle>& roster() {
    static const std::vector<RosterTitle> titles = {
        {"bh", "Brackenholt"},         {"zt", "Zanthera"},  {"vl", "Quorvane"},
        {"bh2", "Brackenholt Returns"}, {"mf", "Mirrowfen"}, {"sk", "Skarvell"},
    };
    return titles;
}

namespace {

constexpr float kGap = 50, kCoverWidth = 520;
constexpr float kRankScale[] = {0.2f, 0.3f, 0.5f};
constexpr float kStepDistance[] = {190, 230};  // then 340 for every further cover

float rankScale(size_t rank) { return kRankScale[std::min<size_t>(rank, 2)]; }

// Outer corners of a side cover: the top one raised by 50, the bottom one lowered by 100.
std::array<float, 8> sideCorners(int side) {
    std::array<float, 8> v{};
    if (side < 0) {
        v[1] = -50;  // top-left
        v[3] = 100;  // bottom-left
    } else {
        v[7] = -50;  // top-right
        v[5] = 100;  // bottom-right
    }
    return v;
}

struct Roster {
    std::vector<std::shared_ptr<Snapshot>> covers;
    int index = 1;
};

// Where every cover stands for the selected index: at build, each distance follows the cover
// before it; when stepping, the fixed step distances.
void layOut(Roster& r, bool animate) {
    int n = int(r.covers.size());
    auto& chosen = r.covers[size_t(r.index - 1)];
    if (animate) {
        cancelTransitionsOf(chosen.get());
        Tween t{.x = 0.0f, .xScale = 1.0f};
        for (auto& c : t.path) c = 0.0f;
        transitionTo(chosen, t, {.time = 800, .easing = Easing::InOutQuad});
    } else {
        chosen->x = 0;
        chosen->xScale = 1;
        chosen->path = {};
    }
    for (int side : {-1, 1}) {
        float distance = 0, previousScale = 1;
        size_t rank = 0;
        for (int i = r.index + side; i >= 1 && i <= n; i += side, ++rank) {
            auto& cover = r.covers[size_t(i - 1)];
            float scale = rankScale(rank);
            if (rank == 0) distance = 290 + kGap;
            else if (animate) distance += rank - 1 < 2 ? kStepDistance[rank - 1] : 340;
            else distance += kCoverWidth * previousScale + kGap;
            previousScale = scale;
            auto corners = sideCorners(side);
            if (animate) {
                cancelTransitionsOf(cover.get());
                transitionTo(cover, {.x = side * distance, .xScale = scale}, {.time = 800, .easing = Easing::InOutQuad});
                Tween t;
                for (size_t k = 0; k < 8; ++k) t.path[k] = corners[k];
                transitionTo(cover, t);  // the facility's own duration and easing
            } else {
                cover->x = side * distance;
                cover->xScale = scale;
                cover->path.v = corners;
            }
        }
    }
}

ScenePtr rosterScene(bool afterEnding) {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    newRect(s, 480, 320, 1440, 726)->setFill(0, 0, 0);
    auto masked = newGroup(s);
    masked->setMask("images/coverflow_mask.jpg", 1440, 726);
    masked->setMaskPosition(480, 320);
    auto strip = newGroup(masked);
    strip->x = 480;
    strip->y = 510;
    auto state = std::make_shared<Roster>();
    for (const RosterTitle& t : roster()) {
        auto cover = newSnapshot(strip.get(), 520, 800);
        cover->name = "cover " + t.code;
        std::string path = "images/coverflow_" + t.code + ".jpg";
        picture(cover->group.get(), path, 0, -200);
        auto reflection = picture(cover->group.get(), path, 0, 80);
        reflection->yScale = -1;
        reflection->alpha = 0.2f;
        state->covers.push_back(cover);
    }
    layOut(*state, false);

    auto step = [state](int by) {
        return [state, by](const TouchEvent& e) {
            int next = state->index + by;
            if (!firstContact(e) || next < 1 || next > int(state->covers.size())) return true;
            ++busy;
            timerAfter(450, [] { --busy; });  // half the move, and a little: the next step may start early
            state->index = next;
            layOut(*state, true);
            return true;
        };
    };
    auto left = newHitArea(s, -180, 320, 800, 726);
    left->name = "step left";
    left->onTouch(step(-1));
    auto right = newHitArea(s, 1140, 320, 800, 726);
    right->name = "step right";
    right->onTouch(step(1));
    // The selected cover takes its touch and does nothing with it: no store link is opened.
    newHitArea(s, 480, 320, 520, 726)->onTouch([](const TouchEvent&) { return true; });

    auto invitation = label(s, uiText(desktop() ? 53 : 18), 30, 480, 20 - yShift, {0, 1, 1, 1}, 900);
    invitation->anchorY = 0;
    invitation->name = "invitation";

    scene->cleanUp = [] {};
    if (!afterEnding) {
        auto mainMenu = bottomButton(s, "images/mainmenu_btn.png", "images/mainmenu_btn_over.png", 15, 590, 570);
        onPress(mainMenu.up, [=] {
            mainMenu.showPressed();
            if (s->cleanUp) s->cleanUp();
            stagehand::changeScene("mainmenu", "slideLeft");
        });
        if (desktop()) {
            auto over = mainMenu.over;
            ListenerId hover = addPointerListener([s, over](const PointerEvent& p) {
                if (busy != 0) return;
                Vec2 q = s->contentToLocal(p.x, p.y);
                bool inside = q.x > over->x - over->width / 2 && q.x < over->x + over->width / 2 &&
                              q.y > over->y - over->height / 2 && q.y < over->y + over->height / 2;
                over->alpha = inside ? 1 : 0;
            });
            scene->cleanUp = [hover] { removePointerListener(hover); };
        }
    }
    return scene;
}

SceneRegistration first("othergames", [] { return rosterScene(false); });
SceneRegistration afterEnding("othergames2", [] { return rosterScene(true); });

}  // namespace

}  // namespace qv::frontend
