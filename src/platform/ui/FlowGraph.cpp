/*
 * Builds a table that leads from a view and an event to the next view, read from JSON text, and
 * answers lookups in it. Load reads a file and hands its text to Parse, which checks the top level
 * and passes each list entry to ReadTransition. A fault at the top level yields an empty graph,
 * while a bad or repeated entry costs only itself.
 */
#include "platform/ui/FlowGraph.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

using nlohmann::json;

void Problem(const std::string& source, const std::string& what) {
    Log::Error("UI flow graph " + source + ": " + what);
}

// The text of member key of entry, or empty when it is missing, not a text or empty.
std::string TextMember(const json& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        return {};
    return found->get<std::string>();
}

void ReadTransition(FlowGraph& graph, const json& entry, size_t index, const std::string& source) {
    const std::string where = "transitions[" + std::to_string(index) + "]";
    if (!entry.is_object()) {
        Problem(source, "member '" + where + "' is not an object; the transition is left out");
        return;
    }
    std::string parts[3];
    const char* const keys[3] = {"from", "event", "to"};
    // Stops at the first bad member, so an entry lacking both 'from' and 'to' logs one problem,
    // for 'from'.
    for (int i = 0; i < 3; ++i) {
        parts[i] = TextMember(entry, keys[i]);
        if (parts[i].empty()) {
            Problem(source, "member '" + where + "." + keys[i] +
                                "' is missing or not a non-empty text; the transition is left out");
            return;
        }
    }
    // The parts are copied in, not moved, because the message below still reads them.
    if (!graph.AddTransition(parts[0], parts[1], parts[2])) {
        Problem(source, "member '" + where + "' repeats the view '" + parts[0] + "' on '" +
                            parts[1] + "'; the first transition is kept");
    }
}

}  // namespace

FlowGraph FlowGraph::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Problem(path, "the file cannot be opened; the graph is empty");
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

FlowGraph FlowGraph::Parse(std::string_view text, const std::string& source) {
    const JsonText::Result parsed = JsonText::Parse(text);
    if (!parsed) {
        Problem(source, "not valid JSON (" + parsed.error + "); the graph is empty");
        return {};
    }
    const json& root = *parsed.value;
    if (!root.is_object()) {
        Problem(source, "the top level is not an object; the graph is empty");
        return {};
    }
    const std::string start = TextMember(root, "start");
    if (start.empty()) {
        Problem(source, "member 'start' is missing or not a non-empty text; the graph is empty");
        return {};
    }
    const auto transitions = root.find("transitions");
    // An empty list passes this check and gives a graph with a start view and no transitions.
    if (transitions == root.end() || !transitions->is_array()) {
        Problem(source, "member 'transitions' is missing or not a list; the graph is empty");
        return {};
    }
    FlowGraph graph(start);
    for (size_t i = 0; i < transitions->size(); ++i)
        ReadTransition(graph, (*transitions)[i], i, source);
    return graph;
}

// try_emplace leaves an existing key alone: after (A, go, B), adding (A, go, C) returns false and
// A on go still leads to B.
bool FlowGraph::AddTransition(std::string from, std::string event, std::string to) {
    return mTransitions.try_emplace({std::move(from), std::move(event)}, std::move(to)).second;
}

// The result points into the table, so it must not be used after the graph is gone; null means
// that the view has no transition on this event.
const std::string* FlowGraph::Next(const std::string& from, const std::string& event) const {
    const auto found = mTransitions.find({from, event});
    return found == mTransitions.end() ? nullptr : &found->second;
}

std::vector<FlowGraph::Transition> FlowGraph::transitions() const {
    std::vector<Transition> list;
    for (const auto& [key, to] : mTransitions)
        list.push_back({key.first, key.second, to});
    return list;
}

// The start view comes first, then names in the order the table first yields them. The linear
// search drops repeats without disturbing that order: start A with A to B and B to A gives A, B.
std::vector<std::string> FlowGraph::views() const {
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add(mStart);
    for (const auto& [key, to] : mTransitions) {
        add(key.first);
        add(to);
    }
    return names;
}

}  // namespace vt
