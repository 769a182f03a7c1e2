#include "foundations/RemoteGameConfig.h"

#include "foundations/JsonRecord.h"

namespace vt {

RemoteGameConfig RemoteGameConfig::FromJsonText(std::string_view text) {
    return JsonRecord::FromText<RemoteGameConfig>(text, "GameConfig");
}

std::string RemoteGameConfig::ToJsonText() const {
    return JsonRecord::ToText(*this);
}

}  // namespace vt
