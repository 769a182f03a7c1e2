#pragma once

namespace vt {

// Switches for the in-game controls. Part of the configuration tree; each member is the JSON member
// of the same name.
class GeneralConfig {
public:
    bool UsePauseButton =
        true;  // the in-game pause button is shown, and leaving the application pauses the run
    bool UsePauseBackKey = true;         // the back key pauses and resumes the run
    bool UseAutoSearch = true;           // carried in the text only
    bool UseImportSongFreeTrial = true;  // carried in the text only

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("UsePauseButton", self.UsePauseButton);
        visit("UsePauseBackKey", self.UsePauseBackKey);
        visit("UseAutoSearch", self.UseAutoSearch);
        visit("UseImportSongFreeTrial", self.UseImportSongFreeTrial);
    }

    friend bool operator==(const GeneralConfig&, const GeneralConfig&) = default;
};

}  // namespace vt
