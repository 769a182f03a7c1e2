#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AsyncFileWriter.h"

namespace vt {

// Local notifications: a channel, notifications scheduled on it for a time, cancellation by id.
// The desktop keeps the schedule in a file in the data folder and shows a reminder that has come
// due at the next start (DueAtStart). The file is saved on a writer thread, atomically, and the
// service's end waits for the last save.
class NotificationService {
public:
    using Clock = std::chrono::system_clock;

    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        int importance = 3;
        bool canShowBadge = false;
        bool enableLights = false;
        bool enableVibration = false;
        bool canBypassDnd = false;
        int lockScreenVisibility = 0;
        std::vector<long> vibrationPattern;
    };
    struct Notification {
        std::string title;
        std::string text;
        std::string smallIcon;
        std::string largeIcon;
        std::optional<Clock::time_point> fireTime;
    };
    struct Scheduled {
        int id;
        std::string channel;
        Notification notification;
    };

    explicit NotificationService(std::string filePath);

    void RegisterChannel(const Channel& channel);
    // Returns the new notification's id.
    int Schedule(const Notification& notification, const std::string& channelId);
    void Cancel(int id);

    const std::vector<Channel>& channels() const { return mChannels; }
    const std::vector<Scheduled>& scheduled() const { return mScheduled; }
    const std::vector<int>& cancelled() const { return mCancelled; }
    // Reminders whose time has come, taken off the schedule: the desktop shows them at start.
    std::vector<Scheduled> TakeDue(Clock::time_point now);
    // Takes the due reminders at start and keeps them for the game to show.
    void TakeDueAtStart(Clock::time_point now) { mDueAtStart = TakeDue(now); }
    const std::vector<Scheduled>& dueAtStart() const { return mDueAtStart; }

private:
    void Load();
    void Save();

    std::string mPath;
    std::vector<Channel> mChannels;
    std::vector<Scheduled> mScheduled;
    std::vector<int> mCancelled;
    std::vector<Scheduled> mDueAtStart;
    int mNextId = 1;
    AsyncFileWriter mWriter;
};

}  // namespace vt
