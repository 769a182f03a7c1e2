#pragma once

namespace vt {

class SaveNotice;
class Transform;

// The look of the notice that progress cannot be saved: a raised panel near the top of the
// screen, clear of the share toast at the bottom, with the reason on two lines.
class SaveNoticeView {
public:
    static SaveNotice& Build(Transform& parent);
};

}  // namespace vt
