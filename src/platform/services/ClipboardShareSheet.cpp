/*
 * Records each share, passes the text without its subject to the clipboard setter if there is one,
 * and logs it.
 */
#include "platform/services/ClipboardShareSheet.h"

#include "platform/engine/Log.h"

namespace vt {

void ClipboardShareSheet::Share(const std::string& subject, const std::string& text) {
    mLastSubject = subject;
    mLastText = text;
    ++mCount;
    if (mClipboard)
        mClipboard(text);
    Log::Info(std::string(kToast) + ": " + text);
}

}  // namespace vt
