#include "content/StreamingAssetLoader.h"

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "content/NoteGeneration.h"
#include "foundations/Config.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/net/WebRequest.h"

namespace vt {

namespace {

using namespace std::chrono_literals;

constexpr auto TextTimeout = 10s;
constexpr auto PingTimeout = 5s;

// The plain prefix tests of the loader: case-sensitive, so "HTTP://" is a packaged file name.
bool IsWebAddress(const std::string& url) {
    return url.starts_with("http");
}

bool Failed(const WebRequest& request) {
    return request.isNetworkError() || request.isHttpError();
}

// Reports the download fraction while the request runs; false once it has finished.
bool Downloading(const WebRequest& request,
                 const StreamingAssetLoader::ProgressCallback& progress) {
    if (request.isDone())
        return false;
    if (progress)
        progress(request.downloadProgress());
    return true;
}

// A failed download answers null; true when it did.
template <typename Callback>
bool AnsweredFailure(const WebRequest& request, const Callback& callback) {
    if (!Failed(request))
        return false;
    if (callback)
        callback(nullptr);
    return true;
}

// The name a clip is known by in log lines: the last segment of its address.
std::string ClipName(const std::string& url) {
    if (auto name = AssetCache::FileNameOf(url))
        return *name;
    return url;
}

// A download that arrived is kept under its file name, unless its address has no usable one.
void WriteToCache(const AssetCache& cache, const std::string& url, std::span<const uint8_t> bytes) {
    const auto name = AssetCache::FileNameOf(url);
    if (!name) {
        Log::Warning("StreamingAssetLoader does not cache " + url +
                     ": its address ends in no usable file name");
        return;
    }
    cache.Write(*name, bytes);
}

// Hands the answer over once, whichever of the reader's reports (or its exception) comes first.
class ContentAnswer {
public:
    ContentAnswer(StreamingAssetLoader::NotesCallback callback, AssetCache cache,
                  std::optional<std::string> cachedName)
        : mCallback(std::move(callback)),
          mCache(std::move(cache)),
          mCachedName(std::move(cachedName)) {}

    bool answered() const { return mAnswered; }

    void Accept(NoteList notes) {
        if (std::exchange(mAnswered, true))
            return;
        if (mCallback)
            mCallback(std::move(notes));
    }

    void Reject() {
        if (std::exchange(mAnswered, true))
            return;
        if (mCachedName)
            mCache.Remove(*mCachedName);
        if (mCallback)
            mCallback(nullptr);
    }

private:
    StreamingAssetLoader::NotesCallback mCallback;
    AssetCache mCache;
    std::optional<std::string> mCachedName;
    bool mAnswered = false;
};

}  // namespace

void StreamingAssetLoader::Awake() {
    if (!RegisterInstance())
        return;
    mIsUseCache = !Config::IsTestBuild;
    // A download killed in the middle left its temporary file; nothing else would remove it.
    cache().RemoveLeftovers();
}

AssetCache StreamingAssetLoader::cache() const {
    return AssetCache(application().persistentDataPath() + "/" + CacheFolderName);
}

std::string StreamingAssetLoader::GetPath(const std::string& path, const std::string& url) {
    return Resolve(path, url).url;
}

StreamingAssetLoader::Source StreamingAssetLoader::Resolve(const std::string& path,
                                                           const std::string& url) {
    if (IsWebAddress(url)) {
        if (!mIsUseCache) {
            Log::Info("StreamingAssetLoader load file with cache is disabled " + url);
            return {url, std::nullopt};
        }
        const AssetCache files = cache();
        if (const auto name = AssetCache::FileNameOf(url); name && files.Has(*name)) {
            Log::Info("StreamingAssetLoader load file from cache " + *name);
            return {"file:///" + files.PathOf(*name), name};
        }
        Log::Info("StreamingAssetLoader load file from cloud " + url);
        return {url, std::nullopt};
    }
    if (url.starts_with("file:///"))
        return {url, std::nullopt};
    Log::Info("StreamingAssetLoader load file from streaming assets path " + url);
    return {application().streamingAssetsPath() + "/" + path + "/" + url, std::nullopt};
}

void StreamingAssetLoader::LoadAudioClip(const std::string& fileName, const std::string& path,
                                         ProgressCallback progress, AudioCallback callback) {
    StartRoutine(GetAudioClip(Resolve(path, fileName), std::move(progress), std::move(callback)));
}

void StreamingAssetLoader::LoadVelorinContentFile(const std::string& fileName,
                                                  const std::string& path, Difficulty difficulty,
                                                  ProgressCallback progress,
                                                  NotesCallback callback) {
    StartRoutine(
        GetContent(Resolve(path, fileName), difficulty, std::move(progress), std::move(callback)));
}

void StreamingAssetLoader::LoadString(const std::string& fileName, const std::string& path,
                                      StringCallback callback) {
    StartRoutine(GetString(GetPath(path, fileName), std::move(callback)));
}

void StreamingAssetLoader::CheckInternet(StatusCallback callback) {
    StartRoutine(Ping(std::move(callback)));
}

Routine StreamingAssetLoader::GetAudioClip(Source source, ProgressCallback progress,
                                           AudioCallback callback) {
    WebRequest request = WebRequest::Get(engine(), source.url);
    request.SendWebRequest();
    while (Downloading(request, progress))
        co_await NextFrame{};
    if (AnsweredFailure(request, callback))
        co_return;
    std::vector<uint8_t> bytes = request.TakeData();
    if (IsWebAddress(source.url))
        WriteToCache(cache(), source.url, bytes);

    // The clip decodes on the decoder's thread; this routine waits for it, so that the answer
    // still comes from the loader's routine.
    struct Decoded {
        bool done = false;
        std::shared_ptr<AudioClip> clip;
    };
    auto decoded = std::make_shared<Decoded>();
    engine().Service<AudioDecoder>().DecodeMp3(std::move(bytes), ClipName(source.url),
                                               [decoded](std::shared_ptr<AudioClip> clip) {
                                                   decoded->clip = std::move(clip);
                                                   decoded->done = true;
                                               });
    while (!decoded->done)
        co_await NextFrame{};
    if (!decoded->clip && source.cachedName)
        cache().Remove(*source.cachedName);
    if (callback)
        callback(std::move(decoded->clip));
}

Routine StreamingAssetLoader::GetContent(Source source, Difficulty /*difficulty*/,
                                         ProgressCallback progress, NotesCallback callback) {
    WebRequest request = WebRequest::Get(engine(), source.url);
    request.SendWebRequest();
    while (Downloading(request, progress))
        co_await NextFrame{};
    if (AnsweredFailure(request, callback))
        co_return;

    // The reader may answer later in the frame loop: what its callbacks need lives with them.
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(request.TakeData());
    const AssetCache files = cache();
    const auto answer =
        std::make_shared<ContentAnswer>(std::move(callback), files, std::move(source.cachedName));
    const auto accepted = [answer, bytes, files, url = source.url](NoteList notes, float /*bpm*/) {
        if (!notes) {
            answer->Reject();
            return;
        }
        if (!answer->answered() && IsWebAddress(url))
            WriteToCache(files, url, *bytes);
        answer->Accept(std::move(notes));
    };
    const auto rejected = [answer](const std::string& /*message*/) { answer->Reject(); };
    try {
        NoteGeneration::GetNotes(*bytes, NoteTab::Easy, accepted, rejected);
    } catch (const std::exception& e) {
        // A caller's callback that throws is the caller's fault, reported by the routine runner.
        if (answer->answered())
            throw;
        Log::Error(std::string("StreamingAssetLoader: reading the song content failed: ") +
                   e.what());
        answer->Reject();
    } catch (...) {
        if (answer->answered())
            throw;
        Log::Error("StreamingAssetLoader: reading the song content failed");
        answer->Reject();
    }
}

Routine StreamingAssetLoader::GetString(std::string url, StringCallback callback) {
    WebRequest request = WebRequest::Get(engine(), std::move(url));
    request.SetTimeout(TextTimeout);
    request.SendWebRequest();
    while (!request.isDone())
        co_await NextFrame{};
    if (!callback)
        co_return;
    if (Failed(request)) {
        callback(std::nullopt);
    } else {
        callback(request.text());
    }
}

Routine StreamingAssetLoader::Ping(StatusCallback status) {
    if (mConnectivityUrl.empty()) {
        Log::Warning("StreamingAssetLoader has no connectivity address to test");
        if (status)
            status(false);
        co_return;
    }
    WebRequest request = WebRequest::Head(engine(), mConnectivityUrl);
    request.SetTimeout(PingTimeout);
    request.SendWebRequest();
    while (!request.isDone())
        co_await NextFrame{};
    if (status)
        status(!Failed(request));
}

}  // namespace vt
