/*
 * Checks how the reminder component schedules its notification, which channel and texts it uses,
 * and how a later start replaces the reminder of an earlier one. SetUp hands the engine a
 * notification service before it adds the component, and the tests then read the service's lists
 * of cancelled and scheduled entries. The id stored in the engine's prefs under NotifyID links one
 * start to the next, so a second component in the same engine can stand for the next start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "services/LocalNotification.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

class LocalNotificationTest : public test::EngineFixture {
protected:
    void SetUp() override {
        auto service = std::make_shared<NotificationService>(dataDir.File("notifications.json"));
        // The plain pointer is for reading only; once SetUp returns, the share handed to the
        // engine keeps the service alive.
        notifications = service.get();
        engine->SetService<NotificationService>(service);
        reminder = &Create("Menu").AddComponent<LocalNotification>();
    }
    NotificationService* notifications = nullptr;
    LocalNotification* reminder = nullptr;
};

TEST_F(LocalNotificationTest, FirstStartCancelsMinusOneAndStoresTheNewId) {
    LogCapture log;
    reminder->AddNotification("Neon Drive");
    // No id is stored before the first start, so the one to cancel reads as -1.
    EXPECT_EQ(notifications->cancelled(), std::vector<int>{-1});
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    const auto& scheduled = notifications->scheduled()[0];
    EXPECT_EQ(scheduled.channel, "trelmix");
    EXPECT_EQ(engine->prefs().GetInt("NotifyID"), scheduled.id);
    EXPECT_EQ(scheduled.notification.title, "Music time!!!");
    EXPECT_EQ(scheduled.notification.largeIcon, "icon_notification");
    EXPECT_TRUE(scheduled.notification.smallIcon.empty());
    // fireTime is a point in time, so the distance is taken from now; a tolerance of 0.01 hours
    // leaves 36 seconds for the test to get here.
    const auto fireIn = *scheduled.notification.fireTime - NotificationService::Clock::now();
    const double hours = std::chrono::duration<double, std::ratio<3600>>(fireIn).count();
    EXPECT_NEAR(hours, 24.0, 0.01);
    // The log is compared whole and in order, so one extra line fails as well.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"NotificationsMgr Setup",
                                                     "NotificationsMgr AddNewNotification"}));
    ASSERT_EQ(notifications->channels().size(), 1u);
    const auto& channel = notifications->channels()[0];
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, 4);
    EXPECT_FALSE(channel.canShowBadge || channel.enableLights || channel.enableVibration ||
                 channel.canBypassDnd);
}

TEST_F(LocalNotificationTest, EachStartReplacesTheReminderScheduledLastTime) {
    reminder->AddNotification("Neon Drive");
    // Read before the second start, which stores its own id under the same name.
    const int first = engine->prefs().GetInt("NotifyID");
    LocalNotification& nextStart = Create("Menu2").AddComponent<LocalNotification>();
    nextStart.AddNotification("Neon Drive");
    EXPECT_EQ(notifications->cancelled().back(), first);
    EXPECT_EQ(notifications->scheduled().size(), 1u);
    // Both starts set up the channel, yet it is listed once.
    EXPECT_EQ(notifications->channels().size(), 1u);
}

TEST_F(LocalNotificationTest, TheTextsNameTheSongOrStayAsWritten) {
    std::set<std::string> texts;
    // Setup may leave either text, so it is called forty times and the set folds the repeats; the
    // comparison then fails on a missing text as well as on a third one.
    for (int i = 0; i < 40; ++i) {
        reminder->Setup("Neon Drive");
        texts.insert(reminder->mNotification.text);
    }
    EXPECT_EQ(texts, (std::set<std::string>{
                         "[NEW] Neon Drive is in da house. Play that LIT song now!",
                         "Ting! You got FREE GIFT! Get it NOW or I'll take it"}));
}

}  // namespace
}  // namespace vt
