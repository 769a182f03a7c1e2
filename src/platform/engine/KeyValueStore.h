#pragma once

#include <map>
#include <string>
#include <variant>

namespace vt {

// The persistent store of integers and strings (the player's profile, counters, ids), one file
// in the persistent-data folder. Every change is written at once, atomically: the new content
// goes to a temporary file that is flushed to disk and renamed over the old one, so a crash or
// power cut leaves either the old or the new store, never half of one. A store file that cannot
// be read is kept aside under another name and the store starts empty.
class KeyValueStore {
public:
    explicit KeyValueStore(std::string filePath);

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    const std::string& path() const { return mPath; }
    // False when the last write failed; the file then still holds the content before it.
    bool lastSaveSucceeded() const { return mLastSaveOk; }

private:
    using Value = std::variant<int, std::string>;

    void Load();
    void Save();

    std::string mPath;
    std::map<std::string, Value> mValues;
    bool mLastSaveOk = true;
};

}  // namespace vt
