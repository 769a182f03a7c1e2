#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

// Reads the members of one JSON object into the fields of a record, each only when it is present
// and of the field's type; a field whose member is absent keeps its value, which is how records
// keep their defaults. A member of the wrong type is not read and is noted as a problem; the
// readers of nested objects share one list of problems, so that whoever reads a whole tree can
// log everything that was wrong with it in one line. Nothing here throws.
//
// Numbers: an int field takes an integral JSON number that fits (3 or 3.0, not 3.5); a float
// field takes any JSON number that fits a float. A string field takes JSON null as "no value" and
// keeps its own, without a problem.
class JsonReader {
public:
    // context names what is read in the problems ("GameConfig"). A value that is not an object
    // is a problem of its own, and nothing is read from it.
    // The reader keeps a pointer into value, which must outlive it.
    JsonReader(const nlohmann::json& value, std::string context);
    JsonReader(const nlohmann::json&& value, std::string context) = delete;

    bool Has(std::string_view name) const;

    // Each returns true when it assigned the field.
    bool Read(std::string_view name, int& field);
    bool Read(std::string_view name, std::int64_t& field);
    bool Read(std::string_view name, float& field);
    bool Read(std::string_view name, bool& field);
    bool Read(std::string_view name, std::string& field);
    // An array member whose every element has the element type; otherwise nothing is assigned.
    template <typename T>
    bool Read(std::string_view name, std::vector<T>& field);

    // The reader of an object member; it reads nothing when the member is absent or not an object
    // (the latter is a problem).
    JsonReader Child(std::string_view name);
    // The readers of the elements of an array member, in order; elements that are not objects are
    // problems and are left out. Nothing when the member is absent, null or not an array (the
    // last is a problem).
    std::optional<std::vector<JsonReader>> Elements(std::string_view name);

    void Report(const std::string& problem);
    const std::vector<std::string>& problems() const { return *mProblems; }
    bool ok() const { return mProblems->empty(); }
    // The context and every problem, in one line: "GameConfig: Life.Max is a string, not an int;
    // ...".
    std::string Summary() const;

private:
    JsonReader(const nlohmann::json* object, std::string context, std::string path,
               std::shared_ptr<std::vector<std::string>> problems);

    // What Convert says of a JSON null for a string: no value, and no problem either.
    static constexpr std::string_view kNoValue = "-";
    // "a string", "an object": the kind of a JSON value, for the problems.
    static std::string Kind(const nlohmann::json& value);
    const nlohmann::json* Member(std::string_view name) const;
    std::string Name(std::string_view member) const;
    // Each assigns out and returns nothing, or returns what is wrong with the value ("is a
    // string, not an int"); the member's name is put in front only when there is a problem.
    static std::string Convert(const nlohmann::json& value, int& out);
    static std::string Convert(const nlohmann::json& value, std::int64_t& out);
    static std::string Convert(const nlohmann::json& value, float& out);
    static std::string Convert(const nlohmann::json& value, bool& out);
    static std::string Convert(const nlohmann::json& value, std::string& out);
    template <typename T>
    bool ReadScalar(std::string_view name, T& field);

    const nlohmann::json* mObject;  // null: nothing to read
    std::string mContext;
    std::string mPath;  // of this object inside the whole value ("Life."), empty at the top
    std::shared_ptr<std::vector<std::string>> mProblems;
};

template <typename T>
bool JsonReader::Read(std::string_view name, std::vector<T>& field) {
    const nlohmann::json* member = Member(name);
    if (!member)
        return false;
    if (!member->is_array()) {
        Report(Name(name) + " is " + Kind(*member) + ", not an array");
        return false;
    }
    std::vector<T> values(member->size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::string problem = Convert((*member)[i], values[i]); !problem.empty()) {
            if (problem == kNoValue)
                problem = "is null";
            Report(Name(name) + "[" + std::to_string(i) + "] " + problem);
            return false;
        }
    }
    field = std::move(values);
    return true;
}

template <typename T>
bool JsonReader::ReadScalar(std::string_view name, T& field) {
    const nlohmann::json* member = Member(name);
    if (!member)
        return false;
    const std::string problem = Convert(*member, field);
    if (problem.empty())
        return true;
    if (problem != kNoValue)
        Report(Name(name) + " " + problem);
    return false;
}

}  // namespace vt
