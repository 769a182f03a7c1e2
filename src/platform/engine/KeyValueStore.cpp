#include "platform/engine/KeyValueStore.h"

// Placeholder until the atomic store lands: values live in memory only.
namespace vt {

KeyValueStore::KeyValueStore(std::string filePath) : mPath(std::move(filePath)) {}
bool KeyValueStore::HasKey(const std::string& key) const { return mValues.count(key) > 0; }
int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}
std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
    return std::get<std::string>(it->second);
}
void KeyValueStore::SetInt(const std::string& key, int value) { mValues[key] = value; }
void KeyValueStore::SetString(const std::string& key, const std::string& value) { mValues[key] = value; }
void KeyValueStore::DeleteKey(const std::string& key) { mValues.erase(key); }
void KeyValueStore::Load() {}
void KeyValueStore::Save() {}

}  // namespace vt
