// The order in which save files land in the save folder, watched as the game renames each
// finished write into place (Linux only; elsewhere `available()` is false).
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace qv::test {

class SaveOrder {
public:
    explicit SaveOrder(const std::filesystem::path& folder) {
#ifdef __linux__
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
#else
        (void)folder;
#endif
    }
    ~SaveOrder() {
#ifdef __linux__
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    SaveOrder(const SaveOrder&) = delete;
    SaveOrder& operator=(const SaveOrder&) = delete;

    bool available() const { return fd_ >= 0; }

    // The files saved since the last call, in the order they were saved.
    std::vector<std::string> saved() {
        std::vector<std::string> names;
#ifdef __linux__
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len) names.emplace_back(e->name);
                p += sizeof(inotify_event) + e->len;
            }
#endif
        return names;
    }

    // Whether, of the files saved since the last call, `first` came before `second`; true
    // where the folder cannot be watched.
    bool inOrder(const std::string& first, const std::string& second) {
        if (!available()) return true;
        std::vector<std::string> names = saved();
        auto a = std::find(names.begin(), names.end(), first), b = std::find(names.begin(), names.end(), second);
        return a != names.end() && b != names.end() && a < b;
    }

private:
    int fd_ = -1;
};

}  // namespace qv::test
