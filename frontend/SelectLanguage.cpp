// selectlanguage: the 17 languages on a painted list; a choice takes effect at once.
#include <map>
#include <vector>

#include "core/NewGame.hpp"
#include "core/Stagehand.hpp"
#include "frontend/Controls.hpp"
#include "text/TextTables.hpp"

namespace qv::frontend {
namespace {

struct LanguageArea {
    std::string code;
    std::shared_ptr<Image> glow;
};

// Each language by its own name, which names its area while the painted list is missing.
const char* ownName(const std::string& code) {
    static const std::map<std::string, const char*> names = {
        {"en", "English"},  {"es", "Español"},   {"fr", "Français"},    {"de", "Deutsch"}, {"it", "Italiano"},
        {"nb", "Norsk"},    {"sv", "Svenska"},   {"zh_Hans", "简体中文"}, {"ja", "日本語"},   {"ru", "Русский"},
        {"tr", "Türkçe"},   {"pt", "Português"}, {"nl", "Nederlands"}, {"ko", "한국어"},    {"da", "Dansk"},
        {"ar", "العربية"},  {"el", "Ελληνικά"},
    };
    auto it = names.find(code);
    return it != names.end() ? it->second : "";
}

void highlight(const std::vector<LanguageArea>& areas) {
    for (const auto& a : areas) a.glow->alpha = a.code == userSettings[5].text() ? 0.6f : 0;
}

ScenePtr selectlanguage() {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    picture(s, "images/selectlanguage_bg.jpg", 480, 320);

    // Filled column by column in the order of the supported languages; the last column has two.
    const float columns[] = {121, 361, 601, 841};
    const float rows[] = {109, 207, 307, 407, 507};
    auto areas = std::make_shared<std::vector<LanguageArea>>();
    const auto& codes = supportedLanguages();
    for (size_t i = 0; i < codes.size(); ++i) {
        auto g = glow(s, "images/btn3_over.png", columns[i / 5], rows[i % 5]);
        g->name = "language " + codes[i];
        g->artLabel = ownName(codes[i]);
        areas->push_back({codes[i], g});
    }
    // The painted names lie over the glows; the heading and the button lie over them.
    picture(s, "images/selectlanguage_text.png", 480, 320);

    auto heading = label(s, uiText(7), 40, 480, 5, {0, 0, 0, 1});
    heading->anchorY = 0;
    heading->name = "heading";
    auto options = std::make_shared<Button>(bottomButton(s, "images/options_btn_up.png", "images/options_btn_over.png", 5));

    for (const auto& area : *areas) {
        std::string code = area.code;
        onPress(area.glow, [=] {
            changeLanguage(code);
            highlight(*areas);
            // The heading keeps its font; the text engine falls back to a face with the new glyphs.
            heading->setText(uiText(7));
            if (options->label) options->label->removeSelf();
            options->label = bottomCaption(s, *options, 5);
        });
    }
    highlight(*areas);
    onPress(options->up, [=] {
        options->showPressed();
        stagehand::changeScene("options", "slideLeft");
    });
    scene->cleanUp = [] {};
    return scene;
}

SceneRegistration registration("selectlanguage", selectlanguage);

}  // namespace
}  // namespace qv::frontend
