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

// A JSON object, with the member given when one is named; the problem otherwise.
std::string JsonProblem(const fs::path& file, const char* member = nullptr) {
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
    return {};
}

// A TrueType or OpenType font starts with its version tag.
std::string FontProblem(const fs::path& file) {
    const auto bytes = ReadText(file);
    if (!bytes)
        return file.string() + " is missing";
    const std::string tag = bytes->substr(0, 4);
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
                                JsonProblem(root / kCatalogue, "List")}) {
        if (!problem.empty())
            problems.push_back(std::move(problem));
    }
    return problems;
}

}  // namespace vt
