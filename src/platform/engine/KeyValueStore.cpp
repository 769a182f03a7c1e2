#include "platform/engine/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::variant<int, std::string>>;

constexpr std::size_t kMaxFileBytes = KeyValueStore::kMaxFileBytes;
static_assert(kMaxFileBytes <= JsonText::kMaxBytes, "the parser takes every store that is written");

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// What is found at the store's path: nothing, a text to parse, a file too large to be ours, or a
// file that is there but cannot be read.
struct FoundFile {
    enum class Kind { Nothing, Text, TooLarge, Unreadable };
    Kind kind = Kind::Nothing;
    std::string text;
    std::string problem;
};

FoundFile Unreadable(std::string problem) {
    return {FoundFile::Kind::Unreadable, {}, std::move(problem)};
}

FoundFile TooLarge(std::uintmax_t size) {
    return {FoundFile::Kind::TooLarge,
            {},
            "the file is " + std::to_string(size) + " bytes long, more than " +
                std::to_string(kMaxFileBytes)};
}

// Not blocking on the opening, so that a pipe in the store's place cannot stop the start.
FoundFile ReadStoreFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        return Unreadable(std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Unreadable(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return Unreadable(S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a plain file");
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes)
        return TooLarge(static_cast<std::uintmax_t>(info.st_size));
    FoundFile found{FoundFile::Kind::Text, {}, {}};
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Unreadable(std::strerror(errno));
        if (got == 0)
            return found;
        found.text.append(buffer, static_cast<size_t>(got));
        if (found.text.size() > kMaxFileBytes)
            return TooLarge(found.text.size());  // it grew while being read
    }
}

std::optional<int> AsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= INT_MAX ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= INT_MIN && number <= INT_MAX)
            return static_cast<int>(number);
    }
    return std::nullopt;
}

// The store's own form: one JSON object whose members are ints or strings.
bool ReadValues(std::string_view text, Values& values, std::string& problem) {
    JsonText::Result parsed = JsonText::Parse(text, {kMaxFileBytes, JsonText::kMaxDepth});
    if (!parsed) {
        problem = parsed.error;
        return false;
    }
    if (!parsed.value->is_object()) {
        problem = "it holds a JSON " + std::string(parsed.value->type_name()) + ", not an object";
        return false;
    }
    for (const auto& [key, value] : parsed.value->items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (auto number = AsInt(value)) {
            values[key] = *number;
        } else {
            problem = "the value of \"" + key + "\" is neither an int nor a string";
            return false;
        }
    }
    return true;
}

// Keeps a damaged store for a person to look at, under a name of its own; false when it could
// not be moved.
bool KeepAside(const std::string& path, const std::string& problem) {
    std::error_code error;
    std::string aside = path + ".corrupt-" + Timestamp();
    for (int n = 2; fs::exists(aside, error); ++n)
        aside = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(path, aside, error);
    if (error) {
        Log::Error("KeyValueStore: " + path + " is damaged (" + problem +
                   ") and cannot be moved aside (" + error.message() +
                   "); it is left as it is, the store starts empty and saves nothing until the "
                   "next start");
        return false;
    }
    Log::Error("KeyValueStore: " + path + " is damaged (" + problem + "); kept as " + aside +
               ", starting with an empty store");
    return true;
}

std::string StoreText(const Values& values) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : values)
        std::visit([&](const auto& v) { document[entry.first] = v; }, entry.second);
    return JsonText::Dump(document);
}

// About the bytes a member takes in the file: enough to tell which one grew.
std::size_t MemberSize(const std::string& key, const std::variant<int, std::string>& value) {
    const std::size_t valueSize = std::holds_alternative<std::string>(value)
                                      ? std::get<std::string>(value).size() + 2
                                      : std::to_string(std::get<int>(value)).size();
    return key.size() + 3 + valueSize;
}

std::map<std::string, std::size_t> SizesOf(const Values& values) {
    std::map<std::string, std::size_t> sizes;
    for (const auto& [key, value] : values)
        sizes.emplace(key, MemberSize(key, value));
    return sizes;
}

}  // namespace

const char* KeyValueStore::Name(LoadStatus status) {
    switch (status) {
        case LoadStatus::Loaded:
            return "Loaded";
        case LoadStatus::New:
            return "New";
        case LoadStatus::SetAside:
            return "SetAside";
        case LoadStatus::Unreadable:
            return "Unreadable";
    }
    return "?";
}

const char* KeyValueStore::Name(SaveStatus status) {
    switch (status) {
        case SaveStatus::Ok:
            return "Ok";
        case SaveStatus::ReadOnly:
            return "ReadOnly";
        case SaveStatus::Full:
            return "Full";
        case SaveStatus::TooLarge:
            return "TooLarge";
        case SaveStatus::Failed:
            return "Failed";
        case SaveStatus::Off:
            return "Off";
    }
    return "?";
}

KeyValueStore::KeyValueStore(std::string filePath) : mPath(std::move(filePath)), mWriter(mPath) {
    Load();
}

// A save that failed is tried once more: the disk may have room again by now.
KeyValueStore::~KeyValueStore() {
    mWriter.Flush();
    const SaveStatus status = saveStatus();
    if (status == SaveStatus::ReadOnly || status == SaveStatus::Full ||
        status == SaveStatus::Failed)
        Save();
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return mValues.count(key) > 0;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<int>(it->second))
        return defaultValue;
    return std::get<int>(it->second);
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<std::string>(it->second))
        return defaultValue;
    return std::get<std::string>(it->second);
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

// Setting a key to the value it already has is no change, and saves nothing, unless the last
// save failed: then it is tried again, since the folder may take it by now.
void KeyValueStore::Set(const std::string& key, Value value) {
    if (const auto found = mValues.find(key);
        found != mValues.end() && found->second == value && saveStatus() == SaveStatus::Ok)
        return;
    {
        std::lock_guard lock(mMutex);
        mValues.insert_or_assign(key, std::move(value));
    }
    Save();
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (!mValues.contains(key))
        return;
    {
        std::lock_guard lock(mMutex);
        mValues.erase(key);
    }
    Save();
}

void KeyValueStore::Flush() {
    mWriter.Flush();
}

KeyValueStore::SaveStatus KeyValueStore::saveStatus() const {
    if (mLoadStatus == LoadStatus::Unreadable)
        return SaveStatus::Off;
    if (mTooLarge)
        return SaveStatus::TooLarge;
    switch (mWriter.lastOutcome()) {
        case AtomicFile::Outcome::Written:
            return SaveStatus::Ok;
        case AtomicFile::Outcome::ReadOnly:
            return SaveStatus::ReadOnly;
        case AtomicFile::Outcome::Full:
            return SaveStatus::Full;
        case AtomicFile::Outcome::Failed:
            return SaveStatus::Failed;
    }
    return SaveStatus::Failed;
}

// Whatever is wrong with the file, the game starts: a damaged store is kept aside and the store
// starts empty; one that cannot be read is left for a later start that can.
void KeyValueStore::Load() {
    AtomicFile::RemoveLeftover(mPath);
    FoundFile file = ReadStoreFile(mPath);
    std::string problem = std::move(file.problem);
    switch (file.kind) {
        case FoundFile::Kind::Nothing:
            mLoadStatus = LoadStatus::New;
            return;
        case FoundFile::Kind::Unreadable:
            mLoadStatus = LoadStatus::Unreadable;
            Log::Error("KeyValueStore: " + mPath + " cannot be read (" + problem +
                       "); it is left as it is, the store starts empty and saves nothing until "
                       "the next start, so that the progress it holds is not overwritten");
            return;
        case FoundFile::Kind::Text:
            if (ReadValues(file.text, mValues, problem)) {
                mLoadStatus = LoadStatus::Loaded;
                mSavedSizes = SizesOf(mValues);
                return;
            }
            break;
        case FoundFile::Kind::TooLarge:
            break;
    }
    mValues.clear();
    mLoadStatus = KeepAside(mPath, problem) ? LoadStatus::SetAside : LoadStatus::Unreadable;
}

// A failed save leaves the previous file in place; the values stay in memory and go to disk with
// the next change. Saving over a file that could not be read would destroy it.
void KeyValueStore::Save() {
    if (mLoadStatus == LoadStatus::Unreadable)
        return;
    mWriter.Write([this] { return Content(); });
}

// Runs on the writer thread: the values are copied while the game's thread is kept from changing
// them, and made into text without holding it up.
std::optional<std::string> KeyValueStore::Content() {
    Values values;
    {
        std::lock_guard lock(mMutex);
        values = mValues;
    }
    std::string text = StoreText(values);
    if (text.size() > kMaxFileBytes) {
        ReportTooLarge(values, text.size());
        mTooLarge = true;
        return std::nullopt;
    }
    mTooLarge = false;
    mTooLargeKey.reset();
    mSavedSizes = SizesOf(values);
    return text;
}

// Names the value that grew most since the last content within the limit (the largest, when
// none grew), once while it stays the cause.
void KeyValueStore::ReportTooLarge(const Values& values, std::size_t bytes) {
    struct Growth {
        const std::string* key = nullptr;
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t grown() const { return to > from ? to - from : 0; }
        bool operator<(const Growth& other) const {
            return grown() != other.grown() ? grown() < other.grown() : to < other.to;
        }
    };
    Growth most;
    for (const auto& [key, value] : values) {
        const auto saved = mSavedSizes.find(key);
        const Growth growth{&key, saved == mSavedSizes.end() ? 0 : saved->second,
                            MemberSize(key, value)};
        if (!most.key || most < growth)
            most = growth;
    }
    const std::string key = most.key ? *most.key : std::string();
    if (mTooLargeKey == key)
        return;
    mTooLargeKey = key;
    Log::Error("KeyValueStore: not saving " + mPath + ": it would be " + std::to_string(bytes) +
               " bytes, more than the limit of " + std::to_string(kMaxFileBytes) + "; \"" + key +
               "\" grew to " + std::to_string(most.to) + " bytes (from " +
               std::to_string(most.from) +
               "); the file keeps its previous content and the game goes on with the values "
               "in memory");
}

}  // namespace vt
