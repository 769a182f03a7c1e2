#include "content/StreamingAssetLoader.h"

#include <algorithm>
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

// The name a clip is known by in log lines: the last segment of its address.
std::string ClipName(const std::string& url) {
    if (auto name = AssetCache::FileNameOf(url))
        return *name;
    return url;
}

// A download that arrived is kept under its file name, unless its address has no usable one;
// the name it was written under.
std::optional<std::string> WriteToCache(const AssetCache& cache, const std::string& url,
                                        std::span<const uint8_t> bytes) {
    const auto name = AssetCache::FileNameOf(url);
    if (!name) {
        Log::Warning("StreamingAssetLoader does not cache " + url +
                     ": its address ends in no usable file name");
        return std::nullopt;
    }
    if (!cache.Write(*name, bytes))
        return std::nullopt;
    return name;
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

// A song load's entry among the running loads, for the life of its routine: the routine asks it
// whether the load was cancelled, and it takes the entry out when the routine ends, however it
// ends (also when the routine is dropped with the loader's object).
class StreamingAssetLoader::LoadScope {
public:
    LoadScope(std::shared_ptr<RunningLoads> loads, LoadId id) : mLoads(std::move(loads)), mId(id) {}
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
    ~LoadScope() { Finish(); }

    bool cancelled() const { return !mLoads->contains(mId); }
    // The transfer that Cancel is to stop, while the load waits for it.
    void Track(WebRequest* request) const {
        if (const auto found = mLoads->find(mId); found != mLoads->end())
            found->second.request = request;
    }
    // The load answers now: a cancel that comes later changes nothing.
    void Finish() const { mLoads->erase(mId); }

private:
    std::shared_ptr<RunningLoads> mLoads;
    LoadId mId;
};

void StreamingAssetLoader::Fail(const std::string& name, LoadFailure::Kind kind,
                                const std::string& reason) {
    Log::Error("StreamingAssetLoader: " + name + " could not be loaded: " + reason);
    mLastFailure = {kind, reason};
}

// A failed download answers null, once its reason is logged; true when it did. A server that
// answers "not found" has no such file; any other failure of a web address is the network's.
template <typename Callback>
bool StreamingAssetLoader::AnsweredFailure(const WebRequest& request, const std::string& name,
                                           const Callback& callback) {
    if (!Failed(request))
        return false;
    const long status = request.responseCode();
    if (request.isTooLarge()) {
        // Whatever sent it, so large a file is no song's file: the player cannot fix it.
        Fail(name, LoadFailure::Kind::Damaged, request.error());
    } else if (request.isTimedOut()) {
        Fail(name, LoadFailure::Kind::Network, request.error());
    } else if (request.isHttpError()) {
        const bool missing = status == 404 || status == 410;
        Fail(name, missing ? LoadFailure::Kind::Missing : LoadFailure::Kind::Network,
             "the server answered HTTP " + std::to_string(status));
    } else {
        const std::string why = request.error().empty() ? "no answer" : request.error();
        Fail(name,
             IsWebAddress(request.url()) ? LoadFailure::Kind::Network : LoadFailure::Kind::Missing,
             why);
    }
    if (callback)
        callback(nullptr);
    return true;
}

void StreamingAssetLoader::Awake() {
    if (!RegisterInstance())
        return;
    mIsUseCache = !Config::IsTestBuild;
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

StreamingAssetLoader::LoadId StreamingAssetLoader::Register(const std::string& url) {
    const LoadId id = ++mLastLoad;
    (*mRunning)[id] = RunningLoad{ClipName(url), nullptr};
    return id;
}

void StreamingAssetLoader::Cancel(LoadId load) {
    const auto found = mRunning->find(load);
    if (found == mRunning->end())
        return;
    Log::Info("StreamingAssetLoader: the load of " + found->second.name + " was abandoned");
    if (WebRequest* request = found->second.request)
        request->Abort();
    mRunning->erase(found);
}

StreamingAssetLoader::LoadId StreamingAssetLoader::LoadAudioClip(const std::string& fileName,
                                                                 const std::string& path,
                                                                 ProgressCallback progress,
                                                                 AudioCallback callback) {
    Source source = Resolve(path, fileName);
    const LoadId id = Register(source.url);
    StartRoutine(GetAudioClip(id, std::move(source), std::move(progress), std::move(callback)));
    return id;
}

StreamingAssetLoader::LoadId StreamingAssetLoader::LoadVelorinContentFile(
    const std::string& fileName, const std::string& path, Difficulty difficulty,
    ProgressCallback progress, NotesCallback callback, std::optional<double> audioSeconds) {
    Source source = Resolve(path, fileName);
    const LoadId id = Register(source.url);
    StartRoutine(GetContent(id, std::move(source), difficulty, audioSeconds, std::move(progress),
                            std::move(callback)));
    return id;
}

void StreamingAssetLoader::LoadString(const std::string& fileName, const std::string& path,
                                      StringCallback callback) {
    StartRoutine(GetString(GetPath(path, fileName), std::move(callback)));
}

void StreamingAssetLoader::CheckInternet(StatusCallback callback) {
    StartRoutine(Ping(std::move(callback)));
}

Routine StreamingAssetLoader::GetAudioClip(LoadId id, Source source, ProgressCallback progress,
                                           AudioCallback callback) {
    const LoadScope load(mRunning, id);
    WebRequest request = WebRequest::Get(engine(), source.url);
    request.SetTimeout(mLimits.timeout);
    request.SetMaxDownloadBytes(mLimits.audioBytes);
    load.Track(&request);
    request.SendWebRequest();
    while (Downloading(request, progress)) {
        co_await NextFrame{};
        if (load.cancelled())
            co_return;
    }
    load.Track(nullptr);
    const std::string name = ClipName(source.url);
    if (Failed(request))
        load.Finish();
    if (AnsweredFailure(request, name, callback))
        co_return;
    std::vector<uint8_t> bytes = request.TakeData();
    // A file refused below goes again, whether it came from the cache or has just been put there.
    std::optional<std::string> cachedName = source.cachedName;
    if (IsWebAddress(source.url))
        cachedName = WriteToCache(cache(), source.url, bytes);

    // The clip decodes on the decoder's thread; this routine waits for it, so that the answer
    // still comes from the loader's routine.
    struct Decoded {
        bool done = false;
        std::shared_ptr<AudioClip> clip;
    };
    auto decoded = std::make_shared<Decoded>();
    engine().Service<AudioDecoder>().DecodeMp3(std::move(bytes), name,
                                               [decoded](std::shared_ptr<AudioClip> clip) {
                                                   decoded->clip = std::move(clip);
                                                   decoded->done = true;
                                               });
    // A cancelled load ignores its decode, which ends on its own.
    while (!decoded->done) {
        co_await NextFrame{};
        if (load.cancelled())
            co_return;
    }
    load.Finish();
    std::optional<std::string> refusal;
    if (!decoded->clip) {
        refusal = "the audio does not decode";
    } else {
        refusal = ContentLimits::CheckAudio(decoded->clip->lengthSeconds());
    }
    if (refusal) {
        Fail(name, LoadFailure::Kind::Damaged, *refusal);
        if (cachedName)
            cache().Remove(*cachedName);
        decoded->clip.reset();
    }
    if (callback)
        callback(std::move(decoded->clip));
}

Routine StreamingAssetLoader::GetContent(LoadId id, Source source, Difficulty /*difficulty*/,
                                         std::optional<double> audioSeconds,
                                         ProgressCallback progress, NotesCallback callback) {
    const LoadScope load(mRunning, id);
    WebRequest request = WebRequest::Get(engine(), source.url);
    request.SetTimeout(mLimits.timeout);
    request.SetMaxDownloadBytes(mLimits.contentBytes);
    load.Track(&request);
    request.SendWebRequest();
    while (Downloading(request, progress)) {
        co_await NextFrame{};
        if (load.cancelled())
            co_return;
    }
    load.Track(nullptr);
    // The reader answers before GetNotes returns: from here the load answers.
    load.Finish();
    const std::string name = ClipName(source.url);
    if (AnsweredFailure(request, name, callback))
        co_return;

    // The reader may answer later in the frame loop: what its callbacks need lives with them.
    const auto bytes = std::make_shared<const std::vector<uint8_t>>(request.TakeData());
    const AssetCache files = cache();
    const auto answer =
        std::make_shared<ContentAnswer>(std::move(callback), files, std::move(source.cachedName));
    std::weak_ptr<void> alive = gameObject().lifetime();
    const auto refused = [this, alive, answer, name](const std::string& reason) {
        if (!answer->answered() && !alive.expired())
            Fail(name, LoadFailure::Kind::Damaged, reason);
        answer->Reject();
    };
    const auto accepted = [answer, bytes, files, refused, audioSeconds, url = source.url](
                              NoteList notes, float /*bpm*/) {
        if (!notes) {
            refused("the song content holds no notes");
            return;
        }
        if (audioSeconds) {
            if (auto refusal = ContentLimits::CheckChartAgainstAudio(*notes, *audioSeconds)) {
                refused(*refusal);
                return;
            }
        }
        if (!answer->answered() && IsWebAddress(url))
            WriteToCache(files, url, *bytes);
        answer->Accept(std::move(notes));
    };
    try {
        NoteGeneration::GetNotes(*bytes, NoteTab::Easy, accepted, refused);
    } catch (const std::exception& e) {
        // A caller's callback that throws is the caller's fault, reported by the routine runner.
        if (answer->answered())
            throw;
        refused(std::string("reading the song content failed: ") + e.what());
    } catch (...) {
        if (answer->answered())
            throw;
        refused("reading the song content failed");
    }
}

Routine StreamingAssetLoader::GetString(std::string url, StringCallback callback) {
    WebRequest request = WebRequest::Get(engine(), std::move(url));
    request.SetTimeout(std::min<std::chrono::milliseconds>(TextTimeout, mLimits.timeout));
    request.SetMaxDownloadBytes(mLimits.textBytes);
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
