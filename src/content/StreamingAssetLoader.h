#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/AssetCache.h"
#include "content/Difficulty.h"
#include "content/LoadFailure.h"
#include "content/NoteData.h"
#include "foundations/Singleton.h"
#include "platform/engine/Routine.h"

namespace vt {

class AudioClip;
class WebRequest;

// Fetches what a song needs, its MP3 audio and its song content file, from the packaged assets,
// the download cache or a web server, and hands them over as a clip or a note list; it also
// reads texts and tests whether the internet can be reached. A plain file name is looked up in
// the packaged assets; a web address is read from the cache when a file of its name is there
// (and the cache is on), and downloaded otherwise; every successful download is written into
// the cache. Audio is cached as soon as it has arrived, a content file only once the reader has
// accepted it, and texts never. A cached file that turns out not to decode, or not to read as
// content, is removed, so that the next load fetches it again.
//
// Every operation returns at once; its step routine runs on the loader's object, reports
// progress once per frame while a download runs, and calls its callback exactly once, with null
// (or false) on failure. A failed song load logs its reason once and leaves it in lastFailure(),
// so that the loading screen can say what went wrong. Routines still pending when the loader's
// object goes away stop without calling back.
class StreamingAssetLoader : public Singleton<StreamingAssetLoader> {
public:
    using ProgressCallback = std::function<void(float)>;
    using AudioCallback = std::function<void(std::shared_ptr<AudioClip>)>;
    using NotesCallback = std::function<void(NoteList)>;
    using StringCallback = std::function<void(std::optional<std::string>)>;
    using StatusCallback = std::function<void(bool)>;

    // The cache lives in this folder of the persistent-data folder.
    static constexpr const char* CacheFolderName = "cache";

    void LoadAudioClip(const std::string& fileName, const std::string& path,
                       ProgressCallback progress, AudioCallback callback);
    // The difficulty is accepted and not used: the reader is always asked for the Easy layer.
    void LoadVelorinContentFile(const std::string& fileName, const std::string& path,
                                Difficulty difficulty, ProgressCallback progress,
                                NotesCallback callback);
    void LoadString(const std::string& fileName, const std::string& path, StringCallback callback);
    // A HEAD request to the connectivity address with a 5 s time-out: true if it succeeded.
    void CheckInternet(StatusCallback callback);

    // The address to load for a file name or address in the asset sub-folder path, with the
    // log line that says where it comes from.
    std::string GetPath(const std::string& path, const std::string& url);

    // The connectivity-test address (the "connectivityUrl" setting); start-up sets it.
    void SetConnectivityUrl(std::string url) { mConnectivityUrl = std::move(url); }
    const std::string& connectivityUrl() const { return mConnectivityUrl; }
    AssetCache cache() const;
    // Why the last audio or content load that failed did, until the next one fails.
    const LoadFailure& lastFailure() const { return mLastFailure; }

protected:
    void Awake() override;

private:
    // Where a load reads from: the resolved address and, when it is a cached file, its name.
    struct Source {
        std::string url;
        std::optional<std::string> cachedName;
    };

    Source Resolve(const std::string& path, const std::string& url);

    Routine GetAudioClip(Source source, ProgressCallback progress, AudioCallback callback);
    Routine GetContent(Source source, Difficulty difficulty, ProgressCallback progress,
                       NotesCallback callback);
    Routine GetString(std::string url, StringCallback callback);
    Routine Ping(StatusCallback status);

    // Logs why name could not be loaded and keeps it as the last failure.
    void Fail(const std::string& name, LoadFailure::Kind kind, const std::string& reason);
    template <typename Callback>
    bool AnsweredFailure(const WebRequest& request, const std::string& name,
                         const Callback& callback);

    LoadFailure mLastFailure;
    bool mIsUseCache = true;
    std::string mConnectivityUrl;
};

}  // namespace vt
