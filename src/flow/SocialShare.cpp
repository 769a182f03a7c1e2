#include "flow/SocialShare.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/ShareSheet.h"

namespace vt {

void SocialShare::Share(int score) {
    StartRoutine(TakeSSAndShare(score));
}

std::string SocialShare::ShareText(int score, const std::string& storeLink) {
    return "New High Score " + std::to_string(score) + "!! Can you beat me? " + storeLink;
}

Routine SocialShare::TakeSSAndShare(int score) {
    co_await EndOfFrame{};
    if (ShareSheet* sheet = engine().FindService<ShareSheet>()) {
        sheet->Share(kSubject, ShareText(score, AndroidStoreLink));
    } else {
        Log::Warning("No share sheet on this device");
    }
}

}  // namespace vt
