#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/KeyValueStore.h"

namespace vt {

// Whether the player's progress reaches the disk, for the game to tell the player when it does
// not. Each frame it asks the key-value store how its start and its last save went. A problem
// (a progress file that cannot be read, a data folder that is read-only or full) is told once: a
// log line, and a count that the notice on screen follows. It lasts until a save lands again,
// so that the failed saves after the first stay quiet; a problem after that is told anew. A store
// that could not be read at the start saves nothing until the next start, so its problem stays.
class ProgressSaving : public Component {
public:
    // What the player reads about a store's status, naming the data folder; empty when progress
    // is kept.
    static std::string Describe(KeyValueStore::LoadStatus load, KeyValueStore::SaveStatus save,
                                const std::string& folder);

    // Why progress is not kept now, for the player; empty while it is.
    const std::string& problem() const { return mProblem; }
    // How many problems have begun so far: the notice shows each new one once.
    int problemCount() const { return mProblemCount; }
    // Asks the store now; Update does it every frame.
    void Check();

protected:
    void Update() override { Check(); }

private:
    std::string mProblem;
    int mProblemCount = 0;
};

}  // namespace vt
