#include "tools/ToolSettings.h"

#include <nlohmann/json.hpp>

#include "tools/ToolFiles.h"

namespace vt {

std::optional<ContentEnvelope::Key> ToolSettings::LoadContentKey(const std::filesystem::path& file,
                                                                 std::string& error) {
    std::optional<std::string> text = ToolFiles::ReadText(file, error);
    if (!text) {
        return std::nullopt;
    }
    const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    const auto member = settings.find("contentKey");
    if (member == settings.end() || !member->is_string()) {
        error = file.string() + " has no text member \"contentKey\"";
        return std::nullopt;
    }
    std::optional<ContentEnvelope::Key> key =
        ContentEnvelope::ParseKeyHex(member->get_ref<const std::string&>());
    if (!key) {
        error = file.string() + ": \"contentKey\" must be 64 hexadecimal digits";
    }
    return key;
}

}  // namespace vt
