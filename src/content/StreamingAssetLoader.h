#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/AssetCache.h"
#include "content/Difficulty.h"
#include "content/NoteData.h"
#include "foundations/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Routine.h"

namespace vt {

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
// (or false) on failure. Routines still pending when the loader's object goes away stop without
// calling back.
//
// A song is decoded once however many ask for it: a request for the file of a clip being loaded
// joins that load, and one for the file of a clip whose samples someone still holds gets a clip
// of those samples on the next frame. Each request gets a clip of its own over the one set of
// samples (unloading one leaves the others playing); once nobody holds them, the next request
// decodes the file again.
class StreamingAssetLoader : public Singleton<StreamingAssetLoader> {
public:
    using ProgressCallback = std::function<void(float)>;
    using AudioCallback = std::function<void(std::shared_ptr<AudioClip>)>;
    using NotesCallback = std::function<void(NoteList)>;
    using StringCallback = std::function<void(std::optional<std::string>)>;
    using StatusCallback = std::function<void(bool)>;
    // Whether the one who asked still wants the answer.
    using Wanted = std::function<bool()>;

    // The cache lives in this folder of the persistent-data folder.
    static constexpr const char* CacheFolderName = "cache";

    // Wanted, when given, is asked once the file's bytes are in and before they are decoded: a
    // request no longer wanted then gets null, and bytes that nobody wants are not decoded.
    void LoadAudioClip(const std::string& fileName, const std::string& path,
                       ProgressCallback progress, AudioCallback callback, Wanted wanted = {});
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

protected:
    void Awake() override;

private:
    // Where a load reads from: the resolved address and, when it is a cached file, its name.
    struct Source {
        std::string url;
        std::optional<std::string> cachedName;
    };

    // The requests for one file's clip, and the samples it was last decoded into.
    struct ClipShare {
        struct Request {
            ProgressCallback progress;
            AudioCallback callback;
            Wanted wanted;
        };
        bool loading = false;
        std::vector<Request> waiting;  // while loading
        std::weak_ptr<const AudioClip::Samples> samples;
        std::string name;
        int channels = 0;
        int frequency = 0;
    };

    Source Resolve(const std::string& path, const std::string& url);

    Routine GetAudioClip(Source source, std::shared_ptr<ClipShare> share);
    Routine ShareAudioClip(std::shared_ptr<const AudioClip::Samples> samples,
                           std::shared_ptr<ClipShare> share, ClipShare::Request request);
    Routine GetContent(Source source, Difficulty difficulty, ProgressCallback progress,
                       NotesCallback callback);
    Routine GetString(std::string url, StringCallback callback);
    Routine Ping(StatusCallback status);

    bool mIsUseCache = true;
    // By resolved address.
    std::map<std::string, std::shared_ptr<ClipShare>> mClips;
    std::string mConnectivityUrl;
};

}  // namespace vt
