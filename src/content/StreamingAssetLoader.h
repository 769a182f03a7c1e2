#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "content/AssetCache.h"
#include "content/ContentEnvelope.h"
#include "content/ContentLimits.h"
#include "content/Difficulty.h"
#include "content/LoadFailure.h"
#include "content/NoteData.h"
#include "content/SongBinding.h"
#include "foundations/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/engine/Routine.h"

namespace vt {

class WebRequest;

// Fetches what a song needs, its MP3 audio and its song content file, from the packaged assets,
// the download cache or a web server, and hands them over as a clip or a note list; it also
// reads texts and tests whether the internet can be reached. A plain file name is looked up in
// the packaged assets; a web address is read from the cache when a file of its name is there
// (and the cache is on), and downloaded otherwise; every successful download is written into
// the cache. Nothing else is read: a file: address only when it is a song the game made of the
// player's own files (IsOwnSong), a path that leaves the packaged assets never.
//
// A song is the one its signed content file names (SongBinding): a content file is read only as
// the song of the id it is asked for, and audio only once its hash is the one its song's
// content file was signed with, before it is decoded. So the audio load reads the song's
// content file first (Path + ".bin" beside Path + ".mp3"). Audio is cached once its hash has
// been checked, a content file once its signature has, or once the reader has accepted it, and
// texts never. A cached file that turns out not to check, decode or read as content is removed,
// so that the next load fetches it again.
//
// A song's file cannot hold a load for ever nor fill the memory: a download of audio or content
// that has not finished within the time limit fails (on top of the network's own stall limit),
// and a file larger than the limit of its kind stops as soon as that shows, before it is all in
// memory; nothing of such a download is cached. A song load can also be abandoned (Cancel): its
// transfer stops, a decode still running is ignored and its callback never runs.
//
// Every operation returns at once; its step routine runs on the loader's object, reports
// progress once per frame while a download runs, and calls its callback exactly once, with null
// (or false) on failure, unless it was cancelled first. A failed song load logs its reason once
// and leaves it in lastFailure(), so that the loading screen can say what went wrong. Routines
// still pending when the loader's object goes away stop without calling back.
//
// A song is decoded once however many ask for it: a request for the file of a clip being loaded
// joins that load, and one for the file of a clip whose samples someone still holds gets a clip
// of those samples on the next frame. Each request gets a clip of its own over the one set of
// samples (unloading one leaves the others playing); once nobody holds them, the next request
// decodes the file again. Cancelling one request of a shared load leaves the others waiting; the
// transfer stops when none is left.
class StreamingAssetLoader : public Singleton<StreamingAssetLoader> {
public:
    // The limits of one file's load. The time-out counts for audio and content from the web (the
    // "downloadTimeoutSeconds" setting); texts have a shorter one of their own. The audio limit
    // lies a little over the decoder's own, which refuses anything larger anyway; the content
    // limit is the content tool's.
    struct Limits {
        std::chrono::milliseconds timeout{60000};
        std::uint64_t audioBytes = Mp3Decoder::Limits{}.maxInputBytes + (std::uint64_t{1} << 20);
        std::uint64_t contentBytes = ContentLimits::MaxFileBytes;
        std::uint64_t textBytes = std::uint64_t{4} << 20;
    };
    // Names a song load, so that its caller can abandon it; 0 names none.
    using LoadId = std::uint64_t;

    using ProgressCallback = std::function<void(float)>;
    using AudioCallback = std::function<void(std::shared_ptr<AudioClip>)>;
    using NotesCallback = std::function<void(NoteList)>;
    using StringCallback = std::function<void(std::optional<std::string>)>;
    using StatusCallback = std::function<void(bool)>;
    // Whether the one who asked still wants the answer.
    using Wanted = std::function<bool()>;

    // The cache lives in this folder of the persistent-data folder.
    static constexpr const char* CacheFolderName = "cache";

    // The audio of the song songId (fileName its Path and ".mp3"). Audio whose hash is not the
    // one its song content names, and audio longer than a song may last (ContentLimits), is
    // refused as damaged. Wanted, when given, is asked once the file's bytes are in and before
    // they are decoded: a request no longer wanted then gets null, and bytes that nobody wants
    // are not decoded.
    LoadId LoadAudioClip(const std::string& fileName, const std::string& path,
                         const std::string& songId, ProgressCallback progress,
                         AudioCallback callback, Wanted wanted = {});
    // The reader is asked for the tab of the difficulty (NoteTab of the same number); a number
    // that is no tab is refused as the reader refuses an unknown tab.
    // With the length of the song's audio, a chart with a note after its end (and the margin of
    // ContentLimits) is refused as damaged.
    // A content file signed for another song than songId is refused as damaged.
    LoadId LoadVelorinContentFile(const std::string& fileName, const std::string& path,
                                  const std::string& songId, Difficulty difficulty,
                                  ProgressCallback progress, NotesCallback callback,
                                  std::optional<double> audioSeconds = std::nullopt);
    // Abandons a song load: its transfer stops at once, a decode still running is ignored,
    // nothing more of it is cached and its callback never runs. A load that has answered, or
    // 0, is left alone.
    void Cancel(LoadId load);
    // Song loads started and neither answered nor cancelled.
    int pendingLoads() const { return static_cast<int>(mRunning->size()); }
    void LoadString(const std::string& fileName, const std::string& path, StringCallback callback);
    // A HEAD request to the connectivity address with a 5 s time-out: true if it succeeded.
    void CheckInternet(StatusCallback callback);

    // The address to load for a file name or address in the asset sub-folder path, with the
    // log line that says where it comes from; empty, with a log line, for one that is not read.
    std::string GetPath(const std::string& path, const std::string& url);

    // The connectivity-test address (the "connectivityUrl" setting); start-up sets it.
    void SetConnectivityUrl(std::string url) { mConnectivityUrl = std::move(url); }
    const std::string& connectivityUrl() const { return mConnectivityUrl; }
    AssetCache cache() const;
    // The songs the game made from the player's own files live in folder (a file address's path)
    // and are signed with the player's own key: only their content verifies with it.
    void SetOwnSongs(std::string folder, const ContentEnvelope::PublicKey& key) {
        mOwnFolder = std::move(folder);
        mOwnKey = key;
    }
    // Whether the game made the file of a file: address itself, as a song of the player's own
    // (the game's list of them says, never a name): no other file: address is read.
    std::function<bool(const std::string& url)> IsOwnSong;
    // How far the making of the file of a resolved address has come while the game still makes
    // it (a song of the player's own): a load of it waits, reporting that, until it is made.
    std::function<std::optional<float>(const std::string& url)> Preparing;
    // Whether the game is still making the file of that name (always a file:/// address).
    bool IsBeingMade(const std::string& fileName) const {
        return Preparing && fileName.starts_with("file:///") && Preparing(fileName).has_value();
    }
    // The file of that resolved address was made again: the next request decodes it, even while
    // someone still holds the samples of the old one.
    void ForgetClip(const std::string& url) {
        std::erase_if(mClips, [&url](const auto& entry) {
            return entry.first.first == url && !entry.second->loading;
        });
    }
    void SetLimits(const Limits& limits) { mLimits = limits; }
    const Limits& limits() const { return mLimits; }
    // Why the last audio or content load that failed did, until the next one fails.
    const LoadFailure& lastFailure() const { return mLastFailure; }

protected:
    void Awake() override;

private:
    // Where a load reads from: the resolved address and, when it is a cached file, its name;
    // whether it is a song of the player's own; why it is not read, when it is not.
    struct Source {
        std::string url;
        std::optional<std::string> cachedName;
        bool own = false;
        std::optional<std::string> refusal;
    };

    // A song load under way: its file's name for the log and the transfer it waits for (null
    // while there is none).
    struct RunningLoad {
        std::string name;
        WebRequest* request = nullptr;
    };
    using RunningLoads = std::map<LoadId, RunningLoad>;
    class LoadScope;

    // The requests for one file's clip, and the samples it was last decoded into.
    struct ClipShare {
        struct Request {
            LoadId id = 0;
            ProgressCallback progress;
            AudioCallback callback;
            Wanted wanted;
        };
        bool loading = false;
        std::vector<Request> waiting;    // while loading
        WebRequest* transfer = nullptr;  // while its bytes come in
        std::weak_ptr<const PcmSource> samples;
        std::string name;
        int frequency = 0;
    };
    class ShareScope;

    Source Resolve(const std::string& path, const std::string& url);
    bool InOwnFolder(const std::string& url) const;
    // The song content file beside the audio file of that name.
    Source ContentBeside(const std::string& path, const std::string& audioFile);
    LoadId Register(const std::string& url);
    // Why the content file of source, bytes, is not the signed content of the song songId, or
    // nothing when it is (binding then holds what it is bound to).
    std::optional<std::string> Unbound(std::span<const std::uint8_t> bytes, const Source& source,
                                       const std::string& songId, SongBinding& binding) const;

    Routine GetAudioClip(Source source, Source content, std::string songId,
                         std::shared_ptr<ClipShare> share);
    Routine ShareAudioClip(AudioClip::Source samples, std::shared_ptr<ClipShare> share,
                           ClipShare::Request request);
    Routine GetContent(LoadId id, Source source, std::string songId, Difficulty difficulty,
                       std::optional<double> audioSeconds, ProgressCallback progress,
                       NotesCallback callback);
    Routine GetString(std::string url, StringCallback callback);
    Routine Ping(StatusCallback status);

    // Logs why name could not be loaded and keeps it as the last failure.
    void Fail(const std::string& name, LoadFailure::Kind kind, const std::string& reason);
    template <typename Callback>
    bool AnsweredFailure(const WebRequest& request, const std::string& name,
                         const Callback& callback);

    LoadFailure mLastFailure;
    Limits mLimits;
    // Shared with the routines, which take their own entry out when they end, even when that is
    // after the loader has gone with its object.
    std::shared_ptr<RunningLoads> mRunning = std::make_shared<RunningLoads>();
    LoadId mLastLoad = 0;
    bool mIsUseCache = true;
    // By resolved address and song: a clip is shared only by requests for the same song.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<ClipShare>> mClips;
    std::string mConnectivityUrl;
    std::string mOwnFolder;
    std::optional<ContentEnvelope::PublicKey> mOwnKey;
};

}  // namespace vt
