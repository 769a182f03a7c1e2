/*
 * Keeps bitmaps by name; adding a name again replaces its bitmap, and pointers Find returned for
 * it earlier become invalid.
 */
#include "platform/graphics/Pictures.h"

#include <utility>

namespace vt {

void Pictures::Add(const std::string& name, Bitmap picture) {
    mPictures[name] = std::make_shared<const Bitmap>(std::move(picture));
    ++mVersion;
}

const Bitmap* Pictures::Find(const std::string& name) const {
    const auto found = mPictures.find(name);
    return found == mPictures.end() ? nullptr : found->second.get();
}

}  // namespace vt
