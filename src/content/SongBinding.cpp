/*
 * Hashes a song's audio with libsodium, either in one call from memory or piece by piece from a
 * file. Both ways use no key and the same output size, so the same bytes give the same hash.
 */
#include "content/SongBinding.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace vt {
namespace {

// The library picks its fastest code at start; the hash is the same either way.
void Start() {
    // A function's static is initialised once, even when several threads arrive together.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
}

}  // namespace

SongBinding::Hash SongBinding::HashOf(std::span<const std::uint8_t> audio) {
    Start();
    Hash hash{};
    crypto_generichash(hash.data(), hash.size(), audio.data(), audio.size(), nullptr, 0);
    return hash;
}

std::optional<SongBinding::Hash> SongBinding::HashOfFile(const std::filesystem::path& file,
                                                         std::string& error) {
    Start();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, HashSize);
    std::vector<char> piece(1 << 16);
    // The last read usually comes up short and ends the loop, yet its bytes still count, so gcount
    // sets the length: a file of 100000 bytes is hashed as 65536 and then 34464.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    // Reaching the end sets the fail bit as well, so the bad bit alone tells a real read error.
    if (in.bad()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    Hash hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    return hash;
}

}  // namespace vt
