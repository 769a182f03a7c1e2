#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/engine/AsyncFileWriter.h"

namespace vt {

// The persistent store of integers and strings (the player's profile, counters, ids), one file
// in the persistent-data folder. Reads come from memory and changes return at once: every change
// is saved on a writer thread, in order, atomically (AtomicFile), so a frame never waits on the
// disk and a crash, a kill or a power cut leaves the old store or the new one, never half of one.
// The store is used from one thread, the game's main thread.
//
// What it found at the start and how its saves go are told by loadStatus() and saveStatus(), for
// the game to tell the player when progress cannot be kept. After a failed save every later Set
// saves again, even one that changes nothing, so that a folder that takes writes again gets the
// whole store at the next save. A file that was read and is damaged is kept aside under another
// name and a fresh store starts; a file that is there but cannot be read (permissions, a failing
// disk) is left alone and nothing is saved over it until the next start, so that the progress it
// holds is not destroyed.
class KeyValueStore {
public:
    // The largest store file, for reading and for writing alike: a save that would make the
    // store larger is refused, so that the next start can read what this one wrote.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    enum class LoadStatus {
        Loaded,      // the file was read
        New,         // there was no file yet: the store starts empty and a change makes it
        SetAside,    // the file was damaged: it is kept under another name, a fresh store starts
        Unreadable,  // the file cannot be read: it is left alone, and saving is off
    };
    enum class SaveStatus {
        Ok,        // the last save was written, or nothing was saved yet
        ReadOnly,  // the last save failed: the folder or the file may not be written
        Full,      // the last save failed: the disk is full
        TooLarge,  // the last save was refused: the store would pass kMaxFileBytes
        Failed,    // the last save failed otherwise (an input/output error)
        Off,       // nothing is saved: the file could not be read (LoadStatus::Unreadable)
    };

    // The statuses' names, for log lines.
    static const char* Name(LoadStatus status);
    static const char* Name(SaveStatus status);

    explicit KeyValueStore(std::string filePath);
    // Writes the saves still pending before it returns.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Waits until the changes made so far are saved (or their save has failed).
    void Flush();
    // Whether a change is still being saved.
    bool saving() const { return mWriter.writing(); }

    const std::string& path() const { return mPath; }
    LoadStatus loadStatus() const { return mLoadStatus; }
    // The writer's last result: a change is reflected once its save has ended (after Flush()).
    SaveStatus saveStatus() const;
    // False when the changes are not on the disk: the last save failed or saving is off. The
    // file then still holds what it held before.
    bool lastSaveSucceeded() const { return saveStatus() == SaveStatus::Ok; }

private:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

    void Load();
    void Set(const std::string& key, Value value);
    void Save();
    // The file's next content, made on the writer thread; nothing when it would be too large.
    std::optional<std::string> Content();
    void ReportTooLarge(const Values& values, std::size_t bytes);

    std::string mPath;
    LoadStatus mLoadStatus = LoadStatus::New;
    // Changed by the game's thread while holding mMutex, and read by it without; the writer
    // thread reads it while holding mMutex.
    Values mValues;
    std::mutex mMutex;
    std::atomic<bool> mTooLarge{false};
    // Used by the writer thread only: the size of each value in the last content written (or
    // loaded), to name the one that grew when a save is refused, and the one last named.
    std::map<std::string, std::size_t> mSavedSizes;
    std::optional<std::string> mTooLargeKey;
    // Last, so that it stops before the members its writes read go away.
    AsyncFileWriter mWriter;
};

}  // namespace vt
