#include "engine/Files.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace qv {

namespace {

std::filesystem::path gDocumentsDir;
WriteHook gWriteHook;
std::uint64_t gTempCounter = 0;

// A step the test hook refuses fails as its system call would.
bool refused(WriteStep step, const std::filesystem::path& path) {
    if (!gWriteHook || gWriteHook(step, path)) return false;
    errno = EIO;
    return true;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// The temporary file of one write: closed and removed unless the write gets as far as the
// rename, whatever way the write is left.
struct TempFile {
    std::filesystem::path path;
    int fd = -1;
    bool renamed = false;

    TempFile() = default;
    TempFile(TempFile&& o) noexcept : path(std::move(o.path)), fd(o.fd), renamed(o.renamed) {
        o.path.clear();
        o.fd = -1;
    }
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile() {
        closeFd();
        if (!renamed && !path.empty()) ::unlink(path.c_str());
    }
    bool closeFd() {
        if (fd < 0) return true;
        int r = ::close(fd);
        fd = -1;
        return r == 0;
    }
};

// A write whose content is in its temporary file, still to be flushed and renamed into place.
struct PendingWrite {
    TempFile temp;
    std::filesystem::path dir;
    std::string name;
};

// Writes the content to a new temporary file beside the old one; nothing is replaced yet.
bool beginWrite(const std::filesystem::path& dir, const std::string& name, const std::string& content, TempFile& temp) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;

    // A hidden name of our own, unique among writers: the process id and a counter, and
    // O_EXCL to be sure nothing else holds that name.
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt) {
        temp.path = dir / ("." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++gTempCounter));
        if (refused(WriteStep::Open, temp.path)) {
            temp.path.clear();
            return false;
        }
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (temp.fd < 0) {
            int err = errno;
            temp.path.clear();
            if (err != EEXIST) return false;
        }
    }
    if (temp.fd < 0) return false;

    if (refused(WriteStep::Write, temp.path)) {
        writeAll(temp.fd, std::string_view(content).substr(0, content.size() / 2));
        return false;
    }
    return writeAll(temp.fd, content);
}

// Flushes the temporary file, renames it over the old one and flushes the folder.
bool completeWrite(PendingWrite& w) {
    TempFile& temp = w.temp;
    if (refused(WriteStep::Fsync, temp.path) || ::fsync(temp.fd) != 0) return false;
    if (!temp.closeFd()) return false;

    std::filesystem::path target = w.dir / w.name;
    if (refused(WriteStep::Rename, target) || ::rename(temp.path.c_str(), target.c_str()) != 0)
        return false;
    temp.renamed = true;

    // The rename itself lives in the folder; without this a power cut could undo it.
    if (refused(WriteStep::FsyncFolder, w.dir)) return false;
    int dfd = ::open(w.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    bool synced = ::fsync(dfd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(dfd);
    return synced;
}

// Completes the writes handed to it one after another, in the order they were made, so that
// what the disk holds is always the files as they stood after some write.
class BackgroundWriter {
public:
    ~BackgroundWriter() { stop(); }

    bool running() {
        std::lock_guard lock(mutex_);
        return thread_.joinable();
    }
    void start() {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return;
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
    }
    // Completes what is queued first.
    void stop() {
        std::thread t;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            t = std::move(thread_);
        }
        wake_.notify_all();
        if (t.joinable()) t.join();
    }
    void hand(PendingWrite w) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(w));
        }
        wake_.notify_one();
    }
    void finish() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return queue_.empty() && !working_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) break;
            PendingWrite w = std::move(queue_.front());
            queue_.pop_front();
            working_ = true;
            lock.unlock();
            completeWrite(w);  // a failure leaves the old file; the temporary file goes with w
            lock.lock();
            working_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<PendingWrite> queue_;
    bool working_ = false, stopping_ = false;
    std::thread thread_;
};

BackgroundWriter gWriter;

bool writeContentIn(const std::filesystem::path& dir, const std::string& name, const std::string& content) {
    PendingWrite w{TempFile{}, dir, name};
    if (!beginWrite(dir, name, content, w.temp)) return false;
    if (gWriter.running()) {
        gWriter.hand(std::move(w));
        return true;
    }
    return completeWrite(w);
}

}  // namespace

void setDocumentsDir(std::filesystem::path dir) { gDocumentsDir = std::move(dir); }

void setBackgroundWrites(bool on) {
    if (on)
        gWriter.start();
    else
        gWriter.stop();
}

void finishWrites() { gWriter.finish(); }

std::filesystem::path userDocumentsDir(std::string& why) {
#if !defined(_WIN32) && !defined(__APPLE__)
    // SDL builds the folder from the first of these that is set, as it stands: an empty or a
    // relative one would put the saves at the filesystem root or in the working folder.
    for (const char* var : {"XDG_DATA_HOME", "HOME"}) {
        const char* value = SDL_getenv(var);
        if (!value) continue;
        if (value[0] != '/') {
            why = std::string(var) + (value[0] ? " is not an absolute path" : " is empty");
            return {};
        }
        break;
    }
#endif
    // No organisation folder: the game's own name, once.
    char* pref = SDL_GetPrefPath("", "Quorvane");
    if (!pref) {
        why = SDL_GetError();
        return {};
    }
    std::filesystem::path dir = pref;
    SDL_free(pref);
    return dir;
}

std::filesystem::path documentsDir() {
    if (gDocumentsDir.empty()) {
        std::string why;
        gDocumentsDir = userDocumentsDir(why);
    }
    return gDocumentsDir;
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::vector<std::string>> readLines(const std::string& name) {
    if (!isPlainFileName(name)) return std::nullopt;
    finishWrites();
    try {
        std::filesystem::path dir = documentsDir();
        if (dir.empty()) return std::nullopt;
        std::filesystem::path path = dir / name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        // Streamed up to the limit: a damaged file of any size costs no more than that.
        std::string content;
        char buf[4096];
        bool cut = false;
        while (content.size() < kMaxReadBytes) {
            ssize_t n = ::read(fd, buf, std::min(sizeof buf, kMaxReadBytes - content.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;  // a folder by that name lands here too
            if (n == 0) break;
            content.append(buf, std::size_t(n));
        }
        if (content.size() == kMaxReadBytes) {
            char more;
            ssize_t n;
            while ((n = ::read(fd, &more, 1)) < 0 && errno == EINTR) {
            }
            cut = n > 0;
        }
        // A line the limit cuts in two is not a line of the file.
        if (cut) content.resize(content.rfind('\n') == std::string::npos ? 0 : content.rfind('\n') + 1);

        std::vector<std::string> lines;
        std::size_t begin = 0;
        while (begin < content.size()) {
            std::size_t end = content.find('\n', begin);
            if (end == std::string::npos) end = content.size();
            std::size_t stop = end;
            while (stop > begin && content[stop - 1] == '\r') --stop;
            lines.emplace_back(content, begin, stop - begin);
            begin = end + 1;
        }
        return lines;
    } catch (...) {
        return std::nullopt;
    }
}

bool writeText(const std::string& name, const std::string& content) {
    if (!isPlainFileName(name)) return false;
    try {
        std::filesystem::path dir = documentsDir();
        return !dir.empty() && writeContentIn(dir, name, content);
    } catch (...) {
        return false;  // out of memory building names; TempFile has cleaned up
    }
}

bool writeLines(const std::string& name, const std::vector<std::string>& lines) {
    try {
        std::string content;
        for (const std::string& line : lines) {
            content += line;
            content += '\n';
        }
        return writeText(name, content);
    } catch (...) {
        return false;
    }
}

void setWriteHookForTest(WriteHook hook) {
    finishWrites();  // the writer's thread calls the hook
    gWriteHook = std::move(hook);
}

void setWriteFailureForTest(WriteStep step) {
    finishWrites();
    if (step == WriteStep::None)
        gWriteHook = nullptr;
    else
        gWriteHook = [step](WriteStep at, const std::filesystem::path&) { return at != step; };
}

int removeLeftoverTempFiles() {
    finishWrites();  // not the ones still on their way
    int removed = 0;
    try {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(documentsDir(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos &&
                it->is_regular_file(ec) && std::filesystem::remove(it->path(), ec))
                ++removed;
        }
    } catch (...) {
    }
    return removed;
}

}  // namespace qv
