/*
 * Turns named game events into view switches. The bus hands each event to OnGameEvent, which looks
 * it up in the graph under mCurrent and passes a match to ShowView. The graph and the start view
 * have to be in place before Start runs, since Start reads both. Views are held as plain pointers
 * beside a weak lifetime, and Find is what keeps expired ones from being used.
 */
#include "platform/ui/FlowGraphController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/GameEventBus.h"

namespace vt {

void FlowGraphController::LoadGraph(const std::string& assetPath) {
    mGraph = FlowGraph::Load(engine().application().streamingAssetsPath() + "/" + assetPath);
}

void FlowGraphController::RegisterView(const std::string& name, GameObject& view) {
    // A name has at most one entry: registering it again replaces the old one and leaves the old
    // object's active state alone.
    std::erase_if(mViews, [&name](const View& known) { return known.name == name; });
    mViews.push_back({name, &view, view.lifetime()});
    if (mInitialized)
        view.SetActive(name == mCurrent);
}

const FlowGraphController::View* FlowGraphController::Find(const std::string& name) const {
    for (const View& view : mViews) {
        if (view.name == name && !view.life.expired())
            return &view;
    }
    return nullptr;
}

GameObject* FlowGraphController::FindView(const std::string& name) const {
    const View* view = Find(name);
    return view ? view->object : nullptr;
}

void FlowGraphController::Awake() {
    mEvents = engine().Service<GameEventBus>().AddFlowGraph(
        [this](const GameEventMessage& message) { OnGameEvent(message); });
}

void FlowGraphController::Start() {
    mCurrent = mGraph.start();
    if (!mCurrent.empty() && !Find(mCurrent))
        Log::Warning("UI flow graph: the start view '" + mCurrent + "' is not registered");
    // Hide first, then show, so that no two views are up at once. A copy: a view's OnDisable may
    // register views of its own.
    const std::vector<View> views = mViews;
    for (const View& view : views) {
        if (!view.life.expired() && view.name != mCurrent)
            view.object->SetActive(false);
    }
    // Looked up again, because the callbacks run by the loop may have changed mViews.
    if (const View* start = Find(mCurrent))
        start->object->SetActive(true);
    // Set last, so that an event delivered while the views are being hidden and shown switches
    // nothing.
    mInitialized = true;
}

void FlowGraphController::OnDestroy() {
    // The handler captures this, so the subscription must not outlive the controller.
    mEvents.Reset();
}

void FlowGraphController::OnGameEvent(const GameEventMessage& message) {
    if (!mInitialized)
        return;
    if (const std::string* next = mGraph.Next(mCurrent, message.eventName))
        ShowView(*next);
}

void FlowGraphController::ShowView(const std::string& name) {
    const View* next = Find(name);
    if (!next) {
        Log::Warning("UI flow graph: no view is registered as '" + name + "'");
        return;
    }
    // The object pointers are copied out and mCurrent is updated before any SetActive call. A
    // view's callbacks may register views, which can move the elements of mViews and leave next
    // and previous dangling.
    GameObject* shown = next->object;
    const View* previous = Find(mCurrent);
    GameObject* hidden = previous ? previous->object : nullptr;
    mCurrent = name;
    // A transition back to the same object does not switch it off and on again.
    if (hidden && hidden != shown)
        hidden->SetActive(false);
    shown->SetActive(true);
}

}  // namespace vt
