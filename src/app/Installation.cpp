#include "app/Installation.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/MainScene.h"
#include "platform/engine/JsonText.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The font the renderer draws every text with.
constexpr const char* kFont = "fonts/DejaVuSans.ttf";
constexpr const char* kSettings = "settings.json";
constexpr const char* kCatalogue = "Songs.json";

std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JSON object, with the member given when one is named (an array when list is set); the
// problem otherwise.
std::string JsonProblem(const fs::path& file, const char* member = nullptr, bool list = false) {
    const auto text = ReadText(file);
    if (!text)
        return file.string() + " is missing";
    const auto parsed = JsonText::Parse(*text);
    if (!parsed.value)
        return file.string() + " is damaged (" + parsed.error + ")";
    if (!parsed.value->is_object())
        return file.string() + " is damaged (not a JSON object)";
    if (member && !parsed.value->contains(member))
        return file.string() + " is damaged (no \"" + member + "\")";
    if (member && list && !(*parsed.value)[member].is_array())
        return file.string() + " is damaged (\"" + member + "\" is not a list)";
    return {};
}

// A TrueType or OpenType font starts with its version tag: only that is read, since the font is
// most of a megabyte and the renderer reads it anyway.
std::string FontProblem(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return file.string() + " is missing";
    std::string tag(4, '\0');
    in.read(tag.data(), static_cast<std::streamsize>(tag.size()));
    tag.resize(static_cast<size_t>(in.gcount()));
    if (tag != std::string("\0\1\0\0", 4) && tag != "true" && tag != "OTTO")
        return file.string() + " is damaged (not a font)";
    return {};
}

}  // namespace

std::vector<std::string> Installation::Problems(const std::string& assets) {
    std::error_code code;
    if (!fs::is_directory(assets, code))
        return {"the game's assets folder " + assets + " is missing"};
    const fs::path root(assets);
    std::vector<std::string> problems;
    for (std::string problem : {JsonProblem(root / kSettings), FontProblem(root / kFont),
                                JsonProblem(root / MainScene::kFlowGraph, "start"),
                                JsonProblem(root / kCatalogue, "List", true)}) {
        if (!problem.empty())
            problems.push_back(std::move(problem));
    }
    return problems;
}

}  // namespace vt
