#pragma once

#include <cstdint>

#include <string>

#include "foundations/Singleton.h"
#include "platform/engine/Routine.h"

namespace vt {

// Shares the result's score through the device's share sheet, with a link to the game's store
// page: a new best score is told as a new high score, any other as the score on its song. The
// share happens at the end of the frame in which it was asked for.
class SocialShare : public Singleton<SocialShare> {
public:
    void Share(std::int64_t score, const std::string& song, bool isNewBest);
    Routine TakeSSAndShare(std::string text);
    static std::string ShareText(std::int64_t score, const std::string& song, bool isNewBest,
                                 const std::string& storeLink);

    static constexpr const char* kSubject = "Vromtune";
    // The store page address (a setting).
    std::string AndroidStoreLink;
};

}  // namespace vt
