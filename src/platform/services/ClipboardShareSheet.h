#pragma once

#include <functional>
#include <string>

#include "platform/services/ShareSheet.h"

namespace vt {

// The desktop's share sheet: the text goes to the clipboard (through the window's clipboard
// setter) and a short toast says so. The last share is kept for the toast and for tests.
class ClipboardShareSheet : public ShareSheet {
public:
    using Clipboard = std::function<void(const std::string&)>;

    explicit ClipboardShareSheet(Clipboard clipboard = {}) : mClipboard(std::move(clipboard)) {}

    void Share(const std::string& subject, const std::string& text) override;

    const std::string& lastSubject() const { return mLastSubject; }
    const std::string& lastText() const { return mLastText; }
    int shareCount() const { return mCount; }
    // The toast's text, for the overlay that shows it.
    static constexpr const char* kToast = "Copied to the clipboard";

private:
    Clipboard mClipboard;
    std::string mLastSubject;
    std::string mLastText;
    int mCount = 0;
};

}  // namespace vt
