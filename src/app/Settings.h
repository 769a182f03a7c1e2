#pragma once

#include <map>
#include <optional>
#include <string>

namespace vt {

// The build's settings: web addresses, the ad network's key, the content key, the publisher's
// public key that every song's signature must verify with, how long a song's file may take to
// download, and the stand-in ad network's behaviour. Read from assets/settings.json; any member
// can be overridden from the command line with --setting name=value.
struct Settings {
    std::string storeUrl;
    std::string privacyUrl;
    std::string adAppKey;
    std::string connectivityUrl;
    std::string remoteConfigUrl;
    std::string contentKey;        // 64 hexadecimal digits
    std::string contentPublicKey;  // 64 hexadecimal digits (Ed25519)
    // The General MIDI sound font (SF2) the player's own songs are rendered with.
    std::string soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    // The longest a download of a song's audio or content may take, however steadily it moves;
    // more than 0 and at most a day.
    float downloadTimeoutSeconds = 60;
    bool adFill = true;
    bool adFail = false;
    float adSeconds = 3;

    // Reads the file; a missing or damaged file, or a member of the wrong type, is logged and
    // leaves the defaults in place.
    static Settings Load(const std::string& path);
    // Applies "name=value"; false (and a log line) for an unknown name or a bad value.
    bool Override(const std::string& assignment);
};

}  // namespace vt
