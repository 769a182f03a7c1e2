#include "content/StreamingAssetLoader.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "content/NoteGeneration.h"
#include "content/SongPath.h"
#include "foundations/Config.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8Text.h"
#include "platform/net/WebRequest.h"

namespace vt {

namespace {

using namespace std::chrono_literals;

constexpr auto TextTimeout = 10s;
constexpr auto PingTimeout = 5s;

// The plain prefix tests of the loader: case-sensitive, so "HTTP://" is a packaged file name.
bool IsWebAddress(const std::string& url) {
    return SongPath::IsWebAddress(url);
}

constexpr const char* kAudioExtension = ".mp3";
constexpr const char* kContentExtension = ".bin";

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
    // A download killed in the middle left its temporary file; nothing else would remove it.
    cache().RemoveLeftovers();
}

AssetCache StreamingAssetLoader::cache() const {
    return AssetCache(application().persistentDataPath() + "/" + CacheFolderName);
}

std::string StreamingAssetLoader::GetPath(const std::string& path, const std::string& url) {
    Source source = Resolve(path, url);
    if (source.refusal) {
        Log::Warning("StreamingAssetLoader does not read " + url + ": " + *source.refusal);
        return {};
    }
    return std::move(source.url);
}

// Only what a song's Path may name is read (SongPath), and a file: address only when the game
// made that file itself.
StreamingAssetLoader::Source StreamingAssetLoader::Resolve(const std::string& path,
                                                           const std::string& url) {
    switch (SongPath::Of(url)) {
        case SongPath::Kind::FileAddress:
            if (InOwnFolder(url)) {
                if (IsOwnSong && IsOwnSong(url))
                    return {url, std::nullopt, true, std::nullopt};
                return {url, std::nullopt, false,
                        "the songs made of the player's own files are found by the game, not by "
                        "an address"};
            }
            return {url, std::nullopt, false,
                    "a file: address is read only for a song the game made of the player's own "
                    "files"};
        case SongPath::Kind::LeavesAssets:
            return {url, std::nullopt, false, "the path leaves the packaged assets"};
        case SongPath::Kind::Web:
        case SongPath::Kind::Packaged:
            break;
    }
    if (IsWebAddress(url)) {
        if (!mIsUseCache) {
            Log::Info("StreamingAssetLoader load file with cache is disabled " + url);
            return {url, std::nullopt, false, std::nullopt};
        }
        const AssetCache files = cache();
        if (const auto name = AssetCache::FileNameOf(url); name && files.Has(*name)) {
            Log::Info("StreamingAssetLoader load file from cache " + *name);
            return {"file:///" + files.PathOf(*name), name, false, std::nullopt};
        }
        Log::Info("StreamingAssetLoader load file from cloud " + url);
        return {url, std::nullopt, false, std::nullopt};
    }
    Log::Info("StreamingAssetLoader load file from streaming assets path " + url);
    return {application().streamingAssetsPath() + "/" + path + "/" + url, std::nullopt, false,
            std::nullopt};
}

bool StreamingAssetLoader::InOwnFolder(const std::string& url) const {
    const std::string prefix = "file://" + mOwnFolder + "/";
    return !mOwnFolder.empty() && url.starts_with(prefix) &&
           url.find("/..", prefix.size() - 1) == std::string::npos;
}

StreamingAssetLoader::Source StreamingAssetLoader::ContentBeside(const std::string& path,
                                                                 const std::string& audioFile) {
    if (!audioFile.ends_with(kAudioExtension)) {
        return {audioFile, std::nullopt, false,
                std::string("a song's audio is its Path and ") + kAudioExtension};
    }
    const std::string base = audioFile.substr(0, audioFile.size() - 4);
    return Resolve(path, base + kContentExtension);
}

std::optional<std::string> StreamingAssetLoader::Unbound(std::span<const std::uint8_t> bytes,
                                                         const Source& source,
                                                         const std::string& songId,
                                                         SongBinding& binding) const {
    std::string error;
    std::optional<SongBinding> bound;
    if (!source.own) {
        bound = ContentEnvelope::ReadBinding(bytes, error);
    } else if (mOwnKey) {
        bound = ContentEnvelope::ReadBinding(bytes, *mOwnKey, error);
    } else {
        error = "there is no key for the songs of the player's own";
    }
    if (!bound)
        return error;
    if (bound->songId != songId) {
        return "the song content was signed for the song \"" + Utf8Text::OneLine(bound->songId) +
               "\", not for \"" + Utf8Text::OneLine(songId) + "\"";
    }
    binding = std::move(*bound);
    return std::nullopt;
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
    WebRequest* transfer = found->second.request;
    mRunning->erase(found);
    // A transfer that other requests of the same clip still wait for goes on.
    const bool shared =
        std::any_of(mRunning->begin(), mRunning->end(),
                    [transfer](const auto& entry) { return entry.second.request == transfer; });
    if (transfer && !shared)
        transfer->Abort();
}

StreamingAssetLoader::LoadId StreamingAssetLoader::LoadAudioClip(
    const std::string& fileName, const std::string& path, const std::string& songId,
    ProgressCallback progress, AudioCallback callback, Wanted wanted) {
    Source source = Resolve(path, fileName);
    Source content = ContentBeside(path, fileName);
    const LoadId id = Register(source.url);
    std::erase_if(mClips, [](const auto& entry) {
        return !entry.second->loading && entry.second->samples.expired();
    });
    std::shared_ptr<ClipShare>& share = mClips[{source.url, songId}];
    if (!share)
        share = std::make_shared<ClipShare>();
    ClipShare::Request request{id, std::move(progress), std::move(callback), std::move(wanted)};
    if (share->loading) {
        (*mRunning)[id].request = share->transfer;
        share->waiting.push_back(std::move(request));
        return id;
    }
    if (auto samples = share->samples.lock()) {
        StartRoutine(ShareAudioClip(std::move(samples), share, std::move(request)));
        return id;
    }
    share->loading = true;
    share->waiting.push_back(std::move(request));
    StartRoutine(GetAudioClip(std::move(source), std::move(content), songId, share));
    return id;
}

StreamingAssetLoader::LoadId StreamingAssetLoader::LoadVelorinContentFile(
    const std::string& fileName, const std::string& path, const std::string& songId,
    Difficulty difficulty, ProgressCallback progress, NotesCallback callback,
    std::optional<double> audioSeconds) {
    Source source = Resolve(path, fileName);
    const LoadId id = Register(source.url);
    StartRoutine(GetContent(id, std::move(source), songId, difficulty, audioSeconds,
                            std::move(progress), std::move(callback)));
    return id;
}

void StreamingAssetLoader::LoadString(const std::string& fileName, const std::string& path,
                                      StringCallback callback) {
    StartRoutine(GetString(GetPath(path, fileName), std::move(callback)));
}

void StreamingAssetLoader::CheckInternet(StatusCallback callback) {
    StartRoutine(Ping(std::move(callback)));
}

// The requests of one shared clip load, for the life of its routine: it drops the requests
// cancelled meanwhile, points the running loads at the transfer they wait for, and when the
// routine ends, however it ends, takes what is left out of the running loads.
class StreamingAssetLoader::ShareScope {
public:
    ShareScope(std::shared_ptr<ClipShare> share, std::shared_ptr<RunningLoads> loads)
        : mShare(std::move(share)), mLoads(std::move(loads)) {}
    ShareScope(const ShareScope&) = delete;
    ShareScope& operator=(const ShareScope&) = delete;
    ~ShareScope() {
        for (const ClipShare::Request& request : mShare->waiting)
            mLoads->erase(request.id);
        mShare->waiting.clear();
        mShare->loading = false;
        mShare->transfer = nullptr;
    }

    // False once every request was cancelled.
    bool wanted() const {
        std::erase_if(mShare->waiting, [this](const ClipShare::Request& request) {
            return !mLoads->contains(request.id);
        });
        return !mShare->waiting.empty();
    }
    void Track(WebRequest* transfer) const {
        mShare->transfer = transfer;
        for (const ClipShare::Request& request : mShare->waiting) {
            if (const auto found = mLoads->find(request.id); found != mLoads->end())
                found->second.request = transfer;
        }
    }
    void Progress(float fraction) const {
        for (const ClipShare::Request& request : mShare->waiting) {
            if (request.progress && mLoads->contains(request.id))
                request.progress(fraction);
        }
    }
    // Answers every request still running: the first gets the decoded clip, the others clips
    // of its samples.
    void Answer(const std::shared_ptr<AudioClip>& clip) const {
        wanted();
        std::vector<ClipShare::Request> requests = std::exchange(mShare->waiting, {});
        mShare->loading = false;
        for (const ClipShare::Request& request : requests)
            mLoads->erase(request.id);
        for (size_t i = 0; i < requests.size(); ++i) {
            if (!requests[i].callback)
                continue;
            std::shared_ptr<AudioClip> own =
                !clip || i == 0 ? clip
                                : AudioClip::Create(clip->name(), clip->data(), clip->frequency());
            requests[i].callback(std::move(own));
        }
    }
    // Answers null, without a decode, every request whose asker has moved on; false when none is
    // left.
    bool DropUnwanted() const {
        std::vector<ClipShare::Request> unwanted;
        std::erase_if(mShare->waiting, [&unwanted](ClipShare::Request& asked) {
            if (!asked.wanted || asked.wanted())
                return false;
            unwanted.push_back(std::move(asked));
            return true;
        });
        for (ClipShare::Request& asked : unwanted) {
            mLoads->erase(asked.id);
            if (asked.callback)
                asked.callback(nullptr);
        }
        return wanted();
    }

private:
    std::shared_ptr<ClipShare> mShare;
    std::shared_ptr<RunningLoads> mLoads;
};

Routine StreamingAssetLoader::GetAudioClip(Source source, Source content, std::string songId,
                                           std::shared_ptr<ClipShare> share) {
    const ShareScope load(share, mRunning);
    const auto progress = [&load](float fraction) { load.Progress(fraction); };
    const std::string name = ClipName(source.url);
    const AudioCallback failed = [&load](const std::shared_ptr<AudioClip>&) {
        load.Answer(nullptr);
    };
    if (source.refusal || content.refusal) {
        const Source& refused = source.refusal ? source : content;
        Fail(ClipName(refused.url), LoadFailure::Kind::Damaged, *refused.refusal);
        load.Answer(nullptr);
        co_return;
    }
    while (Preparing) {
        const std::optional<float> made = Preparing(source.url);
        if (!made)
            break;
        progress(*made);
        co_await NextFrame{};
        if (!load.wanted())
            co_return;
    }

    // The song's content file first: it says which audio is the song's.
    SongBinding binding;
    {
        WebRequest request = WebRequest::Get(engine(), content.url);
        request.SetTimeout(mLimits.timeout);
        request.SetMaxDownloadBytes(mLimits.contentBytes);
        load.Track(&request);
        request.SendWebRequest();
        while (!request.isDone()) {
            co_await NextFrame{};
            if (!load.wanted())
                co_return;
        }
        load.Track(nullptr);
        const std::string contentName = ClipName(content.url);
        if (AnsweredFailure(request, contentName, failed))
            co_return;
        const std::vector<uint8_t> bytes = request.TakeData();
        if (const auto problem = Unbound(bytes, content, songId, binding)) {
            Fail(contentName, LoadFailure::Kind::Damaged, *problem);
            if (content.cachedName)
                cache().Remove(*content.cachedName);
            load.Answer(nullptr);
            co_return;
        }
        // Signed for this song: the content load that follows reads it from the cache.
        if (IsWebAddress(content.url))
            WriteToCache(cache(), content.url, bytes);
    }

    WebRequest request = WebRequest::Get(engine(), source.url);
    request.SetTimeout(mLimits.timeout);
    request.SetMaxDownloadBytes(mLimits.audioBytes);
    load.Track(&request);
    request.SendWebRequest();
    while (Downloading(request, progress)) {
        co_await NextFrame{};
        if (!load.wanted())
            co_return;
    }
    load.Track(nullptr);
    if (AnsweredFailure(request, name, failed))
        co_return;
    std::vector<uint8_t> bytes = request.TakeData();
    // Audio that is not the one its song was signed with is refused unheard, and never cached.
    if (SongBinding::HashOf(bytes) != binding.audioHash) {
        Fail(name, LoadFailure::Kind::Damaged,
             "the audio is not the one the song content was signed with");
        if (source.cachedName)
            cache().Remove(*source.cachedName);
        load.Answer(nullptr);
        co_return;
    }
    // A file refused below goes again, whether it came from the cache or has just been put there.
    std::optional<std::string> cachedName = source.cachedName;
    if (IsWebAddress(source.url))
        cachedName = WriteToCache(cache(), source.url, bytes);

    // Bytes that nobody wants any more are let go undecoded: a preview the menu gave way before
    // it came is never held next to the song being played.
    if (!load.DropUnwanted())
        co_return;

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
    // A load whose every request was cancelled ignores its decode, which ends on its own.
    while (!decoded->done) {
        co_await NextFrame{};
        if (!load.wanted())
            co_return;
    }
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
    if (decoded->clip) {
        share->samples = decoded->clip->data();
        share->name = decoded->clip->name();
        share->frequency = decoded->clip->frequency();
    }
    load.Answer(decoded->clip);
}

Routine StreamingAssetLoader::ShareAudioClip(AudioClip::Source samples,
                                             std::shared_ptr<ClipShare> share,
                                             ClipShare::Request request) {
    const LoadScope load(mRunning, request.id);
    // Answered on the next frame, as a load would be, never inside the call that asked.
    co_await NextFrame{};
    if (load.cancelled())
        co_return;
    load.Finish();
    if (!request.callback)
        co_return;
    if (request.wanted && !request.wanted()) {
        request.callback(nullptr);
        co_return;
    }
    request.callback(AudioClip::Create(share->name, std::move(samples), share->frequency));
}

Routine StreamingAssetLoader::GetContent(LoadId id, Source source, std::string songId,
                                         Difficulty difficulty, std::optional<double> audioSeconds,
                                         ProgressCallback progress, NotesCallback callback) {
    const LoadScope load(mRunning, id);
    if (source.refusal) {
        load.Finish();
        Fail(ClipName(source.url), LoadFailure::Kind::Damaged, *source.refusal);
        if (callback)
            callback(nullptr);
        co_return;
    }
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
    // Signed, but for another song (a chart copied over this one's): refused before it is read.
    SongBinding binding;
    if (const auto problem = Unbound(*bytes, source, songId, binding)) {
        refused(*problem);
        co_return;
    }
    try {
        if (source.own) {
            NoteGeneration::GetNotesSignedBy(*bytes, static_cast<NoteTab>(difficulty), *mOwnKey,
                                             accepted, refused);
        } else {
            NoteGeneration::GetNotes(*bytes, static_cast<NoteTab>(difficulty), accepted, refused);
        }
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
