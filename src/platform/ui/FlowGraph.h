#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

// Which view follows which on a named game event: the UI flow graph as data. A graph file in
// assets/ui/ is a JSON object:
//   { "start": "Start",
//     "transitions": [ { "from": "Start", "event": "init_completed", "to": "MainMenu" }, ... ] }
// "start" names the view shown first; each transition says that the event, raised while the
// "from" view is shown, shows the "to" view instead. Names are exact and case-sensitive. Other
// members are ignored, so a file may carry notes.
//
// Reading never throws. A file that cannot be read, is not JSON, or lacks a text "start" or a
// "transitions" list gives an empty graph; a transition with a member missing, or repeating an
// earlier (view, event) pair, is left out. Each problem is logged with the file and the member.
class FlowGraph {
public:
    struct Transition {
        std::string from;
        std::string event;
        std::string to;
    };

    FlowGraph() = default;
    explicit FlowGraph(std::string start) : mStart(std::move(start)) {}

    static FlowGraph Load(const std::string& path);
    // source names the text in log lines (the file it came from).
    static FlowGraph Parse(std::string_view text, const std::string& source);

    const std::string& start() const { return mStart; }
    void SetStart(std::string view) { mStart = std::move(view); }
    // False (and no change) when the view already has a transition on the event.
    bool AddTransition(std::string from, std::string event, std::string to);
    // The view that follows from on the event, or none.
    const std::string* Next(const std::string& from, const std::string& event) const;

    bool empty() const { return mStart.empty() && mTransitions.empty(); }
    std::vector<Transition> transitions() const;
    // Every view the graph names, the start view first, each once.
    std::vector<std::string> views() const;

private:
    std::string mStart;
    std::map<std::pair<std::string, std::string>, std::string> mTransitions;
};

}  // namespace vt
