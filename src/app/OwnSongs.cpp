/*
 * Keeps a list of songs in step with a folder of MIDI files and has each new or changed file
 * imported in the background. Rescan compares the folder with the entries and queues jobs; one
 * worker thread takes them in turn and posts each result to the main thread, where Made writes it
 * into the entry. The worker does not touch the entries: it shares with the main thread the job
 * queue and stop flag, both under the mutex, and two atomics per job, its progress and whether its
 * file was dropped. The import options must be complete before the first job is queued.
 */
#include "app/OwnSongs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "content/StreamingAssetLoader.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8Text.h"
#include "tools/SigningKeyFile.h"

namespace vt {

namespace {

// The song's name until its file is read: the file's, in whatever encoding it was given.
std::string NameOf(const std::string& file) {
    return Utf8Text::From(std::filesystem::path(file).stem().string());
}

// Case is folded, so "Song.MID" counts. The lambda takes an unsigned char because std::tolower is
// undefined for negative values, which a plain char can hold in a non-ASCII name.
bool IsMidiName(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mid" || extension == ".midi";
}

}  // namespace

OwnSongs::OwnSongs(std::string soundFont, std::string contentKeyHex, StreamingAssetLoader* loader)
    : mSoundFont(std::move(soundFont)), mContentKeyHex(std::move(contentKeyHex)), mLoader(loader) {}

// A std::thread destroyed while joinable ends the program, so the worker is joined here as well.
// After an earlier OnDestroy this finds nothing left to join.
OwnSongs::~OwnSongs() {
    OnDestroy();
}

// Whole paths, since they become file addresses.
std::string OwnSongs::InDataFolder(const char* name) const {
    std::error_code code;
    return std::filesystem::absolute(application().persistentDataPath(), code).string() + "/" +
           name;
}

void OwnSongs::Awake() {
    std::error_code code;
    std::filesystem::create_directories(folder(), code);
    if (code)
        Log::Error("OwnSongs: cannot make the songs folder " + folder() + ": " + code.message());
    const auto key = ContentEnvelope::ParseKeyHex(mContentKeyHex);
    std::string error;
    const auto signer = SigningKeyFile::LoadOrCreate(InDataFolder(KeyFileName), error);
    // Without both keys mReady stays false: the files are still listed, and Queue marks each as
    // unplayable instead of starting an import.
    if (!key || !signer) {
        Log::Error("OwnSongs: the player's own songs cannot be made: " +
                   (key ? error : std::string("no content key")));
    } else {
        mOptions.cache = cacheFolder();
        mOptions.key = *key;
        mOptions.signer = *signer;
        if (!mSoundFont.empty())
            mOptions.soundFont = mSoundFont;
        mReady = true;
        if (mLoader)
            mLoader->SetOwnSongs(cacheFolder(), ContentEnvelope::PublicKeyOf(*signer));
    }
    // Comes last because it can start the worker, which reads mOptions without a lock.
    Rescan();
}

void OwnSongs::Update() {
    const auto now = static_cast<float>(engine().time().unscaledTime());
    if (now < mNextScan)
        return;
    mNextScan = now + RescanSeconds;
    if (Rescan() && onChanged)
        onChanged();
}

// Waiting jobs are discarded, but an import already running is finished first, so the join can
// take that long. The flag is set under the mutex so that the worker cannot miss it between
// testing its condition and going to sleep.
void OwnSongs::OnDestroy() {
    {
        const std::lock_guard lock(mMutex);
        mStop = true;
        mJobs.clear();
    }
    mWake.notify_all();
    if (mWorker.joinable())
        mWorker.join();
}

SongVector OwnSongs::songs() const {
    SongVector list;
    for (const Entry& entry : mEntries)
        list.push_back(entry.song);
    return list;
}

std::optional<float> OwnSongs::Preparing(const std::string& url) const {
    for (const Entry& entry : mEntries) {
        // The dot keeps one song's base from matching another that merely begins with it: ".../a."
        // does not fit ".../ab.mp3".
        if (entry.progress && url.starts_with(entry.song->Path + "."))
            return entry.progress->load();
    }
    return std::nullopt;
}

bool OwnSongs::Owns(const std::string& url) const {
    return std::any_of(mEntries.begin(), mEntries.end(), [&url](const Entry& entry) {
        const std::string& base = entry.song->Path;
        return url == base + ".mp3" || url == base + ".bin";
    });
}

// The result covers files added and removed. A file whose stamp alone changed is queued without
// counting as a change, and listeners hear of it from Made once its import ends.
bool OwnSongs::Rescan() {
    std::map<std::string, std::string> files;  // file name: its stamp
    std::error_code code;
    for (std::filesystem::directory_iterator it(folder(), code), end; !code && it != end;
         it.increment(code)) {
        const std::filesystem::path& path = it->path();
        if (IsMidiName(path) && it->is_regular_file(code))
            files[path.filename().string()] = OwnSongImport::FileStamp(path);
    }
    bool changed = false;
    std::erase_if(mEntries, [&](Entry& entry) {
        const auto found = files.find(entry.file);
        if (found != files.end())
            return false;
        Log::Info("OwnSongs: " + Utf8Text::From(entry.file) + " is gone from the songs folder");
        // A job of this entry still in the queue is skipped when its turn comes. If the file
        // returns, it gets a new entry with a flag of its own, so the old job stays dropped.
        entry.dropped->store(true);
        changed = true;
        return true;
    });
    for (const auto& seen : files) {
        const std::string& file = seen.first;
        const std::string& stamp = seen.second;
        auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                  [&file](const Entry& entry) { return entry.file == file; });
        if (found == mEntries.end()) {
            Entry entry;
            entry.file = file;
            entry.song = std::make_shared<SongInfo>();
            entry.song->Id = IdOf(file);
            entry.song->Name = NameOf(file);
            entry.song->Path = "file://" + cacheFolder() + "/" + OwnSongImport::BaseName(file);
            entry.song->Tag = Tag;
            entry.dropped = std::make_shared<std::atomic<bool>>(false);
            mEntries.push_back(std::move(entry));
            found = std::prev(mEntries.end());
            changed = true;
        } else if (found->stamp == stamp) {
            continue;
        }
        // Stored before the import runs, so a file that fails is not tried again at every scan,
        // but once its stamp differs.
        found->stamp = stamp;
        Queue(*found);
    }
    std::sort(mEntries.begin(), mEntries.end(),
              [](const Entry& a, const Entry& b) { return a.file < b.file; });
    return changed;
}

void OwnSongs::Queue(Entry& entry) {
    if (!mReady) {
        entry.song->Unplayable = "no key to seal it";
        return;
    }
    // A changed file gets another try.
    entry.song->Unplayable.clear();
    // The new object also identifies this import: if the file changes again while it runs, the
    // entry holds another pointer and Made ignores the older result.
    entry.progress = std::make_shared<std::atomic<float>>(0.0f);
    {
        const std::lock_guard lock(mMutex);
        mJobs.push_back(Job{folder() + "/" + entry.file, entry.progress, entry.dropped,
                            engine().mainThread().Expect()});
        // The thread starts with the first job and then serves the later ones too, so songs are
        // made one at a time.
        if (!mWorker.joinable()) {
            // What the worker needs of the game is taken here, on the main thread.
            mWorker = std::thread(
                [this, &game = engine(), alive = gameObject().lifetime()] { Work(game, alive); });
        }
    }
    mWake.notify_one();
}

void OwnSongs::Work(Engine& game, const std::weak_ptr<void>& alive) {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mMutex);
            // The condition is tested before sleeping as well, so a job queued before the worker
            // got here is not missed, and a spurious wake-up does no harm.
            mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
            if (mStop)
                return;
            // Moved out under the lock, so that the long import runs without it and the main
            // thread can go on queueing.
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        if (job.dropped->load())
            continue;
        const auto progress = job.progress;
        const OwnSongImport::Result result = Import(job.path, progress);
        const std::string file = std::filesystem::path(job.path).filename().string();
        // The component may be gone by the time this runs, so the weak pointer is checked on the
        // main thread before this is used.
        game.mainThread().Post([this, alive, file, progress, result] {
            if (!alive.expired())
                Made(file, progress, result);
        });
        // Follows the post, so the promise is still open until the result is in the main thread's
        // queue.
        job.promise.Done();
    }
}

// Whatever the import throws (a file it was not made for, memory that ran out) ends that import,
// never the game: the song is listed as one that cannot be played, with the reason.
OwnSongImport::Result OwnSongs::Import(const std::string& path,
                                       const std::shared_ptr<std::atomic<float>>& progress) const {
    std::string reason;
    try {
        return OwnSongImport::Prepare(path, mOptions,
                                      [progress](float fraction) { progress->store(fraction); });
    } catch (const std::exception& e) {
        reason = std::string("import failed (") + e.what() + ")";
    } catch (...) {
        reason = "import failed";
    }
    OwnSongImport::Result failed;
    // Made copies the result's name into the song, so a failed import needs one too; the file's
    // name serves.
    failed.name = NameOf(std::filesystem::path(path).filename().string());
    failed.reason = Utf8Text::From(reason);
    return failed;
}

void OwnSongs::Made(const std::string& file, const std::shared_ptr<std::atomic<float>>& progress,
                    const OwnSongImport::Result& result) {
    const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                    [&](const Entry& entry) { return entry.file == file; });
    if (found == mEntries.end() || found->progress != progress)
        return;  // gone, or changed again meanwhile
    // From here Preparing no longer reports this song. It must happen before onChanged, whose
    // listeners may ask.
    found->progress.reset();
    // A changed file keeps its address, which comes from its name, so a clip loaded earlier would
    // otherwise stand for the new audio.
    if (result.rendered && mLoader)
        mLoader->ForgetClip(found->song->Path + ".mp3");
    found->song->Name = result.name;
    found->song->Unplayable = result.reason;
    if (result.playable()) {
        Log::Info("OwnSongs: " + Utf8Text::From(file) +
                  (result.rendered ? " made into" : " read from the cache as") + " the song \"" +
                  result.name + "\"");
    } else {
        Log::Warning("OwnSongs: " + Utf8Text::From(file) + " can't be played: " + result.reason);
    }
    if (onChanged)
        onChanged();
}

}  // namespace vt
