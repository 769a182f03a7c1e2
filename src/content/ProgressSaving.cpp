#include "content/ProgressSaving.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8Text.h"

namespace vt {

// The folder's name as the screen can show it, whatever encoding it was made in.
std::string ProgressSaving::Describe(KeyValueStore::LoadStatus load, KeyValueStore::SaveStatus save,
                                     const std::string& folderName) {
    using SaveStatus = KeyValueStore::SaveStatus;
    const std::string folder = Utf8Text::From(folderName);
    const std::string head = "Progress can't be saved:\n";
    if (load == KeyValueStore::LoadStatus::Unreadable)
        return head + "the progress file in " + folder + " can't be read";
    switch (save) {
        case SaveStatus::Ok:
            return {};
        case SaveStatus::ReadOnly:
            return head + folder + " is read-only";
        case SaveStatus::Full:
            return head + "the disk of " + folder + " is full";
        case SaveStatus::TooLarge:
            return head + "the progress file in " + folder + " would be too large";
        case SaveStatus::Failed:
        case SaveStatus::Off:
            break;
    }
    return head + folder + " can't be written";
}

// The store has said in the log what failed; this line says what the player was told. A problem
// stays as it was first told until a save lands, whatever the later saves fail on.
void ProgressSaving::Check() {
    const KeyValueStore& store = engine().prefs();
    const KeyValueStore::LoadStatus load = store.loadStatus();
    const KeyValueStore::SaveStatus save = store.saveStatus();
    const bool kept =
        load != KeyValueStore::LoadStatus::Unreadable && save == KeyValueStore::SaveStatus::Ok;
    // Equal means no change: kept with no message standing, or still failing with one already
    // told.
    if (kept == mProblem.empty())
        return;
    const std::string folder = std::filesystem::path(store.path()).parent_path().string();
    if (kept) {
        Log::Info("progress: saved in " + folder + " again");
        mProblem.clear();
        return;
    }
    mProblem = Describe(load, save, folder);
    ++mProblemCount;
    std::string line = mProblem;
    // The line break after the heading suits the notice; the log entry stays on one line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    Log::Error("progress: the player is told: " + line +
               "; the game goes on with the progress in memory");
}

}  // namespace vt
