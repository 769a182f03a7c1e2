#include "platform/engine/KeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::variant<int, std::string>>;

// A store larger than this is not ours: the profile, counters and ids are a few kilobytes.
constexpr std::uintmax_t kMaxFileBytes = JsonText::kMaxBytes;

std::string ErrnoText() {
    return std::strerror(errno);
}

// Closes a file descriptor when it goes out of scope, for the paths that give up early.
class FileHandle {
public:
    explicit FileHandle(int fd) : mFd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (mFd >= 0)
            ::close(mFd);
    }
    int get() const { return mFd; }
    // Closes now; false if the close reports an error (a delayed write error shows up here).
    bool Close() { return ::close(std::exchange(mFd, -1)) == 0; }

private:
    int mFd;
};

int OpenForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

bool SyncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Makes the rename itself durable. Folders on file systems that cannot sync them count as synced.
bool SyncFolder(const fs::path& folder) {
    FileHandle dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    return SyncFile(dir.get()) || errno == EINVAL || errno == ENOTSUP;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& problem) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        problem = error.message();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        problem = "the file is " + std::to_string(size) + " bytes long, more than " +
                  std::to_string(kMaxFileBytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || (size > 0 && !(text << in.rdbuf()))) {
        problem = "the file cannot be read";
        return std::nullopt;
    }
    return std::move(text).str();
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

// Keeps an unreadable store for a person to look at, under a name of its own.
void KeepAside(const std::string& path, const std::string& problem) {
    std::error_code error;
    std::string aside = path + ".corrupt-" + Timestamp();
    for (int n = 2; fs::exists(aside, error); ++n)
        aside = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(path, aside, error);
    if (error) {
        Log::Error("KeyValueStore: " + path + " cannot be read (" + problem +
                   ") and could not be moved aside (" + error.message() +
                   "); starting with an empty store");
        return;
    }
    Log::Error("KeyValueStore: " + path + " cannot be read (" + problem + "); kept as " + aside +
               ", starting with an empty store");
}

std::optional<std::string> StoreText(const std::string& path, const Values& values) {
    try {
        nlohmann::json document = nlohmann::json::object();
        for (const auto& entry : values)
            std::visit([&](const auto& v) { document[entry.first] = v; }, entry.second);
        return JsonText::Dump(document);
    } catch (const std::exception& error) {
        Log::Error("KeyValueStore: could not write " + path + ": " + error.what());
        return std::nullopt;
    }
}

// The new content goes to a temporary file beside the store, is flushed to the disk and then
// renamed over the store; the rename is atomic, so a crash at any moment leaves the old store or
// the new one. Only then is the folder flushed, so that the rename itself survives a power cut.
bool WriteStore(const std::string& path, const std::string& text) {
    const fs::path folder = fs::path(path).parent_path();
    const std::string temporary = path + ".tmp";
    int fd = OpenForWriting(temporary);
    if (fd < 0 && errno == ENOENT && !folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        fd = OpenForWriting(temporary);
    }
    FileHandle file(fd);
    if (file.get() < 0) {
        Log::Error("KeyValueStore: could not create " + temporary + ": " + ErrnoText() +
                   "; the store keeps its previous content");
        return false;
    }
    if (!WriteAll(file.get(), text) || !SyncFile(file.get()) || !file.Close()) {
        Log::Error("KeyValueStore: could not write " + temporary + ": " + ErrnoText() +
                   "; the store keeps its previous content");
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Error("KeyValueStore: could not replace " + path + ": " + ErrnoText() +
                   "; the store keeps its previous content");
        ::unlink(temporary.c_str());
        return false;
    }
    if (!SyncFolder(folder)) {
        Log::Error("KeyValueStore: could not flush the folder of " + path + ": " + ErrnoText() +
                   "; the last change may not survive a power cut");
        return false;
    }
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string filePath) : mPath(std::move(filePath)) {
    Load();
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

// Setting a key to the value it already has is no change, and writes nothing.
void KeyValueStore::SetInt(const std::string& key, int value) {
    auto [it, added] = mValues.try_emplace(key, value);
    if (!added && it->second == Value(value))
        return;
    it->second = value;
    Save();
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    auto [it, added] = mValues.try_emplace(key, value);
    if (!added && it->second == Value(value))
        return;
    it->second = value;
    Save();
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (mValues.erase(key) > 0)
        Save();
}

// Whatever is wrong with the file, the game starts: an unreadable store is kept aside and the
// store starts empty.
void KeyValueStore::Load() {
    std::error_code error;
    fs::remove(mPath + ".tmp", error);  // left by a write that a crash interrupted
    if (!fs::exists(mPath, error))
        return;
    std::string problem;
    if (auto text = ReadWholeFile(mPath, problem); text && ReadValues(*text, mValues, problem))
        return;
    mValues.clear();
    KeepAside(mPath, problem);
}

// A failed write leaves the previous file in place; the values stay in memory and go to disk with
// the next change.
void KeyValueStore::Save() {
    const std::optional<std::string> text = StoreText(mPath, mValues);
    mLastSaveOk = text && WriteStore(mPath, *text);
}

}  // namespace vt
