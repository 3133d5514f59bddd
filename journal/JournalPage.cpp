// journal_page1 .. journal_page11: the spread of one page found, on the journal's background.
// The screen has no hotspots; the HUD's arrows turn it and its close button leaves it.
#include "journal/Journal.hpp"

#include "journal/PageTurn.hpp"

namespace qv::journal {

std::string leftPicture(const std::string& key) { return "images/journal_" + key + "_left.jpg"; }
std::string rightPicture(const std::string& key) { return "images/journal_" + key + "_right.jpg"; }

std::shared_ptr<Image> newLeftHalf(Group* parent, const std::string& key) {
    auto half = newImage(parent, leftPicture(key), kPageWidth, kPageHeight);
    half->anchorX = 1;
    half->anchorY = 1;
    return half;
}

std::shared_ptr<Image> newRightHalf(Group* parent, const std::string& key) {
    auto half = newImage(parent, rightPicture(key), kPageWidth, kPageHeight);
    half->anchorX = 0;
    half->anchorY = 1;
    return half;
}

ScenePtr journalPage(const std::string& key) {
    auto page = std::make_shared<Scene>();
    page->cleanUp = [] {};  // between turns nothing runs, and during one the HUD cannot leave

    auto background = newImage(page.get(), "images/journal_bg.jpg", 1136, 726);
    background->x = 480;
    background->y = 320;
    auto left = newLeftHalf(page.get(), key);
    left->x = kSpine;
    left->y = kPageBottom;
    auto right = newRightHalf(page.get(), key);
    right->x = kSpine;
    right->y = kPageBottom;

    // The turn runs in this screen's scope, though the HUD's arrow asks for it.
    auto turn = std::make_shared<PageTurn>(*page, Scope::current());
    page->goToNextJournalPage = [turn](const std::string& next) { turn->start(TurnDirection::Forward, next); };
    page->goToPrevJournalPage = [turn](const std::string& prev) { turn->start(TurnDirection::Back, prev); };
    return page;
}

namespace {
const bool g_registered = [] {
    for (int n = 1; n <= 11; ++n) {
        std::string key = "page" + std::to_string(n);
        registerScene("journal_" + key, [key] { return journalPage(key); });
    }
    return true;
}();
}  // namespace

}  // namespace qv::journal
