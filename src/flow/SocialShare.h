#pragma once

#include <string>

#include "foundations/Singleton.h"
#include "platform/engine/Routine.h"

namespace vt {

// Shares the result's score through the device's share sheet, with a link to the game's store
// page. The share happens at the end of the frame in which it was asked for.
class SocialShare : public Singleton<SocialShare> {
public:
    void Share(int score);
    Routine TakeSSAndShare(int score);
    static std::string ShareText(int score, const std::string& storeLink);

    static constexpr const char* kSubject = "Vromtune";
    // The store page address (a setting).
    std::string AndroidStoreLink;
};

}  // namespace vt
