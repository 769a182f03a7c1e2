#pragma once

#include <string>

namespace vt {

// The device's share sheet: a subject and a text; nothing comes back to the game.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& subject, const std::string& text) = 0;
};

}  // namespace vt
