#pragma once

#include <functional>
#include <string>

namespace vt {

class Engine;
struct Settings;

// Installs the desktop's platform services into an engine: the stand-in ad network, analytics
// lines, the share sheet, remote configuration over HTTP(S), the notification schedule, crash
// reports and the service bootstrap, all keeping their files in the data folder.
class Services {
public:
    // clipboard: how the share sheet reaches the clipboard (the window's), or none.
    static void Install(Engine& engine, const Settings& settings,
                        std::function<void(const std::string&)> clipboard = {});
};

}  // namespace vt
