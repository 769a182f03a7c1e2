/*
 * Keeps a table from output names to stamps and makes the hashes that serve as stamps. Load fills
 * the table from a JSON object, Matches compares a stamp with the one held, Set and Forget change
 * the table in memory, and nothing reaches the disk until Save.
 */
#include "tools/BuildStamps.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "tools/ToolFiles.h"

namespace vt {

std::string BuildStamps::Hash(std::initializer_list<std::span<const std::uint8_t>> parts) {
    // sodium_init gives 1 when the library is already initialised, so only a negative result is a
    // failure; the hash is then an empty text.
    if (sodium_init() < 0) {
        return {};
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    for (std::span<const std::uint8_t> part : parts) {
        std::uint8_t length[8];
        for (int i = 0; i < 8; ++i) {
            // The length goes in as eight bytes, lowest first, whatever the machine's byte order.
            // Without it "ab", "c" and "a", "bc" would both hash as "abc"; with it the first list
            // starts with length 2 and the second with 1.
            length[i] =
                static_cast<std::uint8_t>(static_cast<std::uint64_t>(part.size()) >> (8 * i));
        }
        crypto_generichash_update(&state, length, sizeof length);
        crypto_generichash_update(&state, part.data(), part.size());
    }
    std::uint8_t digest[crypto_generichash_BYTES];
    crypto_generichash_final(&state, digest, sizeof digest);
    char hex[crypto_generichash_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::span<const std::uint8_t> BuildStamps::Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void BuildStamps::Load(const std::filesystem::path& file) {
    mStamps.clear();
    std::string error;
    const std::optional<std::string> text = ToolFiles::ReadText(file, error);
    if (!text) {
        return;
    }
    // With exceptions off, malformed JSON gives a discarded value, which is no object, so the
    // table stays empty.
    const nlohmann::json stamps = nlohmann::json::parse(*text, nullptr, false);
    if (!stamps.is_object()) {
        return;
    }
    for (const auto& [output, stamp] : stamps.items()) {
        if (stamp.is_string()) {
            mStamps[output] = stamp.get<std::string>();
        }
    }
}

bool BuildStamps::Save(const std::filesystem::path& file, std::string& error) const {
    // The map is sorted by output name, so the same stamps give the same text whatever order they
    // were set in.
    return ToolFiles::WriteText(file, nlohmann::json(mStamps).dump(2) + "\n", error);
}

bool BuildStamps::Matches(const std::string& output, const std::string& stamp) const {
    const auto found = mStamps.find(output);
    return found != mStamps.end() && found->second == stamp;
}

void BuildStamps::Set(const std::string& output, const std::string& stamp) {
    mStamps[output] = stamp;
}

void BuildStamps::Forget(const std::string& output) {
    mStamps.erase(output);
}

}  // namespace vt
