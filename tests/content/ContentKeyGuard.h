#pragma once

#include <sodium.h>

#include "content/ContentEnvelope.h"

namespace vt::test {

// Gives the reader a fresh random content key for the life of a test, and takes it away after.
class ContentKeyGuard {
public:
    ContentKeyGuard() {
        if (sodium_init() < 0) {
            return;
        }
        randombytes_buf(mKey.data(), mKey.size());
        ContentEnvelope::SetKey(mKey);
    }
    ~ContentKeyGuard() { ContentEnvelope::ClearKey(); }
    ContentKeyGuard(const ContentKeyGuard&) = delete;
    ContentKeyGuard& operator=(const ContentKeyGuard&) = delete;

    const ContentEnvelope::Key& Key() const { return mKey; }

private:
    ContentEnvelope::Key mKey{};
};

}  // namespace vt::test
