/*
 * Keeps a list of scheduled notifications in step with a JSON file. The constructor loads the
 * list; after that Schedule, Cancel and TakeDue change it in memory and call Save, which hands the
 * whole list to the writer as one text. Channels and the list of cancelled ids live in memory
 * only. Ids come from a counter that is stored with the list.
 */
#include "platform/services/NotificationService.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// Whole seconds since the clock's epoch; Load builds the time point back from the same unit, so
// fractions of a second are lost over a restart.
long long ToSeconds(NotificationService::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

NotificationService::NotificationService(std::string filePath)
    : mPath(std::move(filePath)), mWriter(mPath) {
    Load();
}

// Registering a known id replaces the old channel, so ids stay unique; the replacement moves to
// the end of the list.
void NotificationService::RegisterChannel(const Channel& channel) {
    std::erase_if(mChannels, [&](const Channel& known) { return known.id == channel.id; });
    mChannels.push_back(channel);
}

int NotificationService::Schedule(const Notification& notification, const std::string& channelId) {
    // The counter moves on before Save, so the file already holds the next free id.
    const int id = mNextId++;
    mScheduled.push_back({id, channelId, notification});
    Save();
    return id;
}

void NotificationService::Cancel(int id) {
    // Noted even when no scheduled item has this id; the file is rewritten only if something was
    // removed.
    mCancelled.push_back(id);
    const auto before = mScheduled.size();
    std::erase_if(mScheduled, [id](const Scheduled& item) { return item.id == id; });
    if (mScheduled.size() != before)
        Save();
}

// An item without a fireTime is never due and stays until it is cancelled. A fireTime equal to now
// counts as due.
std::vector<NotificationService::Scheduled> NotificationService::TakeDue(Clock::time_point now) {
    std::vector<Scheduled> due;
    for (const Scheduled& item : mScheduled) {
        if (item.notification.fireTime && *item.notification.fireTime <= now)
            due.push_back(item);
    }
    if (due.empty())
        return due;
    // The same test with the same now as in the loop above, so exactly the copied items are
    // removed.
    std::erase_if(mScheduled, [now](const Scheduled& item) {
        return item.notification.fireTime && *item.notification.fireTime <= now;
    });
    Save();
    return due;
}

void NotificationService::Load() {
    AtomicFile::RemoveLeftover(mPath);
    std::ifstream file(mPath);
    if (!file)
        return;
    std::stringstream text;
    text << file.rdbuf();
    auto parsed = JsonText::Parse(text.str());
    if (!parsed.value || !parsed.value->is_object()) {
        Log::Error("Notification schedule " + mPath + " cannot be read; starting without one");
        return;
    }
    const nlohmann::json& root = *parsed.value;
    if (root.contains("nextId") && root["nextId"].is_number_integer()) {
        // Ids start at 1, whatever smaller number the file holds.
        mNextId = std::max(1, root["nextId"].get<int>());
    }
    if (!root.contains("scheduled") || !root["scheduled"].is_array())
        return;
    for (const nlohmann::json& item : root["scheduled"]) {
        // An entry without an integer id is dropped alone; the rest of the list still loads.
        if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer())
            continue;
        Scheduled entry{item["id"].get<int>(), item.value("channel", ""), {}};
        entry.notification.title = item.value("title", "");
        entry.notification.text = item.value("text", "");
        entry.notification.largeIcon = item.value("largeIcon", "");
        if (item.contains("fireTime") && item["fireTime"].is_number_integer()) {
            entry.notification.fireTime =
                Clock::time_point(std::chrono::seconds(item["fireTime"].get<long long>()));
        }
        mScheduled.push_back(entry);
        // Keeps the counter above every loaded id: with nextId 3 and an entry with id 7, the next
        // notification gets 8.
        mNextId = std::max(mNextId, entry.id + 1);
    }
}

// A save that fails keeps the previous schedule on the disk and says why in the log.
void NotificationService::Save() {
    nlohmann::json items = nlohmann::json::array();
    for (const Scheduled& item : mScheduled) {
        nlohmann::json entry = {{"id", item.id},
                                {"channel", item.channel},
                                {"title", item.notification.title},
                                {"text", item.notification.text},
                                {"largeIcon", item.notification.largeIcon}};
        // The key is left out when there is no time, which Load reads back as an unset fireTime.
        if (item.notification.fireTime)
            entry["fireTime"] = ToSeconds(*item.notification.fireTime);
        items.push_back(entry);
    }
    const nlohmann::json root = {{"nextId", mNextId}, {"scheduled", items}};
    mWriter.Write(JsonText::Dump(root, 2));
}

}  // namespace vt
