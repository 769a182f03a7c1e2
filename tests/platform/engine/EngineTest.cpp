/*
 * Drives an engine with no real window through counted frames and checks what reaches components,
 * routines, bodies, scenes, transforms and input, and in what order. Most tests attach a recorder
 * to an object; it writes each callback into a journal that several recorders share, so one list
 * shows the order across objects. A test sets the scene up, calls Frames to let time pass, then
 * compares the journal or the recorder's counters. Calls made between frames matter as much: some
 * effects must show at once, others only after the next frame. At the usual frame of 1/60 s the
 * physics takes two fixed steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Routine.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using test::EngineFixture;

// Writes every callback it receives, with its name, into a shared journal.
class Recorder : public Component {
public:
    // The journal is held by reference, so it must outlive the component; the label is the
    // component's own.
    Recorder(std::vector<std::string>& journal, std::string label)
        : mJournal(journal), mLabel(std::move(label)) {}

    int updates = 0;
    int fixedUpdates = 0;
    // One entry for each Update, in scaled time, so a frozen frame adds a zero rather than
    // nothing.
    std::vector<float> deltaTimes;
    std::vector<std::string> triggers;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        deltaTimes.push_back(time().deltaTime());
        Note("Update");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        Note("FixedUpdate");
    }
    void OnTriggerEnter(Collider& other) override {
        // The name is copied, so the entry stays readable after the other object is destroyed.
        triggers.push_back(other.gameObject().name());
        Note("Trigger");
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& what) { mJournal.push_back(mLabel + "." + what); }

    std::vector<std::string>& mJournal;
    std::string mLabel;
};

class EngineTest : public EngineFixture {
protected:
    // Shared by the recorders of a test, so that entries of different objects fall into one order.
    std::vector<std::string> journal;

    // Drops entries by substring. "FixedUpdate" leaves "A.Update" in place, but "Update" would
    // take "A.FixedUpdate" away too. Leaving the physics steps out makes a comparison independent
    // of how many fit into the frame.
    std::vector<std::string> Without(const std::string& callback) const {
        std::vector<std::string> kept;
        for (const auto& entry : journal) {
            if (entry.find(callback) == std::string::npos)
                kept.push_back(entry);
        }
        return kept;
    }
};

TEST_F(EngineTest, NewObjectWakesEnablesAndStartsBeforeItsFirstUpdate) {
    GameObject& object = Create("A");
    object.AddComponent<Recorder>(journal, "A");
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    Frames(1);
    const std::vector<std::string> expected{"A.Awake", "A.OnEnable", "A.Start", "A.Update"};
    EXPECT_EQ(Without("FixedUpdate"), expected);
    // Start comes before the first physics step too.
    ASSERT_GE(journal.size(), 4u);
    // The frame's two fixed steps are in the journal too, so Start at index 2, straight after the
    // two entries from AddComponent, proves that no FixedUpdate came before it.
    EXPECT_EQ(journal[2], "A.Start");
}

TEST_F(EngineTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject& object = Create("A");
    object.SetActive(false);
    // Adding to an inactive object holds Awake back as well, which on an active one would already
    // be in the journal here.
    Recorder& recorder = object.AddComponent<Recorder>(journal, "A");
    Frames(2);
    EXPECT_TRUE(journal.empty());
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(Without("FixedUpdate"),
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update"}));
    // Disabling calls OnDisable within the call: no frame runs before the journal is read.
    recorder.SetEnabled(false);
    EXPECT_EQ(journal.back(), "A.OnDisable");
}

TEST_F(EngineTest, ComponentsRunInCreationOrder) {
    Create("A").AddComponent<Recorder>(journal, "A");
    Create("B").AddComponent<Recorder>(journal, "B");
    Create("C").AddComponent<Recorder>(journal, "C");
    journal.clear();
    Frames(1);
    std::vector<std::string> updates;
    for (const auto& entry : journal) {
        // The dot matters: "A.FixedUpdate" also ends with "Update", but not with ".Update".
        if (entry.ends_with(".Update"))
            updates.push_back(entry);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"A.Update", "B.Update", "C.Update"}));
}

TEST_F(EngineTest, InstantiateWakesTheWholeTreeOnlyOnceItIsBuilt) {
    // The template wires a reference after adding the component; Awake must already see it.
    struct Wired : Component {
        GameObject* partner = nullptr;
        bool partnerSeenInAwake = false;
        void Awake() override { partnerSeenInAwake = partner != nullptr; }
    };
    Wired* wired = nullptr;
    Prefab prefab = [&](Engine& e, Transform* parent) -> GameObject& {
        GameObject& root = e.CreateGameObject("Root", parent);
        GameObject& child = e.CreateGameObject("Child", &root.transform());
        // On a live object AddComponent would call Awake right here, while partner is still null,
        // and the flag would stay false. Instantiate has to hold Awake back until this function
        // has returned.
        wired = &root.AddComponent<Wired>();
        wired->partner = &child;
        return root;
    };
    GameObject& made = engine->Instantiate(prefab);
    // Stops the test before the null pointer is used if the prefab was not run.
    ASSERT_NE(wired, nullptr);
    EXPECT_TRUE(wired->partnerSeenInAwake);
    EXPECT_EQ(made.transform().childCount(), 1);
}

TEST_F(EngineTest, TimeScaleZeroFreezesFrameTimePhysicsAndScaledWaits) {
    GameObject& object = Create("A");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "A");
    bool waited = false;
    // The flag is passed as a parameter, not captured: the lambda is a temporary that is gone
    // after this statement, while the routine resumes frames later. Captures would dangle then; a
    // reference parameter still leads to the test's own variable.
    recorder.StartRoutine([](bool& done) -> Routine {
        co_await WaitForSeconds{0.5f};
        done = true;
    }(waited));
    Frames(1);
    const int fixedBefore = recorder.fixedUpdates;
    engine->time().SetTimeScale(0);
    // A full second of real frames, twice the routine's wait, so a wait counted in unscaled time
    // would end here.
    Frames(60);
    EXPECT_EQ(recorder.fixedUpdates, fixedBefore);
    // Update still runs while time stands still; had it stopped, the last entry would be the 1/60
    // from the first frame.
    EXPECT_FLOAT_EQ(recorder.deltaTimes.back(), 0.0f);
    EXPECT_FALSE(waited);
    engine->time().SetTimeScale(1);
    // Half a second is 30 frames of 1/60 s; one more leaves room for rounding in the sum.
    Frames(31);
    EXPECT_TRUE(waited);
    EXPECT_NEAR(recorder.deltaTimes.back(), 1.0f / 60, 1e-6);
}

// One row: how long each frame lasts, how many are run, and the fixed steps that must have been
// taken by the end.
struct StepCase {
    double frameSeconds;
    int frames;
    int expectedSteps;
};

// Takes the parameter interface alone, because EngineFixture already brings the test base class
// and a second one would be ambiguous.
class PhysicsStepTest : public EngineFixture, public ::testing::WithParamInterface<StepCase> {
protected:
    std::vector<std::string> journal;
};

TEST_P(PhysicsStepTest, PaysOutFixedStepsFromTheScaledTime) {
    Recorder& recorder = Create("A").AddComponent<Recorder>(journal, "A");
    backend.SetFrameSeconds(GetParam().frameSeconds);
    Frames(GetParam().frames);
    EXPECT_EQ(recorder.fixedUpdates, GetParam().expectedSteps);
}

// A step is 1/120 s. Time that does not fill a step is carried over: three frames of 5 ms give one
// step, and the fourth makes 20 ms, enough for two with 3.3 ms left. The 600-frame row shows that
// rounding loses no step over ten seconds. The last row shows the limit on a long frame: one
// second would be 120 steps, but 40 are paid out, a third of a second.
INSTANTIATE_TEST_SUITE_P(FrameTimes, PhysicsStepTest,
                         ::testing::Values(StepCase{1.0 / 60, 1, 2}, StepCase{1.0 / 60, 600, 1200},
                                           StepCase{1.0 / 120, 7, 7}, StepCase{1.0 / 30, 3, 12},
                                           StepCase{0.005, 3, 1},  // 15 ms: one step, 6.7 ms left
                                           StepCase{0.005, 4, 2}, StepCase{1.0, 1, 40}));

TEST_F(EngineTest, TriggerEnterIsRaisedOnceWhenTwoBoxesBeginToOverlap) {
    GameObject& a = Create("A");
    Recorder& recorderA = a.AddComponent<Recorder>(journal, "A");
    a.AddComponent<BoxCollider>();
    GameObject& b = Create("B");
    Recorder& recorderB = b.AddComponent<Recorder>(journal, "B");
    b.AddComponent<BoxCollider>();
    b.transform().SetPosition({5, 0, 0});
    Frames(2);
    EXPECT_TRUE(recorderA.triggers.empty());
    b.transform().SetPosition({0.5f, 0, 0});
    // Several physics steps pass with the boxes still overlapping, so a trigger raised for each
    // step would show as extra entries.
    Frames(3);
    EXPECT_EQ(recorderA.triggers, std::vector<std::string>{"B"});
    EXPECT_EQ(recorderB.triggers, std::vector<std::string>{"A"});
    // Switching a collider off and on again while overlapping is a new contact.
    b.GetComponent<BoxCollider>()->SetEnabled(false);
    // This frame lets physics steps run with the collider off, so that the overlap ends before it
    // begins again.
    Frames(1);
    b.GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(recorderA.triggers.size(), 2u);
}

TEST_F(EngineTest, RigidBodiesFallUnderGravityWithoutCarryingTheirChildrenTwice) {
    GameObject& parent = Create("Parent");
    Rigidbody& parentBody = parent.AddComponent<Rigidbody>();
    GameObject& child = Create("Child", &parent.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    Rigidbody& childBody = child.AddComponent<Rigidbody>();
    // Both bodies get the same velocity. If the child were moved by its own body and carried along
    // by its parent too, it would end at x = 2 instead of 1, and its height above the parent would
    // change as they fall.
    parentBody.SetVelocity({1, 0, 0});
    childBody.SetVelocity({1, 0, 0});
    Frames(60);  // one second
    EXPECT_NEAR(parent.transform().position().x, 1.0f, 1e-3);
    EXPECT_NEAR(child.transform().position().x, 1.0f, 1e-3);
    EXPECT_LT(parent.transform().position().y, -4.5f);  // about g/2 after one second
    EXPECT_NEAR(child.transform().position().y - parent.transform().position().y, 1.0f, 1e-3);
}

TEST_F(EngineTest, EndOfFrameRoutineRunsAfterEveryUpdateOfThatFrame) {
    Recorder& first = Create("A").AddComponent<Recorder>(journal, "A");
    Create("B").AddComponent<Recorder>(journal, "B");
    Frames(1);
    journal.clear();
    // The journal comes in as a parameter for the same lifetime reason as above: the lambda is
    // gone when the routine resumes. The part before the first wait runs inside StartRoutine,
    // which is why "routine.begin" precedes the updates of the frame that follows.
    first.StartRoutine([](std::vector<std::string>& log) -> Routine {
        log.push_back("routine.begin");
        co_await EndOfFrame{};
        log.push_back("routine.endOfFrame");
    }(journal));
    Frames(1);
    const std::vector<std::string> updates = Without("FixedUpdate");
    EXPECT_EQ(updates, (std::vector<std::string>{"routine.begin", "A.Update", "B.Update",
                                                 "routine.endOfFrame"}));
}

TEST_F(EngineTest, RoutinesWaitForTheNextFrameAndForConditionsAndStopWithTheirOwner) {
    GameObject& owner = Create("Owner");
    Recorder& recorder = owner.AddComponent<Recorder>(journal, "Owner");
    int steps = 0;
    bool gate = false;
    recorder.StartRoutine([](int& count, bool& open) -> Routine {
        ++count;
        co_await NextFrame{};
        ++count;
        // The condition is asked again as frames pass; it refers to the test's gate, so setting
        // that variable is enough to let the routine on.
        co_await WaitUntil{[&open] { return open; }};
        ++count;
        co_await NextFrame{};
        ++count;
    }(steps, gate));
    EXPECT_EQ(steps, 1);  // ran at once up to its first wait
    Frames(1);
    EXPECT_EQ(steps, 2);
    Frames(3);
    EXPECT_EQ(steps, 2);
    gate = true;
    Frames(1);
    // The routine has passed the gate and is now suspended at its last NextFrame, with one
    // increment left.
    EXPECT_EQ(steps, 3);
    // Destroying the owner must drop the suspended routine: the last increment would make steps 4,
    // and the engine's count of routines would not return to zero.
    owner.Destroy();
    Frames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine->routines().count(), 0);
}

// Saves the progress it holds when the app goes to the background, as the game's screens do.
class SavesWhenAway : public Component {
public:
    std::string progress;

protected:
    void OnApplicationPause(bool paused) override {
        // Coming back to the foreground calls this too, with false, and saves nothing.
        if (paused)
            engine().prefs().SetString("profiles", progress);
    }
};

// The app may be ended once in the background without another word: every save asked for until
// then, those of the pause callbacks too, is on the disk when the pause has been handed round.
TEST_F(EngineTest, GoingToTheBackgroundWritesEverySaveStillPending) {
    const std::string earlier(3 << 20, 'e');  // large enough to take its time on the disk
    engine->prefs().SetString("earlier", earlier);
    SavesWhenAway& game = Create("Game").AddComponent<SavesWhenAway>();
    game.progress = std::string(512 << 10, 'p');
    Frames(1);
    // No frame runs after this call, so the writes must be finished by the time it returns.
    engine->SetApplicationPaused(true);
    // A second store opened on the same file sees what reached the disk, not what the engine's own
    // store holds in memory.
    const KeyValueStore onDisk(dataDir.File("prefs.json"));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(onDisk.GetString("earlier") == earlier);
    EXPECT_TRUE(onDisk.GetString("profiles") == game.progress);
}

TEST_F(EngineTest, ExceptionsFromComponentsAreLoggedAndTheLoopGoesOn) {
    struct Thrower : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    LogCapture log;
    Thrower& thrower = Create("Thrower").AddComponent<Thrower>();
    Recorder& after = Create("After").AddComponent<Recorder>(journal, "After");
    Frames(3);
    EXPECT_EQ(thrower.updates, 3);
    // The component after the throwing one gets its update in the same frame, so the exception is
    // caught for each component and not around the whole loop.
    EXPECT_EQ(after.updates, 3);
    EXPECT_EQ(log.Count(Log::Level::Error), 3);
    EXPECT_TRUE(log.Contains("Exception in Update of Thrower: boom"));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameWithTheChildren) {
    GameObject& parent = Create("Parent");
    parent.AddComponent<Recorder>(journal, "Parent");
    GameObject& child = Create("Child", &parent.transform());
    child.AddComponent<Recorder>(journal, "Child");
    // A weak handle: it tells whether the object still counts as alive without keeping it so.
    auto childAlive = child.lifetime();
    Frames(1);
    journal.clear();
    parent.Destroy();
    EXPECT_TRUE(childAlive.expired());  // gone for lookups at once
    Frames(1);
    // Disabling goes from the parent down, destroying from the child up, so a parent outlives its
    // children. The list is compared whole: no Update or FixedUpdate reaches the objects in the
    // frame after Destroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"Parent.OnDisable", "Child.OnDisable",
                                                 "Child.OnDestroy", "Parent.OnDestroy"}));
    EXPECT_EQ(engine->FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(EngineTest, HeldSceneLoadReportsNineTenthsUntilReleased) {
    bool built = false;
    engine->scenes().Register("Main", [&](Scene& scene) {
        built = true;
        scene.CreateGameObject("InMain");
    });
    Recorder& survivor = Create("Survivor").AddComponent<Recorder>(journal, "Survivor");
    engine->scenes().DontDestroyOnLoad(survivor.gameObject());
    Create("Doomed");
    auto load = engine->scenes().LoadSceneAsync("Main");
    // Set before any frame runs, so the load cannot activate its scene first.
    load->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        EXPECT_FLOAT_EQ(load->progress(), 0.9f);
        EXPECT_FALSE(load->isDone());
    }
    // The held load has already built its scene; what waits is the switch, so the old scene
    // remains active.
    EXPECT_TRUE(built);
    EXPECT_EQ(engine->scenes().activeScene()->name(), "Test");
    load->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine->scenes().activeScene()->name(), "Main");
    EXPECT_NE(engine->scenes().FindObjectOfType<Recorder>(), nullptr);  // the survivor
    bool doomedLeft = false;
    // Looks through every loaded scene, since the object could have been left in one that is no
    // longer active.
    for (Scene* scene : engine->scenes().loadedScenes()) {
        for (const auto& object : scene->objects())
            doomedLeft |= object->name() == "Doomed";
    }
    EXPECT_FALSE(doomedLeft);
}

TEST_F(EngineTest, EulerAnglesComeBackFromTheirRotation) {
    const Vector3 cases[] = {{0, 180, 0}, {10, 20, 30}, {0, 0, 350}, {45, 90, 0}, {300, 10, 5}};
    for (const Vector3& angles : cases) {
        Transform& t = Create("T").transform();
        t.SetEulerAngles(angles);
        // The angles need not come back as the same three numbers: {0, 180, 0} is the same turn as
        // {180, 0, 180}. So the rotations they stand for are compared instead.
        const Quaternion back = math::Euler(t.eulerAngles());
        // A quaternion and its negative are one rotation, hence the absolute value. A dot product
        // within 1e-4 of one allows a difference of about 1.6 degrees.
        EXPECT_NEAR(std::abs(glm::dot(back, t.rotation())), 1.0f, 1e-4)
            << angles.x << "," << angles.y << "," << angles.z;
    }
    Transform& yaw = Create("Yaw").transform();
    yaw.SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(yaw.forward().x, 1.0f, 1e-5);  // turning right about y faces +x
}

TEST_F(EngineTest, ChildrenFollowTheirParentsWorldPlace) {
    Transform& parent = Create("P").transform();
    Transform& child = Create("C", &parent).transform();
    child.SetLocalPosition({0, 0, 1});
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 90, 0});
    // The parent's quarter turn takes the child's offset (0, 0, 1) to (1, 0, 0); added to (1, 2,
    // 3) that gives (2, 2, 3).
    const Vector3 world = child.position();
    EXPECT_NEAR(world.x, 2, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    EXPECT_NEAR(world.z, 3, 1e-5);
    // Letting go of the parent keeps the world place: the local position becomes (2, 2, 3) instead
    // of staying (0, 0, 1).
    child.SetParent(nullptr);
    EXPECT_NEAR(child.position().x, 2, 1e-5);
}

// World values are kept once read; every kind of change above an object makes its children
// derive them again, read in any order.
TEST_F(EngineTest, KeptWorldValuesFollowEveryChangeAbove) {
    struct Change {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture; the second transform is
        // used by the row that changes the parent.
        void (*apply)(Transform& top, Transform& other);
    };
    const Change changes[] = {
        {"local position",
         [](Transform& t, Transform&) {
             t.SetLocalPosition({4, 0, 0});
         }},
        {"local rotation",
         [](Transform& t, Transform&) {
             t.SetLocalEulerAngles({0, 90, 0});
         }},
        {"local scale",
         [](Transform& t, Transform&) {
             t.SetLocalScale({2, 2, 2});
         }},
        {"world position",
         [](Transform& t, Transform&) {
             t.SetPosition({0, 5, 0});
         }},
        {"world rotation",
         [](Transform& t, Transform&) {
             t.SetEulerAngles({90, 0, 0});
         }},
        {"turn",
         [](Transform& t, Transform&) {
             t.Rotate({0, 0, 45});
         }},
        {"look",
         [](Transform& t, Transform&) {
             t.LookAt({3, 1, 0});
         }},
        {"new parent", [](Transform& t, Transform& o) { t.SetParent(&o, false); }},
    };
    for (const Change& change : changes) {
        Transform& other = Create("Other").transform();
        // Placed and turned away from the origin, so that taking it as parent, with local values
        // kept, moves the leaf.
        other.SetLocalPosition({0, 0, 7});
        other.SetLocalEulerAngles({0, 30, 0});
        Transform& top = Create("Top").transform();
        Transform& middle = Create("Middle", &top).transform();
        // Three levels, so a change at the top has to reach past the direct child.
        Transform& leaf = Create("Leaf", &middle).transform();
        middle.SetLocalPosition({0, 1, 0});
        // The leaf starts at (1, 1, 0) in the world. With offsets along both x and y, each of the
        // turns in the table moves it; an offset along y alone would stay put under a turn about
        // y.
        leaf.SetLocalPosition({1, 0, 0});
        // Read first, so that the values are kept.
        const Vector3 before = leaf.position();
        (void)leaf.rotation();
        (void)leaf.lossyScale();
        (void)leaf.localToWorldMatrix();
        change.apply(top, other);
        // What a transform without kept values would say: the parents' chain, step by step.
        const Vector3 expected = top.TransformPoint(middle.localPosition() +
                                                    middle.localRotation() * leaf.localPosition());
        // Guards the checks below: a change that left the leaf where it was could not tell a stale
        // value from a fresh one.
        EXPECT_NE(leaf.position(), before) << change.what;
        EXPECT_NEAR(glm::length(leaf.position() - expected), 0, 1e-5) << change.what;
        // The matrix is kept apart from the position in this check: sending the origin through it
        // must give the same place.
        const Vector3 fromMatrix = Vector3(leaf.localToWorldMatrix() * glm::vec4(0, 0, 0, 1));
        EXPECT_NEAR(glm::length(fromMatrix - expected), 0, 1e-5) << change.what;
        const Quaternion rotation = top.rotation() * middle.localRotation() * leaf.localRotation();
        EXPECT_NEAR(glm::length(leaf.rotation() * math::kForward - rotation * math::kForward), 0,
                    1e-5)
            << change.what;
        // Middle and leaf keep a local scale of one, so the scale of the top comes through
        // unchanged.
        EXPECT_NEAR(glm::length(leaf.lossyScale() - top.lossyScale()), 0, 1e-6) << change.what;
    }
}

TEST_F(EngineTest, TouchesGetPhasesAndMovementFromTheHeadlessScript) {
    backend.TouchDown({100, 200});
    Frames(1);
    ASSERT_EQ(engine->input().touchCount(), 1);
    // Began lasts for this one frame, and the touch also counts as mouse button 0.
    EXPECT_EQ(engine->input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(engine->input().GetMouseButtonDown(0));
    backend.TouchMove({160, 200});
    Frames(1);
    EXPECT_EQ(engine->input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(engine->input().GetTouch(0).deltaPosition.x, 60);
    // Nothing new is scripted, so the finger is still down but no longer moving.
    Frames(1);
    EXPECT_EQ(engine->input().GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(engine->input().GetMouseButton(0));
    backend.TouchUp();
    Frames(1);
    // A lifted touch is still listed for one frame as Ended, although the mouse button already
    // reads as up; the next frame drops it.
    EXPECT_EQ(engine->input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(engine->input().GetMouseButton(0));
    Frames(1);
    EXPECT_EQ(engine->input().touchCount(), 0);
    backend.PressBack();
    Frames(1);
    EXPECT_TRUE(engine->input().backKeyDown());
    Frames(1);
    EXPECT_FALSE(engine->input().backKeyDown());
}

}  // namespace
}  // namespace vt
