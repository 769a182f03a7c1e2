#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/ContentEnvelope.h"
#include "content/SongList.h"
#include "platform/engine/Component.h"
#include "platform/engine/PendingWork.h"
#include "tools/OwnSongImport.h"

namespace vt {

class Engine;
class StreamingAssetLoader;

// The player's own songs: every .mid or .midi file of the songs folder in the persistent-data
// folder is a song of the list, "own:<file name>", unlocked, with its own progress in the
// profile. Each is charted, rendered and sealed by the content tool's code (OwnSongImport) on a
// worker thread as soon as it is seen, into the cache folder, and kept there until the file
// changes; the loader waits for a song still being made (Preparing) and reads its content with
// the player's own key, made once and kept in the data folder. A file that cannot be a song is
// listed with its reason. The folder is looked at again every few seconds: a file that came is
// added, one that went is taken out of the list.
class OwnSongs : public Component {
public:
    static constexpr const char* FolderName = "songs";
    static constexpr const char* CacheFolderName = "cache/own";
    static constexpr const char* KeyFileName = "own-songs.key";
    static constexpr const char* IdPrefix = OwnSongImport::IdPrefix;
    static constexpr const char* Tag = "Your songs";
    static constexpr float RescanSeconds = 3;

    // loader, when given, is told where the songs made live and the key they verify with.
    OwnSongs(std::string soundFont, std::string contentKeyHex, StreamingAssetLoader* loader);
    ~OwnSongs() override;
    OwnSongs(const OwnSongs&) = delete;
    OwnSongs& operator=(const OwnSongs&) = delete;

    // The folder the player puts songs in.
    std::string folder() const { return InDataFolder(FolderName); }
    // Where the songs made of them are kept.
    std::string cacheFolder() const { return InDataFolder(CacheFolderName); }
    // The songs as last seen, in file-name order.
    SongVector songs() const;
    // The id of the song of a file of the songs folder: "own:" and the file's name (a name that
    // is not UTF-8 written so that it is, Utf8Text::Escaped).
    static std::string IdOf(const std::string& file) { return OwnSongImport::SongId(file); }
    // Looks at the folder now; true when the list of files changed.
    bool Rescan();
    // How far the making of the song of that file address has come, while it is being made.
    std::optional<float> Preparing(const std::string& url) const;
    // Whether the file address is one of a song of the list (its audio or its content): the
    // loader reads no other file: address, and verifies only these with the player's key.
    bool Owns(const std::string& url) const;

    // Whoever shows the list hears of every change of it (on the main thread).
    std::function<void()> onChanged;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        SongRef song;
        std::string file;
        std::string stamp;                             // size and time, as last seen
        std::shared_ptr<std::atomic<float>> progress;  // null once made
        std::shared_ptr<std::atomic<bool>> dropped;
    };
    struct Job {
        std::string path;
        std::shared_ptr<std::atomic<float>> progress;
        std::shared_ptr<std::atomic<bool>> dropped;
        PendingWork promise;
    };

    std::string InDataFolder(const char* name) const;
    void Queue(Entry& entry);
    void Work(Engine& game, const std::weak_ptr<void>& alive);
    OwnSongImport::Result Import(const std::string& path,
                                 const std::shared_ptr<std::atomic<float>>& progress) const;
    void Made(const std::string& file, const std::shared_ptr<std::atomic<float>>& progress,
              const OwnSongImport::Result& result);

    std::string mSoundFont;
    std::string mContentKeyHex;
    StreamingAssetLoader* mLoader = nullptr;
    OwnSongImport::Options mOptions;
    bool mReady = false;
    std::vector<Entry> mEntries;
    float mNextScan = 0;

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    bool mStop = false;
    std::thread mWorker;
};

}  // namespace vt
