/*
 * Reads and writes whole files for the tools, with a message in error when it fails. Reading
 * refuses what is no regular file and what is too large; writing goes through a temporary file
 * that is renamed at the end. The text forms pass their bytes through the same two methods
 * unchanged.
 */
#include "tools/ToolFiles.h"

#include <fstream>
#include <system_error>

namespace vt {

namespace {

// What a path that is there but is no regular file is, for the refusal.
const char* KindOf(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory:
            return "a folder";
        case std::filesystem::file_type::fifo:
            return "a named pipe";
        case std::filesystem::file_type::socket:
            return "a socket";
        case std::filesystem::file_type::character:
            return "a character device";
        case std::filesystem::file_type::block:
            return "a block device";
        default:
            return "not a file";
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ToolFiles::Read(const std::filesystem::path& path,
                                                         std::string& error) {
    // Looked at before opening: opening a named pipe waits for a writer that never comes, and a
    // device can be read for ever.
    std::error_code code;
    // status follows links, so a link to a regular file is read. A missing path passes this test
    // and fails at the open below.
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = path.string() + " is " + KindOf(status.type()) + ", not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet has bytes to keep: 70000 bytes arrive as
    // 65536 and then 4464, and the next read gets none.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Tested before the bytes are added, so the vector never grows past the limit; a file of
        // exactly that size is still accepted.
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > MaxInputSize) {
            error = path.string() + " is larger than 64 MiB";
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    // The end of the file sets other flags than bad, which is left for real read errors.
    if (in.bad()) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ToolFiles::ReadText(const std::filesystem::path& path,
                                               std::string& error) {
    std::optional<std::vector<std::uint8_t>> bytes = Read(path, error);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

bool ToolFiles::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string& error) {
    std::error_code code;
    if (path.has_parent_path()) {
        // An error here is passed over, since the open below then fails and is reported.
        std::filesystem::create_directories(path.parent_path(), code);
    }
    std::filesystem::path temporary = path;
    // Added to the full name, so the .bin and .mp3 of one song have separate temporaries, and kept
    // in the same folder, so the rename stays on one file system.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // After a failed open this does nothing and the stream stays failed, so the one test after
        // the flush covers opening and writing. The block's end closes the file before the rename.
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + path.string();
            std::filesystem::remove(temporary, code);
            return false;
        }
    }
    // Takes the place of an existing file in one step, so a reader finds the old content or the
    // new, not a part.
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "cannot write " + path.string() + ": " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

bool ToolFiles::WriteText(const std::filesystem::path& path, const std::string& text,
                          std::string& error) {
    return Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                 error);
}

}  // namespace vt
