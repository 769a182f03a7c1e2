#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// Switches for the in-game controls. Part of the configuration tree; each member is the JSON member
// of the same name, and the range beside it in Members bounds what the remote configuration may
// set.
class GeneralConfig {
public:
    bool UsePauseButton =
        true;  // the in-game pause button is shown, and leaving the application pauses the run
    bool UsePauseBackKey = true;         // the back key pauses and resumes the run
    bool UseAutoSearch = true;           // carried in the text only
    bool UseImportSongFreeTrial = true;  // carried in the text only

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("UsePauseButton", self.UsePauseButton, ConfigRange{false, true});
        visit("UsePauseBackKey", self.UsePauseBackKey, ConfigRange{false, true});
        visit("UseAutoSearch", self.UseAutoSearch, ConfigRange{false, true});
        visit("UseImportSongFreeTrial", self.UseImportSongFreeTrial, ConfigRange{false, true});
    }

    friend bool operator==(const GeneralConfig&, const GeneralConfig&) = default;
};

}  // namespace vt
