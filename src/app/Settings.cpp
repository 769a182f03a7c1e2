/*
 * Builds the program's settings from built-in values, a JSON file and single name=value texts.
 * Load starts from the defaults and lays the file's values over them, returning usable settings
 * even when the file is absent or malformed. Override changes one field of an existing object and
 * reports whether the text was accepted. Both put the download time-out through the same range
 * check, and problems are logged rather than thrown.
 */
#include "app/Settings.h"

#include <fstream>
#include <sstream>

#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// Accepts exactly these four spellings; for others, such as "TRUE" or "yes", it returns false and
// leaves out as it was.
bool ParseBool(const std::string& text, bool& out) {
    if (text == "1" || text == "true") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false") {
        out = false;
        return true;
    }
    return false;
}

// A day: longer is no limit at all, and would not fit libcurl's milliseconds on every system.
constexpr float kLongestTimeoutSeconds = 24 * 60 * 60;

// Written so that a value that is no number is refused too.
bool ValidTimeout(float seconds) {
    // Infinity fails the upper bound, and NaN fails both comparisons.
    return seconds > 0 && seconds <= kLongestTimeoutSeconds;
}

}  // namespace

Settings Settings::Load(const std::string& path) {
    Settings settings;
    std::ifstream file(path);
    if (!file) {
        Log::Error("Settings: cannot read " + path + "; using built-in values");
        return settings;
    }
    std::stringstream text;
    text << file.rdbuf();
    const auto parsed = JsonText::Parse(text.str());
    if (!parsed.value) {
        Log::Error("Settings: " + path + " is not JSON (" + parsed.error + ")");
        return settings;
    }
    JsonReader reader(*parsed.value, path);
    reader.Read("storeUrl", settings.storeUrl);
    reader.Read("privacyUrl", settings.privacyUrl);
    reader.Read("adAppKey", settings.adAppKey);
    reader.Read("connectivityUrl", settings.connectivityUrl);
    reader.Read("remoteConfigUrl", settings.remoteConfigUrl);
    reader.Read("contentKey", settings.contentKey);
    reader.Read("contentPublicKey", settings.contentPublicKey);
    reader.Read("soundFont", settings.soundFont);
    // Read into a local first, so that a value out of range never reaches the settings and the
    // built-in one stays in force.
    float downloadTimeout = settings.downloadTimeoutSeconds;
    if (reader.Read("downloadTimeoutSeconds", downloadTimeout)) {
        if (ValidTimeout(downloadTimeout)) {
            settings.downloadTimeoutSeconds = downloadTimeout;
        } else {
            Log::Error("Settings: " + path +
                       ": downloadTimeoutSeconds must be over 0 and at most a day; using " +
                       std::to_string(static_cast<int>(settings.downloadTimeoutSeconds)));
        }
    }
    reader.Read("adFill", settings.adFill);
    reader.Read("adFail", settings.adFail);
    reader.Read("adSeconds", settings.adSeconds);
    // Reading problems are reported together at the end, and the settings are still returned with
    // what could be read.
    if (!reader.ok())
        Log::Error("Settings: " + reader.Summary());
    return settings;
}

bool Settings::Override(const std::string& assignment) {
    // Splits at the first equals sign, so the value may contain more of them: "storeUrl=a?b=c"
    // sets storeUrl to "a?b=c".
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) {
        Log::Error("Settings: expected name=value, got " + assignment);
        return false;
    }
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    // The pointers lead into this very object, so writing through one sets the field itself. Text
    // fields take the value unchecked, an empty one included.
    std::map<std::string, std::string*> texts = {{"storeUrl", &storeUrl},
                                                 {"privacyUrl", &privacyUrl},
                                                 {"adAppKey", &adAppKey},
                                                 {"connectivityUrl", &connectivityUrl},
                                                 {"remoteConfigUrl", &remoteConfigUrl},
                                                 {"contentKey", &contentKey},
                                                 {"contentPublicKey", &contentPublicKey},
                                                 {"soundFont", &soundFont}};
    if (auto found = texts.find(name); found != texts.end()) {
        *found->second = value;
        return true;
    }
    // Stays false for a name that none of the branches below knows, so a misspelt setting is
    // logged and refused.
    bool ok = false;
    if (name == "adFill")
        ok = ParseBool(value, adFill);
    if (name == "adFail")
        ok = ParseBool(value, adFail);
    if (name == "downloadTimeoutSeconds") {
        try {
            size_t used = 0;
            const float seconds = std::stof(value, &used);
            // std::stof stops at the first character it cannot use, so the count of characters
            // read is compared with the length: "30s" reads 30 from two of three characters and is
            // refused. The field is written only after both checks pass.
            ok = used == value.size() && ValidTimeout(seconds);
            if (ok)
                downloadTimeoutSeconds = seconds;
        } catch (...) {
            // std::stof throws for text that does not start with a number and for one too large
            // for a float; both count as a refused value.
            ok = false;
        }
    }
    if (name == "adSeconds") {
        try {
            adSeconds = std::stof(value);
            ok = adSeconds >= 0;
        } catch (...) {
            ok = false;
        }
    }
    if (!ok)
        Log::Error("Settings: cannot set " + assignment);
    return ok;
}

}  // namespace vt
