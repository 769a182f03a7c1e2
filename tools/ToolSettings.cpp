/*
 * Parses the settings file into a JSON tree, takes the keys out of it and keeps the tree beside
 * them. Load returns settings only once the content key, and the public key if present, have
 * parsed; otherwise error says why. TextWith writes from the kept tree, so members not used here
 * survive.
 */
#include "tools/ToolSettings.h"

#include "tools/ToolFiles.h"

namespace vt {

namespace {

constexpr const char* PublicKeyMember = "contentPublicKey";

}  // namespace

std::optional<ToolSettings> ToolSettings::Load(const std::filesystem::path& file,
                                               std::string& error) {
    std::optional<std::string> text = ToolFiles::ReadText(file, error);
    if (!text) {
        return std::nullopt;
    }
    ToolSettings settings;
    // The false turns parse exceptions off: malformed text yields a discarded value, caught by the
    // next check.
    settings.members = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (settings.members.is_discarded() || !settings.members.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    const auto member = settings.members.find("contentKey");
    if (member == settings.members.end() || !member->is_string()) {
        error = file.string() + " has no text member \"contentKey\"";
        return std::nullopt;
    }
    std::optional<ContentEnvelope::Key> key =
        ContentEnvelope::ParseKeyHex(member->get_ref<const std::string&>());
    if (!key) {
        error = file.string() + ": \"contentKey\" must be 64 hexadecimal digits";
        return std::nullopt;
    }
    settings.contentKey = *key;
    const auto publicKey = settings.members.find(PublicKeyMember);
    if (publicKey != settings.members.end()) {
        // A member that is present but not text, such as null or 5, fails the load like bad digits
        // do; only an absent one leaves publicKey empty.
        settings.publicKey =
            publicKey->is_string()
                ? ContentEnvelope::ParsePublicKeyHex(publicKey->get_ref<const std::string&>())
                : std::nullopt;
        if (!settings.publicKey) {
            error = file.string() + ": \"contentPublicKey\" must be 64 hexadecimal digits";
            return std::nullopt;
        }
    }
    return settings;
}

bool ToolSettings::Trusts(const ContentEnvelope::PublicKey& key, const std::filesystem::path& file,
                          std::string& error) const {
    // Without a public key in the settings there is nothing to contradict, so every key passes.
    if (!publicKey || *publicKey == key) {
        return true;
    }
    error = file.string() + " trusts the public key " + ContentEnvelope::Hex(*publicKey) +
            ", not the signing key's " + ContentEnvelope::Hex(key) +
            ": sign with the publisher's key (--signing-key FILE or VROMTUNE_SIGNING_KEY)";
    return false;
}

std::string ToolSettings::TextWith(const ContentEnvelope::PublicKey& key) const {
    // Changes a copy, so members stays as loaded. An existing public key is replaced in its place,
    // a new one goes last.
    nlohmann::ordered_json text = members;
    text[PublicKeyMember] = ContentEnvelope::Hex(key);
    return text.dump(2) + "\n";
}

}  // namespace vt
