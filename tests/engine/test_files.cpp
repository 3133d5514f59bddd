#include "engine/Files.hpp"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setDocumentsDir(root / "docs");
    }
    void TearDown() override {
        setBackgroundWrites(false);
        setWriteFailureForTest(WriteStep::None);
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    void writeRaw(const std::string& name, const std::string& bytes) {
        fs::create_directories(documentsDir());
        std::ofstream(documentsDir() / name, std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& name) {
        std::ifstream in(documentsDir() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(documentsDir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Lines = std::vector<std::string>;

TEST_F(FilesTest, WrittenLinesReadBackAndTheFolderIsMadeOnTheFirstWrite) {
    EXPECT_FALSE(fs::exists(documentsDir()));
    const Lines cases[] = {
        {"true", "12", "3.5"}, {}, {""}, {"", "x", ""}, {"with spaces\tand tabs", "ünïcödé 日本"},
    };
    for (const Lines& lines : cases) {
        ASSERT_TRUE(writeLines("settings.txt", lines));
        EXPECT_EQ(readLines("settings.txt"), lines);
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\n";
        EXPECT_EQ(readRaw("settings.txt"), bytes);
    }
    EXPECT_EQ(folder(), Lines{"settings.txt"});
}

TEST_F(FilesTest, ReadingSplitsLinesAsWrittenByAnyone) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nb", {"a", "b"}},        // no newline after the last line
        {"a\r\nb\r\n", {"a", "b"}},  // written on Windows
        {"a\n\n", {"a", ""}},
        {"a\rb\n", {"a\rb"}},        // a lone CR is text
        {"a\r\r\nb\r", {"a", "b"}},  // but never the end of a line, where it could not survive a save
    };
    for (const Case& c : cases) {
        writeRaw("data.txt", c.bytes);
        EXPECT_EQ(readLines("data.txt"), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST_F(FilesTest, WhatCannotBeReadIsNothing) {
    EXPECT_EQ(readLines("missing.txt"), std::nullopt);
    fs::create_directories(documentsDir() / "folder");
    EXPECT_EQ(readLines("folder"), std::nullopt);
}

TEST_F(FilesTest, OnlyPlainNamesInsideTheFolderAreAccepted) {
    fs::create_directories(documentsDir() / "sub");
    writeRaw("sub/inner.txt", "secret\n");
    const std::string refused[] = {"",     ".",           "..",    "../escape.txt", "sub/inner.txt",
                                   "sub\\inner.txt", "x..y", "/tmp/abs.txt", std::string("a\0b", 3)};
    for (const std::string& name : refused) {
        EXPECT_FALSE(writeLines(name, {"x"})) << name;
        EXPECT_EQ(readLines(name), std::nullopt) << name;
    }
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_EQ(readRaw("sub/inner.txt"), "secret\n");
    EXPECT_EQ(folder(), Lines{"sub"});
    EXPECT_TRUE(writeLines(".hidden", {"ok"}));
    EXPECT_TRUE(writeLines("a.b.txt", {"ok"}));
}

TEST_F(FilesTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary) {
    for (WriteStep step : {WriteStep::Open, WriteStep::Write, WriteStep::Fsync, WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        ASSERT_TRUE(writeLines("gamedata.txt", {"old", "content"}));
        setWriteFailureForTest(step);
        EXPECT_FALSE(writeLines("gamedata.txt", {"new", "content", "that", "is", "longer"}));
        EXPECT_FALSE(writeLines("fresh.txt", {"never", "written"}));
        setWriteFailureForTest(WriteStep::None);
        EXPECT_EQ(readRaw("gamedata.txt"), "old\ncontent\n");
        EXPECT_EQ(folder(), Lines{"gamedata.txt"});
    }
    EXPECT_TRUE(writeLines("gamedata.txt", {"new"}));
    EXPECT_EQ(readLines("gamedata.txt"), Lines{"new"});
}

// The temporary file is flushed before it replaces the old file and the folder after the
// rename, so that a power cut at any moment leaves the old or the new content.
TEST_F(FilesTest, AWriteFlushesTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    ASSERT_TRUE(writeLines("gamedata.txt", {"old"}));
    struct Call {
        WriteStep step;
        fs::path path;
        std::string targetHolds;  // what the old file's name shows at that moment
    };
    std::vector<Call> calls;
    setWriteHookForTest([&](WriteStep step, const fs::path& path) {
        calls.push_back({step, path, readRaw("gamedata.txt")});
        return true;
    });
    EXPECT_TRUE(writeLines("gamedata.txt", {"new"}));
    setWriteHookForTest(nullptr);

    std::vector<WriteStep> order;
    for (const Call& c : calls) order.push_back(c.step);
    ASSERT_EQ(order, (std::vector<WriteStep>{WriteStep::Open, WriteStep::Write, WriteStep::Fsync, WriteStep::Rename,
                                             WriteStep::FsyncFolder}));
    const fs::path temp = calls[0].path;
    EXPECT_EQ(temp.parent_path(), documentsDir());  // a rename never crosses file systems
    EXPECT_NE(temp.filename(), "gamedata.txt");
    EXPECT_EQ(calls[1].path, temp);
    EXPECT_EQ(calls[2].path, temp);
    EXPECT_EQ(calls[3].path, documentsDir() / "gamedata.txt");
    EXPECT_EQ(calls[4].path, documentsDir());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(calls[i].targetHolds, "old\n") << "step " << i;
    EXPECT_EQ(calls[4].targetHolds, "new\n");
    EXPECT_EQ(folder(), Lines{"gamedata.txt"});

    // A folder that cannot be flushed is reported, though the new content is in place.
    setWriteFailureForTest(WriteStep::FsyncFolder);
    EXPECT_FALSE(writeLines("gamedata.txt", {"newer"}));
    EXPECT_EQ(readRaw("gamedata.txt"), "newer\n");
    EXPECT_EQ(folder(), Lines{"gamedata.txt"});
}

// In the background a write's content is in its temporary file when the call returns; the
// writes come into place in the order they were made, a read sees the last, and one that
// fails there leaves the old file and no temporary file behind.
TEST_F(FilesTest, BackgroundWritesComeIntoPlaceInTheirOrderAndAFailureThereKeepsTheOldFile) {
    setBackgroundWrites(true);
    std::mutex m;
    std::vector<std::string> renamed;
    setWriteHookForTest([&](WriteStep step, const fs::path& path) {
        std::lock_guard lock(m);
        if (step == WriteStep::Rename) renamed.push_back(path.filename().string());
        return true;
    });
    Lines expected;
    for (int i = 0; i < 20; ++i) {
        const std::string name = i % 2 ? "a.txt" : "b.txt";
        ASSERT_TRUE(writeLines(name, {std::to_string(i)}));
        expected.push_back(name);
    }
    EXPECT_EQ(readLines("a.txt"), Lines{"19"});
    EXPECT_EQ(readRaw("b.txt"), "18\n");
    setWriteHookForTest(nullptr);
    EXPECT_EQ(renamed, expected);
    EXPECT_EQ(folder(), (Lines{"a.txt", "b.txt"}));

    for (WriteStep step : {WriteStep::Fsync, WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        setWriteFailureForTest(step);
        EXPECT_TRUE(writeLines("a.txt", {"lost"}));  // written whole to its temporary file
        setWriteFailureForTest(WriteStep::None);
        EXPECT_EQ(readRaw("a.txt"), "19\n");
        EXPECT_EQ(folder(), (Lines{"a.txt", "b.txt"}));
    }
    setWriteFailureForTest(WriteStep::Write);  // what the call itself does still fails at once
    EXPECT_FALSE(writeLines("a.txt", {"torn"}));
    setWriteFailureForTest(WriteStep::None);

    // Turned off, every write on its way is finished first.
    ASSERT_TRUE(writeLines("b.txt", {"last"}));
    setBackgroundWrites(false);
    EXPECT_EQ(readRaw("b.txt"), "last\n");
    EXPECT_EQ(folder(), (Lines{"a.txt", "b.txt"}));
}

constexpr uid_t kNobody = 65534;

// Runs the body in a child process that holds no power to write where the folder forbids it:
// root gives up its rights and runs as nobody. The exit code is the body's result, or 2 when
// the rights could not be given up.
int inUnprivilegedChild(const std::function<bool()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(FilesTest, AReadOnlyFolderRefusesTheWriteAndKeepsTheOldFile) {
    ASSERT_TRUE(writeLines("inv.txt", {"old"}));
    // The folder belongs to whoever writes: only its read-only mode stands in the way.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(documentsDir().c_str(), kNobody, kNobody), 0);
    }
    fs::permissions(root, fs::perms::others_exec, fs::perm_options::add);  // the way in
    fs::permissions(documentsDir(), fs::perms::owner_read | fs::perms::owner_exec);
    int result = inUnprivilegedChild([] { return writeLines("inv.txt", {"new"}); });
    fs::permissions(documentsDir(), fs::perms::owner_all);
    if (result == 2) GTEST_SKIP() << "this system lets root give up no rights";
    EXPECT_EQ(result, 1) << "the write was not refused";
    EXPECT_EQ(readLines("inv.txt"), Lines{"old"});
    EXPECT_EQ(folder(), Lines{"inv.txt"});
}

TEST_F(FilesTest, TheDefaultFolderIsSdlsPreferenceFolderForTheGame) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    auto folderWith = [](const std::string& xdg) {
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        setDocumentsDir({});
        return documentsDir();
    };
    fs::path dir = folderWith((root / "xdg").string());
    // An empty one would put the saves at the filesystem root: there is no folder then.
    fs::path none = folderWith("");
    bool wroteWithout = writeLines("settings.txt", {"1"});
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(none, fs::path());
    EXPECT_FALSE(wroteWithout);
    EXPECT_FALSE(readLines("settings.txt"));

    // The game's own name, once: no organisation folder above it.
    setDocumentsDir(dir);
    EXPECT_TRUE(fs::equivalent(dir, root / "xdg" / "Quorvane")) << dir;
    EXPECT_TRUE(writeLines("settings.txt", {"1"}));
    EXPECT_TRUE(fs::exists(root / "xdg" / "Quorvane" / "settings.txt"));
}

}  // namespace
}  // namespace qv
