/*
 * Reads JSON members into typed fields and gathers what did not fit as text. A Read call looks the
 * member up with Member, lets the Convert overload for the field's type check and assign it, and
 * turns a returned complaint into a problem under the member's full path. Child and Elements make
 * readers for nested values that point into the same JSON tree and add to the same list, so a
 * problem found deep down also shows in the top reader's Summary.
 */
#include "platform/engine/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace vt {

std::string JsonReader::Kind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a bool";
        case nlohmann::json::value_t::null:
            return "null";
        // Signed, unsigned and floating numbers have separate types in nlohmann and all land here.
        default:
            return "a number";
    }
}

// The list of problems is made first, so that Report can be used in the body; clearing mObject
// then makes every lookup find nothing.
JsonReader::JsonReader(const nlohmann::json& value, std::string context)
    : JsonReader(&value, std::move(context), "", std::make_shared<std::vector<std::string>>()) {
    if (!value.is_object()) {
        Report("it is " + Kind(value) + ", not an object");
        mObject = nullptr;
    }
}

JsonReader::JsonReader(const nlohmann::json* object, std::string context, std::string path,
                       std::shared_ptr<std::vector<std::string>> problems)
    : mObject(object),
      mContext(std::move(context)),
      mPath(std::move(path)),
      mProblems(std::move(problems)) {}

// Null means absent or nothing to read from. A member whose value is JSON null is still found, so
// Has is true for it.
const nlohmann::json* JsonReader::Member(std::string_view name) const {
    if (!mObject)
        return nullptr;
    auto found = mObject->find(name);
    return found == mObject->end() ? nullptr : &*found;
}

bool JsonReader::Has(std::string_view name) const {
    return Member(name) != nullptr;
}

std::string JsonReader::Name(std::string_view member) const {
    return mPath + std::string(member);
}

void JsonReader::Report(const std::string& problem) {
    mProblems->push_back(problem);
}

std::string JsonReader::Summary() const {
    std::string line = mContext + ":";
    for (size_t i = 0; i < mProblems->size(); ++i)
        line += (i == 0 ? " " : "; ") + (*mProblems)[i];
    return line;
}

std::string JsonReader::Convert(const nlohmann::json& value, int& out) {
    if (!value.is_number())
        return "is " + Kind(value) + ", not an int";
    // The parser stores non-negative integers as unsigned, so 3 comes through here; 2147483648 is
    // one past the largest int and is refused.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return "is too large for an int";
        out = static_cast<int>(number);
        return {};
    }
    // A double holds every int exactly, so the range check is sound for negative integers and for
    // floats: -3.0 gives -3, while 3.5 is refused before it.
    const double number = value.get<double>();
    if (value.is_number_float() && std::trunc(number) != number)
        return "is " + value.dump() + ", not an int";
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return "is too large for an int";
    out = value.is_number_integer() ? static_cast<int>(value.get<std::int64_t>())
                                    : static_cast<int>(number);
    return {};
}

std::string JsonReader::Convert(const nlohmann::json& value, std::int64_t& out) {
    if (!value.is_number())
        return "is " + Kind(value) + ", not an int";
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return "is too large for a 64-bit int";
        out = static_cast<std::int64_t>(number);
        return {};
    }
    // Taken straight as an integer, because a double would lose digits beyond 2^53.
    if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
        return {};
    }
    // 2^63 is the first double past the range: the largest below it converts exactly.
    const double number = value.get<double>();
    if (std::trunc(number) != number)
        return "is " + value.dump() + ", not an int";
    // The lower bound itself fits and is let through; the upper one does not, hence the different
    // comparisons.
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return "is too large for a 64-bit int";
    out = static_cast<std::int64_t>(number);
    return {};
}

std::string JsonReader::Convert(const nlohmann::json& value, float& out) {
    if (!value.is_number())
        return "is " + Kind(value) + ", not a number";
    const double number = value.get<double>();
    // Checked before narrowing: 1e39 fits a double but not a float.
    if (std::abs(number) > std::numeric_limits<float>::max())
        return "is too large for a float";
    out = static_cast<float>(number);
    return {};
}

std::string JsonReader::Convert(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean())
        return "is " + Kind(value) + ", not a bool";
    out = value.get<bool>();
    return {};
}

std::string JsonReader::Convert(const nlohmann::json& value, std::string& out) {
    // ReadScalar takes this mark as not assigned and stays silent; the array Read reports it as a
    // null element.
    if (value.is_null())
        return std::string(kNoValue);
    if (!value.is_string())
        return "is " + Kind(value) + ", not a string";
    out = value.get<std::string>();
    return {};
}

// The field's type picks the Convert overload, which writes to the field only on success, so a
// failed read leaves the default in place.
bool JsonReader::Read(std::string_view name, int& field) {
    return ReadScalar(name, field);
}

bool JsonReader::Read(std::string_view name, std::int64_t& field) {
    return ReadScalar(name, field);
}

bool JsonReader::Read(std::string_view name, float& field) {
    return ReadScalar(name, field);
}

bool JsonReader::Read(std::string_view name, bool& field) {
    return ReadScalar(name, field);
}

bool JsonReader::Read(std::string_view name, std::string& field) {
    return ReadScalar(name, field);
}

// An absent member gives a reader without an object, so calls can be chained without checks. With
// the path "Life." a member Max is reported as "Life.Max". Unlike in Elements, a JSON null is a
// problem here.
JsonReader JsonReader::Child(std::string_view name) {
    const nlohmann::json* member = Member(name);
    if (member && !member->is_object()) {
        Report(Name(name) + " is " + Kind(*member) + ", not an object");
        member = nullptr;
    }
    return JsonReader(member, mContext, Name(name) + ".", mProblems);
}

std::optional<std::vector<JsonReader>> JsonReader::Elements(std::string_view name) {
    const nlohmann::json* member = Member(name);
    if (!member || member->is_null())
        return std::nullopt;
    if (!member->is_array()) {
        Report(Name(name) + " is " + Kind(*member) + ", not an array");
        return std::nullopt;
    }
    // An empty array gives an empty list, which differs from the nullopt of an absent one.
    std::vector<JsonReader> elements;
    for (size_t i = 0; i < member->size(); ++i) {
        // The index is the place in the JSON array, not in the result: for [{}, 5, {}] two readers
        // come back, with paths ending in [0]. and [2]., and [1] is reported as a number.
        const std::string element = Name(name) + "[" + std::to_string(i) + "]";
        const nlohmann::json& value = (*member)[i];
        if (value.is_object())
            elements.push_back(JsonReader(&value, mContext, element + ".", mProblems));
        else
            Report(element + " is " + Kind(value) + ", not an object");
    }
    return elements;
}

}  // namespace vt
