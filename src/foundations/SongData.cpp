/*
 * Converts the song catalogue to and from text by handing both directions to JsonRecord.
 */
#include "foundations/SongData.h"

#include "foundations/JsonRecord.h"

namespace vt {

SongData SongData::FromJsonText(std::string_view text, const std::string& context) {
    return JsonRecord::FromText<SongData>(text, context);
}

std::string SongData::ToJsonText() const {
    return JsonRecord::ToText(*this);
}

}  // namespace vt
