/*
 * Composes the message at once from the score, song and store link, then leaves a routine to hand
 * it to the share sheet.
 */
#include "flow/SocialShare.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/ShareSheet.h"

namespace vt {

void SocialShare::Share(std::int64_t score, const std::string& song, bool isNewBest) {
    StartRoutine(TakeSSAndShare(ShareText(score, song, isNewBest, AndroidStoreLink)));
}

std::string SocialShare::ShareText(std::int64_t score, const std::string& song, bool isNewBest,
                                   const std::string& storeLink) {
    if (isNewBest)
        return "New High Score " + std::to_string(score) + "!! Can you beat me? " + storeLink;
    const std::string on = song.empty() ? "" : " on " + song;
    return "I scored " + std::to_string(score) + on + "! Can you beat me? " + storeLink;
}

// Taken by value: the coroutine keeps its own text across the wait, after Share's temporary is
// gone.
Routine SocialShare::TakeSSAndShare(std::string text) {
    co_await EndOfFrame{};
    if (ShareSheet* sheet = engine().FindService<ShareSheet>()) {
        sheet->Share(kSubject, text);
    } else {
        Log::Warning("No share sheet on this device");
    }
}

}  // namespace vt
