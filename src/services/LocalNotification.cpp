/*
 * Builds a reminder and puts it in place of the pending one. Setup prepares the content and
 * restores the stored id; AddNotification then sets the time, cancels that id, schedules the
 * reminder and stores its new id for the next start.
 */
#include "services/LocalNotification.h"

#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again and the loop ends. The searched text must not be empty, since that
    // matches at every position.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

NotificationService& LocalNotification::service() const {
    return engine().Service<NotificationService>();
}

void LocalNotification::Setup(const std::string& songName) {
    Log::Info("NotificationsMgr Setup");
    // Done once per component, before anything is scheduled on the channel.
    if (!mIsRegistered) {
        NotificationService::Channel channel;
        channel.id = kChannelId;
        channel.name = "Default Channel";
        channel.description = "Generic notifications";
        channel.importance = 4;
        service().RegisterChannel(channel);
        mIsRegistered = true;
    }
    const int pick = random().Range(0, static_cast<int>(mNotificationInfo.size()));
    std::string message = mNotificationInfo[pick];
    if (message.find("[SONG]") != std::string::npos)
        message = ReplaceAll(message, "[SONG]", songName);
    mNotification = {};
    mNotification.title = "Music time!!!";
    mNotification.text = message;
    mNotification.largeIcon = "icon_notification";
    // Must come before AddNotification cancels: after a restart the member is back at -1, while
    // the earlier reminder may still be pending under the stored id.
    KeyValueStore& store = engine().prefs();
    if (store.HasKey(kKeyNotifyId))
        mNotifyID = store.GetInt(kKeyNotifyId);
}

void LocalNotification::AddNotification(const std::string& songName) {
    Setup(songName);
    Log::Info("NotificationsMgr AddNewNotification");
    mNotification.fireTime = NotificationService::Clock::now() + std::chrono::hours(24);
    service().Cancel(mNotifyID);
    mNotifyID = service().Schedule(mNotification, kChannelId);
    engine().prefs().SetInt(kKeyNotifyId, mNotifyID);
}

}  // namespace vt
