// Files: the small text files the game keeps in its documents folder, one value a line.
//
// The folder is SDL's per-user preference folder for Quorvane unless the app sets another
// (--save-dir). A write never tears a file: it goes to a temporary file beside it, is flushed
// to the disk and then renamed over the old one, so a crash leaves the old or the new content.
// In a window the flush and the rename are done in the background (setBackgroundWrites).
// Names are plain file names inside the folder; anything that could reach outside is refused.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

void setDocumentsDir(std::filesystem::path dir);
// The folder set, or else the per-user folder below. It need not exist until the first write.
// Empty when neither is there: every read and write then fails.
std::filesystem::path documentsDir();
// SDL's per-user folder for the game, named once ("~/.local/share/Quorvane/" on Linux), or empty
// with the reason in `why` when the system gives none that lies in a home.
std::filesystem::path userDocumentsDir(std::string& why);

// No save file the game writes comes near this size; reading stops there.
inline constexpr std::size_t kMaxReadBytes = 256 * 1024;

// The file's lines without their line ends: a "\n" with every "\r" just before it, so that a
// Windows end counts as one and no line ends in "\r" (a save could not give it back). A last
// line without "\n" is a line too. Nothing if the name is refused or the file cannot be read.
// Of a file longer than kMaxReadBytes only the whole lines within the limit are read.
std::optional<std::vector<std::string>> readLines(const std::string& name);

// Replaces the file with the lines, each followed by "\n", creating the folder if needed.
// On any failure the old file is left as it was, no temporary file remains, and the result is
// false; it never throws. A failure to flush the folder after the rename also gives false,
// though the new content is then already in place. With background writes on, the result
// tells whether the new content was written whole to its temporary file; a later step that
// fails leaves the old file and is not reported.
bool writeLines(const std::string& name, const std::vector<std::string>& lines);

// The same for content written exactly as given (a file whose one value ends with no "\n").
bool writeText(const std::string& name, const std::string& content);

// Background writes: a write's content goes to its temporary file within the call, and the
// flush to the disk, the rename and the folder's flush are done on a thread of their own, in
// the order the writes were made, so that no frame waits on the disk (a flush can take tens
// of milliseconds). The disk then always holds the files as they stood after some write; a
// kill can lose the writes still on their way, never tear one. Off (the default), every write
// is done within its call. Turning them off completes every write handed over first.
void setBackgroundWrites(bool on);
// Waits until every write handed over is in place or has failed. Every read does this first.
void finishWrites();

// Removes the temporary files that writes cut short by a kill leave behind (".NAME.tmp-..."),
// and returns how many. Called at start-up, before any write.
int removeLeftoverTempFiles();

// True for a plain file name: not empty, no "/", "\\" or "..", not ".".
bool isPlainFileName(const std::string& name);

// For tests: the steps of a write, in the order it makes them: the temporary file opened,
// written and flushed, renamed over the old file, and the folder flushed.
enum class WriteStep { None, Open, Write, Fsync, Rename, FsyncFolder };
// Called before each step with the file it works on (the temporary file, the target for Rename,
// the folder for FsyncFolder); false makes that step fail, and Write then fails after writing
// part of the content, so the temporary file is really torn. An empty hook removes it.
using WriteHook = std::function<bool(WriteStep, const std::filesystem::path&)>;
void setWriteHookForTest(WriteHook hook);
// Makes every following write fail at the given step until reset with None.
void setWriteFailureForTest(WriteStep step);

}  // namespace qv
