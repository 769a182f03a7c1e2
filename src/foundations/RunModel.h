#pragma once

#include <cstdint>

namespace vt {

// One run of a song as the player has played it so far: the score, the combo, the lives left,
// how far along the song the run is and the stars that earns, the note the run started from (a
// continued run starts from the note it reached), the diamonds won and the share of the song
// to record. The session owns it and alone changes it; the HUD, the revival offer and the result
// screen show it.
class RunModel {
public:
    static constexpr int kStars = 3;

    // The progress at which star number star (from 0) is earned, in single precision: 0.4,
    // 0.70000005, 1.0.
    static float StarThreshold(int star);

    // A fresh run: nothing scored, from the first note.
    void Reset();
    // Every load of the song, a continued run's too, gives the full lives again.
    void SetLives(int lives) { mLives = lives; }
    // A perfect pass adds the grown combo to the score; any other pass adds 1 and ends the combo.
    void Pass(bool perfect);
    // One life less; the lives left.
    int LoseLife() { return --mLives; }
    // How far along the song the run is, 0 to 1; every star whose threshold it reaches is earned,
    // and 0 takes them all back (the song starts again).
    void SetProgress(float progress);
    // The run ended with the last life or a give-up at this share of the song.
    void Lost(float percent) { mPercentCompleted = percent; }
    // The run reached the last note: the whole song, every star.
    void Won();
    // A continue after watching a video: the run goes on from note, the combo starts again, and
    // the stars are earned again up to the reached share.
    void Continue(int note, float reached);

    std::int64_t score() const { return mScore; }
    int combo() const { return mCombo; }
    int lives() const { return mLives; }
    int stars() const { return mStars; }
    float progress() const { return mProgress; }
    int noteStartIndex() const { return mNoteStartIndex; }
    int diamonds() const { return mDiamonds; }
    // The share of the song that the result records: where the run was lost, 1 for a win.
    float percentCompleted() const { return mPercentCompleted; }

private:
    std::int64_t mScore = 0;  // a dense hour of perfect passes passes an int
    int mCombo = 0;
    int mLives = 0;
    int mStars = 0;
    float mProgress = 0;
    int mNoteStartIndex = 0;
    int mDiamonds = 0;
    float mPercentCompleted = 0;
};

}  // namespace vt
