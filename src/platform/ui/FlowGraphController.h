#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/ui/FlowGraph.h"
#include "platform/ui/GameEventMessage.h"

namespace vt {

class GameObject;

// Shows one view at a time, switching on named game events as its flow graph says. Views are
// scene objects registered under their names; showing a view activates its object and hides the
// one shown before. When it starts, the controller hides every registered view but the graph's
// start view and reports itself initialised; from then on it hears every game event, whether or
// not the component is enabled (views are switched even while game code stops listening).
// Events raised before it starts switch nothing.
class FlowGraphController : public Component {
public:
    void SetGraph(FlowGraph graph) { mGraph = std::move(graph); }
    // Reads a graph file of the packaged assets, e.g. "ui/Main.json"; problems are logged and
    // leave an empty graph.
    void LoadGraph(const std::string& assetPath);
    const FlowGraph& graph() const { return mGraph; }

    void RegisterView(const std::string& name, GameObject& view);
    GameObject* FindView(const std::string& name) const;

    bool IsInitialized() const { return mInitialized; }
    const std::string& currentView() const { return mCurrent; }
    // Shows the named view now, as a transition would; an unknown name is logged and changes
    // nothing.
    void ShowView(const std::string& name);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct View {
        std::string name;
        GameObject* object;
        std::weak_ptr<void> life;
    };

    void OnGameEvent(const GameEventMessage& message);
    const View* Find(const std::string& name) const;

    FlowGraph mGraph;
    std::vector<View> mViews;
    std::string mCurrent;
    bool mInitialized = false;
    Subscription mEvents;
};

}  // namespace vt
