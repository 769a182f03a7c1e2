#pragma once

#include <string>
#include <string_view>

#include "foundations/ConfigAds.h"
#include "foundations/ConfigChallenge.h"
#include "foundations/ConfigDiamond.h"
#include "foundations/ConfigDifficult.h"
#include "foundations/ConfigGift.h"
#include "foundations/ConfigIAP.h"
#include "foundations/ConfigLife.h"
#include "foundations/ConfigLuckyEvent.h"
#include "foundations/ConfigObstacle.h"
#include "foundations/ConfigSuggestSong.h"
#include "foundations/GeneralConfig.h"

namespace vt {

// The tuning values that the remote configuration can replace at start-up ("GameConfig"). A new
// tree holds the built-in defaults, which are also the default text registered with the remote
// configuration service, so its JSON form is shared with that service: one object whose members
// are the records below, each an object of its own members.
class RemoteGameConfig {
public:
    ConfigAds Ads;
    ConfigDiamond Diamond;
    ConfigGift Gift;
    ConfigLife Life;
    ConfigSuggestSong SuggestSong;
    ConfigDifficult Difficult;
    ConfigIAP IAP;
    ConfigObstacle Obstacle;
    ConfigChallenge Challenge;
    ConfigLuckyEvent LuckyEvent;
    GeneralConfig General;

    // The tree read from its text: the defaults, with every member present in the text, of the
    // right type and inside its range (see the records' Members) assigned. Both the fetched text
    // and the one kept from an earlier start come through here. Each member that cannot be taken
    // keeps its default and is logged in one error line of its own that names it and the default
    // ("GameConfig: Life.Max 2147483647 is outside 1..10; using 3"); a text that is not JSON is
    // one error line and leaves every default. Nothing throws.
    static RemoteGameConfig FromJsonText(std::string_view text);
    // Every member of every record.
    std::string ToJsonText() const;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("Ads", self.Ads);
        visit("Diamond", self.Diamond);
        visit("Gift", self.Gift);
        visit("Life", self.Life);
        visit("SuggestSong", self.SuggestSong);
        visit("Difficult", self.Difficult);
        visit("IAP", self.IAP);
        visit("Obstacle", self.Obstacle);
        visit("Challenge", self.Challenge);
        visit("LuckyEvent", self.LuckyEvent);
        visit("General", self.General);
    }

    friend bool operator==(const RemoteGameConfig&, const RemoteGameConfig&) = default;
};

}  // namespace vt
