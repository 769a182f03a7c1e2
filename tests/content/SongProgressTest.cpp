/*
 * Checks the compact form in which a song's progress is kept. Of compares a song with its
 * delivered record and gives nothing when there is nothing to keep; Row turns progress into a JSON
 * array, FromRow reads it back or refuses it, and ApplyTo puts it on a delivered record again.
 * KeyOf turns an id of any length into a short key that fits such a row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/SongProgress.h"

namespace vt {
namespace {

TEST(SongProgressTest, ShortIdsAreTheirOwnKeysAndEveryOtherIsADigestAsShort) {
    EXPECT_EQ(SongProgress::KeyOf("s0"), "s0");
    EXPECT_EQ(SongProgress::KeyOf("maple-leaf12"), "maple-leaf12");
    // Each of the first three fails in its own way: 14 characters are too many, "#s0" starts with
    // the mark of a digest, and the byte E9 alone is not valid UTF-8. The last two are 259 bytes
    // long and differ only in the final byte, so the digest has to cover the whole id.
    const std::string others[] = {"maple-leaf-rag", "#s0", "own:Caf\xE9",
                                  "own:" + std::string(255, 'f'),
                                  "own:" + std::string(254, 'f') + "g"};
    for (const std::string& id : others) {
        const std::string key = SongProgress::KeyOf(id);
        EXPECT_EQ(key.size(), SongProgress::kKeyBytes) << id;
        EXPECT_EQ(key.front(), '#') << id;
        EXPECT_EQ(key.find_first_not_of(
                      "#ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos)
            << key;
        EXPECT_EQ(SongProgress::KeyOf(id), key) << id;  // the same at every start
    }
    EXPECT_NE(SongProgress::KeyOf(others[3]), SongProgress::KeyOf(others[4]));
}

TEST(SongProgressTest, ARowReadsBackAsItWasWrittenScoresPastAnIntIncluded) {
    // The flags are packed into one number: the first adds 1 and the third 4, which gives 5. Each
    // group of four then follows flat in the same array. The score 5 << 32 is 21474836480, too big
    // for 32 bits.
    const SongProgress progress{
        "#abcdefghijk", true, false, true, {{1, 3, 100, std::int64_t{5} << 32}, {3, 1, 42, 7}}};
    const nlohmann::json row = progress.Row();
    EXPECT_EQ(row.dump(), R"(["#abcdefghijk",5,1,3,100,21474836480,3,1,42,7])");
    EXPECT_EQ(SongProgress::FromRow(nlohmann::json::parse(row.dump())), progress);
}

TEST(SongProgressTest, WhatIsNotARowIsNone) {
    // One bad value refuses the whole row; no group is dropped or clamped. Flags must be whole and
    // from 0 to 7, a group needs all four numbers, and 1e30 is refused because it parses as a
    // floating-point number.
    const char* damaged[] = {
        R"({"Id":"s0"})",
        R"(["s0"])",
        R"(["",1])",
        R"([7,1])",
        R"(["s0",8])",
        R"(["s0",-1])",
        R"(["s0",1.5])",
        R"(["s0",1,1,3,100])",
        R"(["s0",1,5,3,100,1])",
        R"(["s0",1,1,4,100,1])",
        R"(["s0",1,1,3,101,1])",
        R"(["s0",1,1,3,100,-1])",
        R"(["s0",1,1,3,100,"1"])",
        R"(["s0",1,1,3,100,1e30])",
    };
    for (const char* text : damaged)
        EXPECT_FALSE(SongProgress::FromRow(nlohmann::json::parse(text))) << text;
    EXPECT_TRUE(SongProgress::FromRow(nlohmann::json::parse(R"(["s0",0])")));
}

// Only what a song holds beyond its record as delivered is kept: the catalogue has the rest.
struct OfCase {
    const char* what;
    bool deliveredLocked, deliveredNew, locked, isNew, completed;
    int star;
    bool known;  // the song's delivered record is at hand
    bool kept;
};

class SongProgressOfTest : public ::testing::TestWithParam<OfCase> {};

TEST_P(SongProgressOfTest, KeepsOnlyWhatWasEarned) {
    const OfCase& c = GetParam();
    SongInfo delivered;
    delivered.Id = "s0";
    delivered.Locked = c.deliveredLocked;
    // The two sides spell the mark in different case. A plain text comparison would take the
    // AsDelivered row for a change and keep it.
    delivered.Tag = c.deliveredNew ? "NEW" : "hidden";
    SongInfo song = delivered;
    song.Locked = c.locked;
    song.Tag = c.isNew ? "new" : "hidden";
    song.Completed = c.completed;
    song.ProgressFor(2).Star = c.star;
    // Without the delivered record, an unlocked song cannot be told from one delivered unlocked,
    // so the lock alone keeps nothing there, but completion still does.
    const std::optional<SongProgress> kept = SongProgress::Of(song, c.known ? &delivered : nullptr);
    ASSERT_EQ(kept.has_value(), c.kept);
    if (!kept)
        return;
    SongInfo back = delivered;
    kept->ApplyTo(back);
    EXPECT_EQ(back.Locked, song.Locked);
    EXPECT_EQ(back.IsNew(), song.IsNew());
    EXPECT_EQ(back.Completed, song.Completed);
    EXPECT_EQ(back.ProgressOn(2).Star, c.star);
    // Nothing here sets the song's own Star; it has to follow from the stars on difficulty 2.
    EXPECT_EQ(back.Star, c.star);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, SongProgressOfTest,
    ::testing::Values(
        OfCase{"AsDelivered", true, true, true, true, false, 0, true, false},
        OfCase{"Unlocked", true, false, false, false, false, 0, true, true},
        OfCase{"UnlockedAsDelivered", false, false, false, false, false, 0, true, false},
        OfCase{"Played", false, true, false, false, false, 0, true, true},
        OfCase{"Completed", false, false, false, false, true, 0, true, true},
        OfCase{"Stars", false, false, false, false, false, 2, true, true},
        OfCase{"UnknownAndUnlocked", true, false, false, false, false, 0, false, false},
        OfCase{"UnknownAndCompleted", true, false, false, false, true, 0, false, true}),
    [](const auto& info) { return info.param.what; });

}  // namespace
}  // namespace vt
