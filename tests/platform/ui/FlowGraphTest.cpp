/*
 * Checks how UI flow graphs are read from JSON and how a controller switches views by them. The
 * parse tests feed damaged text to FlowGraph::Parse and compare the log line and the number of
 * transitions left, since bad input is reported in the log and still yields a graph. The
 * controller tests register one object per view name and send events through the engine's
 * GameEventBus. The first frame divides their course: before it the controller is not initialised
 * and an event switches nothing; after it an event with a matching transition swaps the active
 * view.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/ui/FlowGraph.h"
#include "platform/ui/FlowGraphController.h"
#include "platform/ui/GameEventBus.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using test::EngineFixture;

struct BadGraphCase {
    std::string name;
    std::string text;
    // The message after the "UI flow graph ui/Broken.json: " prefix, which the test adds itself.
    std::string logLine;
    // Stays 0 when the fault empties the whole graph; a fault inside one entry costs that entry
    // alone, so its sound neighbours still count.
    size_t transitionsKept;
};

class FlowGraphParseTest : public ::testing::TestWithParam<BadGraphCase> {};

TEST_P(FlowGraphParseTest, NamesTheFileAndTheMember) {
    const BadGraphCase& c = GetParam();
    // The capture has to exist before Parse runs, because the messages are logged during the call.
    LogCapture log;
    const FlowGraph graph = FlowGraph::Parse(c.text, "ui/Broken.json");
    EXPECT_TRUE(log.Contains("UI flow graph ui/Broken.json: " + c.logLine));
    EXPECT_EQ(graph.transitions().size(), c.transitionsKept);
}

// Faults come in two grades. A bad top level, 'start' or 'transitions' empties the graph, while a
// bad entry is dropped and named by its zero-based index: in "EntryWithoutTarget" the first entry
// is whole and the second lacks "to", so the log names 'transitions[1].to' and one transition is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Damaged, FlowGraphParseTest,
    ::testing::Values(
        BadGraphCase{"NotAnObject", "[1, 2]", "the top level is not an object; the graph is empty",
                     0},
        BadGraphCase{"NoStart", R"({"transitions": []})",
                     "member 'start' is missing or not a non-empty text; the graph is empty", 0},
        BadGraphCase{"StartNotText", R"({"start": 3, "transitions": []})",
                     "member 'start' is missing or not a non-empty text; the graph is empty", 0},
        BadGraphCase{"NoTransitions", R"({"start": "A"})",
                     "member 'transitions' is missing or not a list; the graph is empty", 0},
        BadGraphCase{
            "EntryNotObject",
            R"({"start": "A", "transitions": ["A", {"from": "A", "event": "e", "to": "B"}]})",
            "member 'transitions[0]' is not an object; the transition is left out", 1},
        BadGraphCase{"EntryWithoutTarget",
                     R"({"start": "A", "transitions": [{"from": "A", "event": "e", "to": "B"},
                                                       {"from": "B", "event": "e"}]})",
                     "member 'transitions[1].to' is missing or not a non-empty text; the "
                     "transition is left out",
                     1},
        BadGraphCase{"EventNotText",
                     R"({"start": "A", "transitions": [{"from": "A", "event": 7, "to": "B"}]})",
                     "member 'transitions[0].event' is missing or not a non-empty text; the "
                     "transition is left out",
                     0},
        BadGraphCase{"RepeatedPair",
                     R"({"start": "A", "transitions": [{"from": "A", "event": "e", "to": "B"},
                                                       {"from": "A", "event": "e", "to": "C"}]})",
                     "member 'transitions[1]' repeats the view 'A' on 'e'; the first transition "
                     "is kept",
                     1}),
    [](const auto& info) { return info.param.name; });

TEST(FlowGraphParse, InvalidJsonIsReportedWithTheParsersReason) {
    LogCapture log;
    const FlowGraph graph = FlowGraph::Parse("{ \"start\": ", "ui/Broken.json");
    ASSERT_EQ(log.Texts().size(), 1u);
    // rfind with position 0 can match at the very start only, so this is a prefix test; the
    // parser's own wording after the bracket is left open.
    EXPECT_EQ(log.Texts()[0].rfind("UI flow graph ui/Broken.json: not valid JSON (", 0), 0u);
    EXPECT_TRUE(graph.empty());
}

TEST(FlowGraphParse, RepeatedPairKeepsTheFirstTarget) {
    LogCapture log;
    const FlowGraph graph = FlowGraph::Parse(
        R"({"start": "A", "transitions": [{"from": "A", "event": "e", "to": "B"},
                                          {"from": "A", "event": "e", "to": "C"}]})",
        "x");
    // Next returns a pointer that is null when no transition matches, so the ASSERT must stop the
    // test before the dereference below.
    ASSERT_NE(graph.Next("A", "e"), nullptr);
    EXPECT_EQ(*graph.Next("A", "e"), "B");
}

TEST(FlowGraphParse, MissingFileGivesAnEmptyGraph) {
    LogCapture log;
    const FlowGraph graph = FlowGraph::Load("/nonexistent/ui/Main.json");
    EXPECT_TRUE(graph.empty());
    EXPECT_TRUE(log.Contains(
        "UI flow graph /nonexistent/ui/Main.json: the file cannot be opened; the graph is empty"));
}

// Lookup compares view and event names character by character: a different case or a trailing
// space finds nothing.
TEST(FlowGraphParse, NamesAreExact) {
    FlowGraph graph("Menu");
    graph.AddTransition("Menu", "select_song", "Loading");
    EXPECT_NE(graph.Next("Menu", "select_song"), nullptr);
    EXPECT_EQ(graph.Next("Menu", "Select_Song"), nullptr);
    EXPECT_EQ(graph.Next("Menu", "select_song "), nullptr);
    EXPECT_EQ(graph.Next("menu", "select_song"), nullptr);
}

// The example graph file with its six views, each an object registered under its name.
class FlowGraphControllerTest : public EngineFixture {
protected:
    // Runs no frame, so each test begins with a controller that has not started and can still
    // replace the graph or send an early event.
    FlowGraphControllerTest() {
        controller = &Create("Flow").AddComponent<FlowGraphController>();
        controller->LoadGraph("ui/ExampleFlow.json");
        for (const char* name : {"Start", "MainMenu", "Loading", "Ingame", "Result"}) {
            GameObject& view = Create(name);
            views.push_back(&view);
            controller->RegisterView(name, view);
        }
    }

    void Send(const std::string& event) { engine->Service<GameEventBus>().Send(event); }

    // Lists every active view in registration order, not just the current one, so a view that was
    // left on after a switch shows up as an extra entry.
    std::vector<std::string> ActiveViews() const {
        std::vector<std::string> active;
        for (GameObject* view : views) {
            if (view->activeSelf())
                active.push_back(view->name());
        }
        return active;
    }

    // Neither member owns what it points to; the objects are made through Create and are not
    // deleted here.
    FlowGraphController* controller = nullptr;
    std::vector<GameObject*> views;
};

TEST_F(FlowGraphControllerTest, ReportsInitialisedOnceStartedWithOnlyTheStartView) {
    EXPECT_FALSE(controller->IsInitialized());
    Frames(1);
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_EQ(ActiveViews(), (std::vector<std::string>{"Start"}));
}

TEST_F(FlowGraphControllerTest, EventsDriveTheViewsAsTheFileSays) {
    Frames(1);
    struct Step {
        const char* event;
        const char* view;
    };
    // The steps share one controller, so each starts from the view the previous one left and their
    // order matters. The first "home_finish" leads from Result to MainMenu; the second finds no
    // transition from MainMenu and changes nothing.
    const Step steps[] = {
        {"init_completed", "MainMenu"},
        {"select_song", "Loading"},
        {"loading_completed", "Ingame"},
        {"revival", "Ingame"},  // no transition from the run on this event
        {"result", "Result"},
        {"home_finish", "MainMenu"},
        {"home_finish", "MainMenu"},  // not from the menu
        {"select_song", "Loading"},
    };
    for (const Step& step : steps) {
        Send(step.event);
        EXPECT_EQ(controller->currentView(), step.view) << step.event;
        EXPECT_EQ(ActiveViews(), (std::vector<std::string>{step.view})) << step.event;
    }
}

// An event sent before the first frame is dropped, not kept for later: otherwise the controller
// would show MainMenu after Frames(1) instead of Start.
TEST_F(FlowGraphControllerTest, EventsBeforeTheStartSwitchNothing) {
    Send("init_completed");
    Frames(1);
    EXPECT_EQ(ActiveViews(), (std::vector<std::string>{"Start"}));
}

TEST_F(FlowGraphControllerTest, GraphHearsEventsWhileItsComponentIsDisabled) {
    Frames(1);
    // Disabling the component must not end its hold on the bus, or the view would fall behind the
    // events sent meanwhile.
    controller->SetEnabled(false);
    Send("init_completed");
    EXPECT_EQ(controller->currentView(), "MainMenu");
}

TEST_F(FlowGraphControllerTest, TransitionToAnUnregisteredViewStaysAndWarns) {
    FlowGraph graph("Start");
    graph.AddTransition("Start", "init_completed", "Nowhere");
    // Replaces the graph loaded by the fixture before the first frame, so the controller starts on
    // this one.
    controller->SetGraph(graph);
    Frames(1);
    // Created after the start, so the capture holds just what the event causes.
    LogCapture log;
    Send("init_completed");
    EXPECT_TRUE(log.Contains("UI flow graph: no view is registered as 'Nowhere'"));
    EXPECT_EQ(ActiveViews(), (std::vector<std::string>{"Start"}));
}

// Separate from FlowGraphControllerTest, whose constructor already loads a graph and registers
// views.
class FlowGraphFileTest : public EngineFixture {};

TEST_F(FlowGraphFileTest, DamagedGraphFileStillReportsReadyWithNoViewShown) {
    LogCapture log;
    auto& controller = Create("Flow").AddComponent<FlowGraphController>();
    controller.LoadGraph("ui/DoesNotExist.json");
    GameObject& view = Create("Start");
    controller.RegisterView("Start", view);
    Frames(1);
    // Being initialised does not depend on a usable graph, so code that waits for this flag is not
    // held up by a missing file.
    EXPECT_TRUE(controller.IsInitialized());
    EXPECT_FALSE(view.activeSelf());
    // The missing file is reported once; neither the registration nor the first frame may add a
    // second error.
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
}

}  // namespace
}  // namespace vt
