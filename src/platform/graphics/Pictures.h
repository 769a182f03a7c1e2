#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/graphics/Bitmap.h"

namespace vt {

class Engine;

// Pictures the game draws in code for its UI (icons), by name: an image naming one shows it as it
// would a picture of the packaged ui/ folder, which a picture made here takes the place of.
// Reached through engine.Service<Pictures>().
class Pictures {
public:
    explicit Pictures(Engine& /*engine*/) {}

    void Add(const std::string& name, Bitmap picture);
    // The picture made under the name, or none.
    const Bitmap* Find(const std::string& name) const;
    // Moves on whenever a picture is added, so that a renderer knows to take the new ones.
    uint64_t version() const { return mVersion; }

private:
    std::unordered_map<std::string, std::shared_ptr<const Bitmap>> mPictures;
    uint64_t mVersion = 0;
};

}  // namespace vt
