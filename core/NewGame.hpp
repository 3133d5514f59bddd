// A new game, and a change of language.
#pragma once

#include <string>

namespace qv {

// Progress, satchel, journal, map and hints back to a first start; volumes and language stay.
void resetGame();
// Every text in another language, the carried items renamed; false (nothing changed) when
// that language's tables cannot be read.
bool changeLanguage(const std::string& code);
// The font of every text object for a language code.
std::string fontFor(const std::string& code);

}  // namespace qv
