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
        default:
            return "a number";
    }
}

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

bool JsonReader::Convert(const nlohmann::json& value, const std::string& name, int& out) {
    if (!value.is_number()) {
        Report(name + " is " + Kind(value) + ", not an int");
        return false;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Report(name + " is too large for an int");
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    const double number = value.get<double>();
    if (value.is_number_float() && std::trunc(number) != number) {
        Report(name + " is " + value.dump() + ", not an int");
        return false;
    }
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        Report(name + " is too large for an int");
        return false;
    }
    out = value.is_number_integer() ? static_cast<int>(value.get<std::int64_t>())
                                    : static_cast<int>(number);
    return true;
}

bool JsonReader::Convert(const nlohmann::json& value, const std::string& name, float& out) {
    if (!value.is_number()) {
        Report(name + " is " + Kind(value) + ", not a number");
        return false;
    }
    const double number = value.get<double>();
    if (std::abs(number) > std::numeric_limits<float>::max()) {
        Report(name + " is too large for a float");
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool JsonReader::Convert(const nlohmann::json& value, const std::string& name, bool& out) {
    if (!value.is_boolean()) {
        Report(name + " is " + Kind(value) + ", not a bool");
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool JsonReader::Convert(const nlohmann::json& value, const std::string& name, std::string& out) {
    if (value.is_null())
        return false;
    if (!value.is_string()) {
        Report(name + " is " + Kind(value) + ", not a string");
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool JsonReader::Read(std::string_view name, int& field) {
    const nlohmann::json* member = Member(name);
    return member && Convert(*member, Name(name), field);
}

bool JsonReader::Read(std::string_view name, float& field) {
    const nlohmann::json* member = Member(name);
    return member && Convert(*member, Name(name), field);
}

bool JsonReader::Read(std::string_view name, bool& field) {
    const nlohmann::json* member = Member(name);
    return member && Convert(*member, Name(name), field);
}

bool JsonReader::Read(std::string_view name, std::string& field) {
    const nlohmann::json* member = Member(name);
    return member && Convert(*member, Name(name), field);
}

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
    std::vector<JsonReader> elements;
    for (size_t i = 0; i < member->size(); ++i) {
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
