/*
 * Keeps a signing key on disk as one line of hexadecimal seed and rebuilds the key pair from it.
 * Create draws a new seed and puts the file in place without ever replacing an existing one; Load
 * checks the file's permissions, parses the seed and derives the key again. LoadOrCreate joins the
 * two so that builds running at the same time end up with the same key. The buffers that hold the
 * seed or its text here are wiped once they have been used.
 */
#include "tools/SigningKeyFile.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/ToolFiles.h"

namespace vt {

namespace {

namespace fs = std::filesystem;

using Seed = std::array<std::uint8_t, crypto_sign_SEEDBYTES>;

// Takes the nine permission bits three at a time from the top, one octal digit each: owner read
// and write with read for the rest gives 6, 4, 4 and so "0644".
std::string ModeText(fs::perms perms) {
    const auto bits = static_cast<unsigned>(perms) & 0777u;
    std::string text = "0";
    for (int shift = 6; shift >= 0; shift -= 3) {
        text += static_cast<char>('0' + ((bits >> shift) & 7u));
    }
    return text;
}

// The derivation is deterministic: the same seed gives the same key pair each time, which is why
// the file needs to hold nothing but the seed. The signing key also contains the public half, so
// publicKey can be dropped.
std::optional<ContentEnvelope::SigningKey> FromSeed(const Seed& seed) {
    ContentEnvelope::PublicKey publicKey{};
    ContentEnvelope::SigningKey key{};
    if (crypto_sign_seed_keypair(publicKey.data(), key.data(), seed.data()) != 0) {
        return std::nullopt;
    }
    return key;
}

std::string Exists(const fs::path& file) {
    return file.string() +
           " exists already: a signing key is made once, and replacing it would orphan every "
           "song signed with it";
}

// write may take only part of the text, so the loop drops what was accepted and goes on with the
// rest. A result of 0 counts as failure, as retrying it could loop forever. The fsync gets the
// contents to disk before Create gives the file its final name.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;
}

}  // namespace

std::optional<ContentEnvelope::SigningKey> SigningKeyFile::Create(const fs::path& file,
                                                                  std::string& error) {
    std::error_code code;
    // symlink_status looks at the link itself, so a symbolic link that points nowhere also counts
    // as existing. This early look saves the work; the link call below is what settles a race.
    if (fs::exists(fs::symlink_status(file, code))) {
        error = Exists(file);
        return std::nullopt;
    }
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        error = "the cipher library could not start";
        return std::nullopt;
    }
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), code);
    }
    Seed seed{};
    randombytes_buf(seed.data(), seed.size());
    // Both uses of the seed, the text and the key pair, come before it is wiped.
    std::string text = ContentEnvelope::Hex(seed) + "\n";
    std::optional<ContentEnvelope::SigningKey> key = FromSeed(seed);
    sodium_memzero(seed.data(), seed.size());
    // Written whole beside the target (mkstemp makes it 0600), then linked into place: the key
    // file appears complete or not at all, and a key another build made meanwhile is kept.
    std::string temporary = file.string() + ".XXXXXX";
    // mkstemp writes the chosen name over the six X's, so temporary holds the real path
    // afterwards. Building it from the target's own path keeps both in one directory, which
    // matters because a hard link cannot cross file systems.
    const int fd = ::mkstemp(temporary.data());
    const bool written = fd >= 0 && WriteAll(fd, text);
    sodium_memzero(text.data(), text.size());
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written || !key) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::unlink(temporary.c_str());
        }
        return std::nullopt;
    }
    // link fails with EEXIST when the target is there, where rename would silently replace it.
    const int linked = ::link(temporary.c_str(), file.c_str());
    // Saved at once, because the unlink that follows may change errno.
    const int why = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) {
        error = why == EEXIST ? Exists(file)
                              : "cannot write " + file.string() + ": " + std::strerror(why);
        return std::nullopt;
    }
    return key;
}

std::optional<ContentEnvelope::SigningKey> SigningKeyFile::Load(const fs::path& file,
                                                                std::string& error) {
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    // Any single bit for group or others is enough to refuse the file: mode 0640 fails on the
    // group's read bit, while 0600 and 0400 pass.
    constexpr fs::perms others = fs::perms::group_all | fs::perms::others_all;
    if (!code && fs::is_regular_file(status) &&
        (status.permissions() & others) != fs::perms::none) {
        error = file.string() + " may be read or written by others (mode " +
                ModeText(status.permissions()) + "): chmod 600 it";
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = ToolFiles::Read(file, error);
    if (!bytes) {
        return std::nullopt;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Removes the newline Create writes and what an editor may add at the end; spaces in front are
    // not removed.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    // text is a view into bytes, so parsing has to finish before the buffer is wiped. The wipe
    // comes before the result is tested, so a refused file's contents are cleared as well.
    std::optional<ContentEnvelope::Key> seed = ContentEnvelope::ParseKeyHex(text);
    sodium_memzero(bytes->data(), bytes->size());
    if (!seed) {
        error = file.string() + " is not a signing key (one line of 64 hexadecimal digits)";
        return std::nullopt;
    }
    std::optional<ContentEnvelope::SigningKey> key = FromSeed(*seed);
    sodium_memzero(seed->data(), seed->size());
    if (!key) {
        error = "cannot make the key pair of " + file.string();
    }
    return key;
}

std::optional<ContentEnvelope::SigningKey> SigningKeyFile::LoadOrCreate(const fs::path& file,
                                                                        std::string& error) {
    std::error_code code;
    if (!fs::exists(fs::symlink_status(file, code))) {
        std::optional<ContentEnvelope::SigningKey> key = Create(file, error);
        // A failed Create is final only if there is still no file. When one has appeared, control
        // falls through to Load, which sets aside the failure and reads the key that won.
        if (key || !fs::exists(fs::symlink_status(file, code))) {
            return key;
        }
        // Another build made it between the look and the write: that key is the one.
    }
    return Load(file, error);
}

}  // namespace vt
