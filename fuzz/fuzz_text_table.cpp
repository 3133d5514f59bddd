// Feeds arbitrary bytes to the text-table loader as each kind of table.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "text/TextTables.hpp"

namespace {
// The static's initializer runs once, on the first call, so later inputs reuse one directory and
// overwrite the files in it.
std::filesystem::path root() {
    static std::filesystem::path r = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-fuzz-text-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "text");
        return std::filesystem::path(pattern);
    }();
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const char* kinds[] = {"ui", "game", "hints", "invnames"};
    // The first byte picks the kind yet stays in the file: 6 % 4 = 2 gives "hints", and empty
    // input gives "ui".
    const char* kind = kinds[size ? data[0] % 4 : 0];
    // The temporary stream closes at the end of this statement, so the loader below reads the
    // complete contents.
    std::ofstream(root() / "text" / (std::string("text_") + kind + "_en.tsv"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    auto result = qv::loadTextTable(root(), kind, "en");
    if (auto* err = std::get_if<qv::LoadError>(&result))
        (void)qv::formatLoadError(*err);
    else if (auto missing = qv::missingIdError(kind, "en", std::get<qv::TextTable>(result)))
        (void)qv::formatLoadError(*missing);
    return 0;
}
