#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/services/NotificationService.h"

namespace vt {

// Keeps one reminder scheduled: each start of the main menu cancels the pending one and schedules
// a new one for a day later, with one of two texts chosen at random (one names a song).
class LocalNotification : public Component {
public:
    void AddNotification(const std::string& songName);
    void Setup(const std::string& songName);

    static constexpr const char* kChannelId = "trelmix";
    static constexpr const char* kKeyNotifyId = "NotifyID";

    NotificationService::Notification mNotification;
    std::vector<std::string> mNotificationInfo{
        "[NEW] [SONG] is in da house. Play that LIT song now!",
        "Ting! You got FREE GIFT! Get it NOW or I'll take it"};
    bool mIsRegistered = false;
    int mNotifyID = -1;

private:
    NotificationService& service() const;
};

}  // namespace vt
