/*
 * Builds the game's song assets from a catalogue, redoing only what has changed. Build reads the
 * catalogue, checks the settings, takes a lock on the audio folder and fills one Job per song,
 * which then passes through Prepare, RenderAll and Bind. The audio must be finished before a song
 * is sealed, since the content file is bound to the hash of its audio. Stamps record what each
 * output was made from, so an output with a matching stamp is kept. The song list and the settings
 * follow once every song has succeeded.
 */
#include "tools/SongBuilder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/BuildStamps.h"
#include "tools/ChartCheck.h"
#include "tools/ChartMaker.h"
#include "tools/ToolFiles.h"
#include "tools/ToolSettings.h"

namespace vt {

namespace {

using nlohmann::json;

// Holds the build's lock file, so two builds sharing one assets folder take turns.
class BuildLock {
public:
    // Waits until any other holder lets go. A file that cannot be opened or locked leaves mFd at
    // -1, so the caller has to ask Held before going on.
    explicit BuildLock(const std::filesystem::path& file) {
        // O_CLOEXEC keeps the descriptor out of programs started during the build; one that
        // inherited it could hold the lock after this process has closed its own.
        mFd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (mFd >= 0 && ::flock(mFd, LOCK_EX) != 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
    ~BuildLock() {
        // Closing the descriptor releases the lock. The lock file itself stays for the next build.
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    // A copy would close the same descriptor a second time.
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

    bool Held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

// A name that stays inside its folder: letters, digits, '-', '_' and '.', not starting with a
// dot, so no catalogue entry can make the build write or read elsewhere.
bool PlainName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..", and refusing an empty name lets
    // PlainRelativePath catch leading, trailing and doubled slashes.
    if (name.empty() || name.size() > 100 || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

// A relative path of plain names, such as "midi/fur-elise.mid".
bool PlainRelativePath(const std::string& path) {
    // Checks the path piece by piece: "midi/fur-elise.mid" gives "midi", then "fur-elise.mid".
    // With no slash left the length passed to substr is far too large, and substr stops at the end
    // of the text. An absolute path fails at once, as its first piece is empty.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        if (!PlainName(path.substr(start, slash - start))) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::optional<SongBuilder::Song> SongFrom(const json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "a song entry is not an object";
        return std::nullopt;
    }
    SongBuilder::Song song;
    // Each member name is paired with the field it fills. All but Tag are required; Tag may be
    // missing, but when present it must be text like the others.
    for (auto [member, field] :
         {std::pair{"Id", &song.Id}, std::pair{"Name", &song.Name}, std::pair{"Path", &song.Path},
          std::pair{"Source", &song.Source}, std::pair{"Tag", &song.Tag}}) {
        const auto found = entry.find(member);
        if (found != entry.end() && found->is_string()) {
            *field = found->get<std::string>();
        } else if (found != entry.end() || std::string(member) != "Tag") {
            error = std::string("a song entry has no text member \"") + member + "\"";
            return std::nullopt;
        }
    }
    // Unlike the text members, a Locked or Diamond of the wrong type is not an error: the field
    // keeps its default.
    if (const auto locked = entry.find("Locked"); locked != entry.end() && locked->is_boolean()) {
        song.Locked = locked->get<bool>();
    }
    if (const auto diamond = entry.find("Diamond");
        diamond != entry.end() && diamond->is_number_integer()) {
        song.Diamond = diamond->get<int>();
    }
    return song;
}

// What the packed file depends on of the keys: the content key and the signer's public key.
std::string KeyStamp(const ContentEnvelope::Key& key, const ContentEnvelope::SigningKey& signer) {
    // The signing key itself stays out of the hash; its public key is enough to tell signers
    // apart.
    const ContentEnvelope::PublicKey publicKey = ContentEnvelope::PublicKeyOf(signer);
    return BuildStamps::Hash({std::span<const std::uint8_t>(key.data(), key.size()),
                              std::span<const std::uint8_t>(publicKey.data(), publicKey.size())});
}

}  // namespace

// One song on its way through the build. Prepare fills song, source, charted and mp3Stamp, Build
// decides needsMp3, RenderAll sets rendered and error, and Bind adds binding and binStamp, so a
// later field means nothing before its step has run.
struct SongBuilder::Job {
    Song song;
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> charted;
    SongBinding binding;
    std::string binStamp;
    std::string mp3Stamp;
    bool needsMp3 = false;
    bool rendered = false;
    std::string error;
};

SongBuilder::SongBuilder(Options options, Renderer renderer)
    : mOptions(std::move(options)), mRenderer(std::move(renderer)) {}

bool SongBuilder::ReadCatalogue(std::vector<Song>& songs, std::string& error) const {
    const std::filesystem::path file = mOptions.content / "songs.json";
    const std::optional<std::string> text = ToolFiles::ReadText(file, error);
    if (!text) {
        return false;
    }
    // Parsing without exceptions gives a value that is no object for broken JSON, so the same
    // error covers broken text and a missing list.
    const json catalogue = json::parse(*text, nullptr, false);
    if (!catalogue.is_object() || !catalogue.contains("songs") || !catalogue["songs"].is_array()) {
        error = file.string() + " has no array member \"songs\"";
        return false;
    }
    std::set<std::string> ids;
    for (const json& entry : catalogue["songs"]) {
        std::optional<Song> song = SongFrom(entry, error);
        if (!song) {
            error = file.string() + ": " + error;
            return false;
        }
        // Path becomes the name of the output files and must be a single name, while Source may
        // lie in folders below the content folder.
        if (!PlainName(song->Path) || !PlainRelativePath(song->Source)) {
            error = file.string() + ": song \"" + song->Id +
                    "\" needs a plain Path and Source (letters, digits, '-', '_', '.')";
            return false;
        }
        // The set reports a repeated id through the second member of the insert result. Ids have
        // to be unique because each content file is bound to its song's id.
        if (song->Id.empty() || !ids.insert(song->Id).second) {
            error = file.string() + ": song ids must be set and unique (\"" + song->Id + "\")";
            return false;
        }
        songs.push_back(std::move(*song));
    }
    if (songs.empty()) {
        error = file.string() + " lists no songs";
        return false;
    }
    return true;
}

std::string SongBuilder::CatalogueText(const std::vector<Song>& songs) {
    // The ordered type keeps the members in the order written here, where plain json would sort
    // them by name. Source is left out, as it matters only to the build.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Song& song : songs) {
        list.push_back({{"Id", song.Id},
                        {"Name", song.Name},
                        {"Path", song.Path},
                        {"Locked", song.Locked},
                        {"Completed", false},
                        {"Score", 0},
                        {"Star", 0},
                        {"Percent", 0},
                        {"Diamond", song.Diamond},
                        {"Tag", song.Tag}});
    }
    return nlohmann::ordered_json{{"List", std::move(list)}}.dump(2) + "\n";
}

bool SongBuilder::Prepare(const Song& song, Job& job, std::string& error) const {
    job.song = song;
    std::optional<std::vector<std::uint8_t>> source =
        ToolFiles::Read(mOptions.content / song.Source, error);
    if (!source) {
        return false;
    }
    std::optional<std::vector<std::uint8_t>> charted = ChartMaker::ChartMidi(*source, error);
    if (!charted) {
        error = song.Source + ": " + error;
        return false;
    }
    job.charted = std::move(*charted);
    // A song the game's reader would refuse at any tab is not shipped.
    if (!ChartCheck::Playable(job.charted, error)) {
        error = song.Source + ": " + error;
        return false;
    }
    job.source = std::move(*source);
    // The audio depends on the source bytes and the render stamp but not on the keys or the id, so
    // a new key seals the song again without rendering it.
    job.mp3Stamp =
        BuildStamps::Hash({BuildStamps::Bytes("mp3 " + mOptions.renderStamp), job.source});
    return true;
}

// The content file is bound to its song's id and audio: it is sealed once the audio is there,
// and again whenever the audio, the chart, a key or the envelope changed.
bool SongBuilder::Bind(Job& job, const std::filesystem::path& mp3, std::string& error) const {
    // The hash is taken from the file on disk, so it works the same for audio rendered just now
    // and audio kept from an earlier build.
    const std::optional<SongBinding::Hash> audio = SongBinding::HashOfFile(mp3, error);
    if (!audio) {
        return false;
    }
    job.binding = {job.song.Id, *audio};
    const std::string rule = std::to_string(ChartMaker::RuleVersion) + " envelope " +
                             std::to_string(ContentEnvelope::Version);
    // The audio hash is part of this stamp: when a new rendering gives other bytes, the .bin no
    // longer matches and is sealed again, even if nothing else changed.
    job.binStamp =
        BuildStamps::Hash({BuildStamps::Bytes("bin " + rule), job.source,
                           BuildStamps::Bytes(KeyStamp(mOptions.key, mOptions.signer)),
                           BuildStamps::Bytes(job.song.Id), std::span<const std::uint8_t>(*audio)});
    return true;
}

void SongBuilder::RenderAll(std::vector<Job>& jobs) const {
    std::vector<Job*> queue;
    for (Job& job : jobs) {
        if (job.needsMp3) {
            queue.push_back(&job);
        }
    }
    // With jobs at 0 the hardware decides, and since hardware_concurrency may answer 0, the clamp
    // guarantees at least one worker. It also avoids idle threads: 8 workers for 3 queued songs
    // become 3.
    unsigned workers = mOptions.jobs != 0 ? mOptions.jobs : std::thread::hardware_concurrency();
    workers = std::clamp<unsigned>(workers, 1,
                                   static_cast<unsigned>(std::max<std::size_t>(1, queue.size())));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter gives each index to exactly one worker. The queue itself is not
        // changed while they run, so it needs no lock.
        for (std::size_t i = next++; i < queue.size(); i = next++) {
            Job& job = *queue[i];
            const auto mp3 = mOptions.assets / "Audios" / (job.song.Path + ".mp3");
            // The renderer runs on several threads at once and must allow that. Each call writes
            // only to its own Job, and a failure is left there for Build to report after the join.
            job.rendered = mRenderer(job.charted, mp3, job.error);
        }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread takes a share of the work too.
    for (unsigned w = 1; w < workers; ++w) {
        threads.emplace_back(work);
    }
    work();
    // The workers use queue and next by reference, so they must end before this method returns;
    // Build also reads their results straight after.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// There are three outcomes: false with an error, true with no text when there is nothing to write,
// and true with the text that Build writes at the end.
bool SongBuilder::GameSettings(std::optional<std::string>& text, std::string& error) const {
    text.reset();
    if (mOptions.settings.empty()) {
        return true;
    }
    const std::optional<ToolSettings> settings = ToolSettings::Load(mOptions.settings, error);
    const ContentEnvelope::PublicKey publicKey = ContentEnvelope::PublicKeyOf(mOptions.signer);
    if (!settings || !settings->Trusts(publicKey, mOptions.settings, error)) {
        return false;
    }
    // The settings given may be the game's own file (a build into the folder they sit in, not
    // through a link): that file is the publisher's to edit, never the build's.
    const std::filesystem::path target = mOptions.assets / "settings.json";
    std::error_code code;
    // equivalent compares the files themselves, so two spellings of one path still match. It also
    // follows links, which is why a linked target is ruled out first.
    if (std::filesystem::exists(target, code) && !std::filesystem::is_symlink(target, code) &&
        std::filesystem::equivalent(mOptions.settings, target, code)) {
        // Settings can pass Trusts without naming a key. TextWith puts the key into a written
        // copy, but this file is not written, so the build stops and says what to add.
        if (!settings->publicKey) {
            error = mOptions.settings.string() +
                    " has no \"contentPublicKey\": add \"contentPublicKey\": \"" +
                    ContentEnvelope::Hex(publicKey) + "\" so the game can verify the songs";
            return false;
        }
        return true;
    }
    text = settings->TextWith(publicKey);
    return true;
}

bool SongBuilder::Build(Report& report, std::string& error) {
    std::vector<Song> songs;
    if (!ReadCatalogue(songs, error)) {
        return false;
    }
    std::optional<std::string> settings;
    // Settings that do not fit the signing key stop the build here, before anything is created or
    // rendered.
    if (!GameSettings(settings, error)) {
        return false;
    }
    const std::filesystem::path audios = mOptions.assets / "Audios";
    std::error_code code;
    // The folder has to exist before the lock file can be opened in it. A failure here shows up as
    // a lock that is not held.
    std::filesystem::create_directories(audios, code);
    BuildLock lock(audios / ".build.lock");
    if (!lock.Held()) {
        error = "cannot lock " + (audios / ".build.lock").string();
        return false;
    }
    // Stamps are loaded only once the lock is held, so they include what a build that was waited
    // for has just saved.
    BuildStamps stamps;
    stamps.Load(audios / ".stamps.json");
    // The list has its final size before rendering starts, so the pointers that RenderAll keeps to
    // its jobs stay valid.
    std::vector<Job> jobs(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        Job& job = jobs[i];
        // All songs are prepared before the first is rendered, so one bad source ends the build
        // before any audio is touched.
        if (!Prepare(songs[i], job, error)) {
            return false;
        }
        const std::string mp3 = job.song.Path + ".mp3";
        job.needsMp3 = mOptions.force || !stamps.Matches(mp3, job.mp3Stamp) ||
                       !std::filesystem::exists(audios / mp3, code);
    }
    RenderAll(jobs);
    bool rendered = true;
    for (Job& job : jobs) {
        const std::string mp3 = job.song.Path + ".mp3";
        if (job.needsMp3 && job.rendered) {
            stamps.Set(mp3, job.mp3Stamp);
            ++report.rendered;
        } else if (job.needsMp3) {
            // Dropping the stamp makes the next build render this song again. Only the first
            // failure is reported, while the loop goes on to record the songs that succeeded.
            stamps.Forget(mp3);
            if (rendered) {
                error = job.song.Path + ": " + job.error;
            }
            rendered = false;
        }
    }
    // Sealing goes on for the songs whose audio is there even when another song failed, so their
    // work is kept for the next build.
    for (Job& job : jobs) {
        const std::string bin = job.song.Path + ".bin";
        if (job.needsMp3 && !job.rendered) {
            stamps.Forget(bin);  // the build fails below, for its audio
            continue;
        }
        if (!Bind(job, audios / (job.song.Path + ".mp3"), error)) {
            return false;
        }
        if (!mOptions.force && stamps.Matches(bin, job.binStamp) &&
            std::filesystem::exists(audios / bin, code)) {
            continue;
        }
        if (!ToolFiles::Write(
                audios / bin,
                ContentEnvelope::Seal(job.charted, job.binding, mOptions.key, mOptions.signer),
                error)) {
            return false;
        }
        stamps.Set(bin, job.binStamp);
        ++report.charted;
    }
    // Save stands first so that it also runs after a failed rendering: the songs that worked are
    // then not rendered again once the bad one is mended.
    if (!stamps.Save(audios / ".stamps.json", error) || !rendered) {
        return false;
    }
    report.songs = static_cast<int>(songs.size());
    const std::string catalogue = CatalogueText(songs);
    // Takes the error text of reads that may fail without harm, such as that of a list not written
    // yet, and keeps it out of error.
    std::string old;
    const std::optional<std::string> current =
        ToolFiles::ReadText(mOptions.assets / "Songs.json", old);
    // An unchanged list is not written again, so its modification time stays as it was and
    // catalogueWritten tells of a real change.
    if (!current || *current != catalogue) {
        if (!ToolFiles::WriteText(mOptions.assets / "Songs.json", catalogue, error)) {
            return false;
        }
        report.catalogueWritten = true;
    }
    // Written last, when every song is signed with the key it names. A link to the source
    // tree's settings (an older build folder's) is replaced, not written through.
    const std::filesystem::path target = mOptions.assets / "settings.json";
    // A missing file reads as an empty optional, which differs from the settings and so leads to a
    // write. The link test comes first because reading through a link could find equal text and
    // leave the link in place.
    if (settings && (std::filesystem::is_symlink(target, code) ||
                     ToolFiles::ReadText(target, old) != settings)) {
        if (!ToolFiles::WriteText(target, *settings, error)) {
            return false;
        }
        report.settingsWritten = true;
    }
    return true;
}

}  // namespace vt
