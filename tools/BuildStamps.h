#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace vt {

// What each built file was made from, so the build makes a song's files again only when their
// source, the charting rule, the rendering or the key has changed. A stamp is a hash of
// everything that went into the file; the stamps of all songs live in one small JSON file
// beside the built songs.
class BuildStamps {
public:
    // Hex BLAKE2b of the parts, each length-prefixed so that no two lists of parts collide.
    static std::string Hash(std::initializer_list<std::span<const std::uint8_t>> parts);
    static std::span<const std::uint8_t> Bytes(const std::string& text);

    // A missing or unreadable stamp file is an empty one: everything is built.
    void Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file, std::string& error) const;

    bool Matches(const std::string& output, const std::string& stamp) const;
    void Set(const std::string& output, const std::string& stamp);
    void Forget(const std::string& output);

private:
    std::map<std::string, std::string> mStamps;
};

}  // namespace vt
