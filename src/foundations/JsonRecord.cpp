/*
 * Does the text parsing, dumping and error logging that the record templates call before and after
 * walking a record's members.
 */
#include "foundations/JsonRecord.h"

#include <cstdlib>
#include <utility>

#include "foundations/NumberText.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {

double JsonRecord::ShortestDouble(float value) {
    // Widening 0.35f directly would keep its rounding error; going through "0.35" gives the double
    // nearest 0.35.
    return std::strtod(ShortestText(value).c_str(), nullptr);
}

std::string JsonRecord::DumpText(const nlohmann::ordered_json& value) {
    return JsonText::Dump(value);
}

bool JsonRecord::Parse(std::string_view text, const std::string& context, nlohmann::json& value) {
    JsonText::Result parsed = JsonText::Parse(text);
    if (!parsed) {
        Log::Error(context + " is not readable JSON (" + parsed.error + "); using the defaults");
        // value is still untouched here, so FromText skips reading and returns the default record.
        return false;
    }
    value = std::move(*parsed.value);
    return true;
}

void JsonRecord::LogProblems(const JsonReader& reader) {
    if (!reader.ok())
        Log::Error(reader.Summary() + "; using the defaults for those");
}

}  // namespace vt
