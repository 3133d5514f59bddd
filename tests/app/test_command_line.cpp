// The real binary's answers to its command line: which stream says what, and the exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The code stays -1 unless the game exits normally, so a crash by signal matches no expected code.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string rather than an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with the arguments; `env` sets (or, without a value, removes) variables.
Outcome runGame(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::optional<std::string>>>& env,
            const fs::path& dir) {
    fs::path out = dir / "stdout", err = dir / "stderr";
    // The redirections and environment changes below happen in the child alone, so one case cannot
    // leak its variables into the next or into the test process.
    pid_t child = fork();
    if (child == 0) {
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 127 is also the code when execv fails. The cases expect 0, 1 or 2, so a game that could
        // not be launched fails the comparison.
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("LSAN_OPTIONS", "suppressions=" QV_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 1);
        // Applied after the defaults above, so a test can override or remove them; the display
        // test takes SDL_VIDEODRIVER away again.
        for (const auto& [name, value] : env) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // execv wants the program's name first and a null pointer last. The entries point into
        // args, which stays alive until the call.
        std::vector<char*> argv{const_cast<char*>(QV_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QV_BINARY, argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    Outcome r;
    int status = 0;
    // Waiting first also means the game has finished writing before its two files are read. They
    // are truncated at the next run, so their contents are copied into the result.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// Gives each test its own temporary folder, holding small scripts that stand for the ways a script
// can be wrong, and one that works.
class CommandLine : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // folder's real name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "qv-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "folder.play");
        std::ofstream(dir / "empty.play").flush();
        std::ofstream(dir / "comments.play") << "# nothing but a comment\n\n";
        // Passes only if setting 5 is "en". The case with language "xx" uses it to show that the
        // game really fell back to English, beyond merely saying so.
        std::ofstream(dir / "english.play") << "expect setting 5 en\n";
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot fail a test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(CommandLine, EachAnswerOnItsStreamWithItsExitCode) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::optional<std::string>>> env;
        int code;
        std::vector<std::string> out, err;  // what each stream holds; nothing listed: the stream stays empty
    };
    // Not created by the fixture, and shared by the cases that name it, since SetUp runs once for
    // the whole table.
    const std::string saves = path("saves");
    const Case cases[] = {
        {{"--help"}, {}, 0, {"usage: quorvane", "--save-dir DIR"}, {}},
        {{"--bogus"}, {}, 2, {}, {"unknown option '--bogus'", "usage: quorvane"}},
        {{"--seed"}, {}, 2, {}, {"--seed needs a value", "usage: quorvane"}},
        {{"--seed", "xyz"}, {}, 2, {}, {"--seed", "'xyz'"}},
        {{"--seed", "-1"}, {}, 2, {}, {"--seed", "'-1'"}},
        {{"--screen", "0x0"}, {}, 2, {}, {"--screen", "'0x0'"}},
        {{"--screen", "800x600x2"}, {}, 2, {}, {"--screen", "'800x600x2'"}},
        {{"--pixel-height", "-5"}, {}, 2, {}, {"--pixel-height", "'-5'"}},
        {{"--insets", "1,2"}, {}, 2, {}, {"--insets", "'1,2'"}},
        {{"--save-dir", ""}, {}, 2, {}, {"--save-dir", "''"}},
        {{"--script", path("english.play")}, {}, 2, {}, {"add --headless"}},
        {{"--headless", "--script", "/nonexistent.play", "--save-dir", saves}, {}, 2, {}, {"cannot read /nonexistent.play"}},
        {{"--headless", "--script", path("folder.play"), "--save-dir", saves}, {}, 2, {}, {"folder.play: it is a folder"}},
        {{"--headless", "--script", path("empty.play"), "--save-dir", saves}, {}, 2, {}, {"empty.play holds no commands"}},
        {{"--headless", "--script", path("comments.play"), "--save-dir", saves}, {}, 2, {}, {"holds no commands"}},
        // A language the game has no texts for: said so, and the game starts in English.
        {{"--headless", "--script", path("english.play"), "--save-dir", saves, "--language", "xx"},
         {},
         0,
         {"ok: 1 expectations"},
         {"--language 'xx'", "English"}},
        // No home to keep the saves in: said so, nothing written at the filesystem root.
        {{"--headless", "--script", path("english.play")},
         {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}},
         1,
         {},
         {"per-user folder", "--save-dir DIR"}},
        {{"--headless", "--script", path("english.play")},
         {{"HOME", ""}, {"XDG_DATA_HOME", std::nullopt}},
         1,
         {},
         {"HOME is empty"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " '" + a + "'";
        // Names the command line in any failure below, as all cases share the same assertions.
        SCOPED_TRACE("quorvane" + line);
        Outcome r = runGame(c.args, c.env, dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        // Pairs each expected list with the stream it describes, by pointer, so both streams go
        // through the same checks.
        for (const auto& [want, got] : {std::pair{&c.out, &r.out}, std::pair{&c.err, &r.err}}) {
            // An empty list is a demand, not a gap: --help must leave stderr empty, and a rejected
            // option must print nothing on stdout.
            if (want->empty()) {
                EXPECT_EQ(*got, "");
            }
            // Each part may stand anywhere in the stream, so wording around it can change without
            // breaking the case.
            for (const auto& part : *want) EXPECT_NE(got->find(part), std::string::npos) << *got;
        }
    }
}

// Without --headless and without a display, SDL falls through to a driver that shows nothing;
// the game says so instead of running on unseen. Asked for by name, such a driver is allowed.
TEST_F(CommandLine, NoDisplayIsAnErrorNamingTheDriver) {
    // With such a device SDL could find a real display even without a window system, and the
    // expected error would not come.
    if (fs::exists("/dev/dri")) GTEST_SKIP() << "a console display may be there";
    // Removing SDL_VIDEODRIVER undoes the "offscreen" that runGame sets, leaving SDL to choose for
    // itself.
    const std::vector<std::pair<std::string, std::optional<std::string>>> noDisplay = {
        {"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    Outcome r = runGame({"--save-dir", path("saves")}, noDisplay, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"offscreen\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
