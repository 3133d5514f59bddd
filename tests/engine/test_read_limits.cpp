// Reading a damaged save file of any size costs no more than the size limit: reading streams
// and stops there, keeping only the whole lines within it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/Files.hpp"

namespace qv {
namespace {

namespace fs = std::filesystem;

class ReadLimit : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-readlimit-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setDocumentsDir(root);
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(ReadLimit, OnlyTheWholeLinesWithinTheLimitAreRead) {
    struct Case {
        const char* what;
        size_t lineLength;  // with its "\n"
        size_t bytes;
        size_t lines;
    } cases[] = {
        {"just within", 8, kMaxReadBytes, kMaxReadBytes / 8},
        {"a line cut by the limit", 7, kMaxReadBytes + 700, kMaxReadBytes / 7},
        {"far over it", 5, 4 * kMaxReadBytes, kMaxReadBytes / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line(c.lineLength - 1, '1');
        {
            std::ofstream out(root / "gamedata.txt", std::ios::binary | std::ios::trunc);
            for (size_t n = 0; n < c.bytes / c.lineLength; ++n) out << line << '\n';
        }
        auto lines = readLines("gamedata.txt");
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), c.lines);
        EXPECT_EQ(lines->back(), line);
    }
}

TEST_F(ReadLimit, AGigabyteWithNoLineEndGivesNoLines) {
    // A sparse file: a gigabyte on paper, nothing on the disk.
    {
        std::ofstream(root / "inventory.txt", std::ios::binary);
    }
    ASSERT_EQ(::truncate((root / "inventory.txt").c_str(), off_t(1) << 30), 0);
    auto lines = readLines("inventory.txt");
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->empty());
}

}  // namespace
}  // namespace qv
