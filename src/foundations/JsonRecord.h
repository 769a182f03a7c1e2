#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonReader.h"

namespace vt {

// A record that lists its members for JSON: a static Members(self, visit) that calls
// visit("Name", self.Name) for each member in declaration order. The records of the configuration
// tree add the member's range, visit("Name", self.Name, ConfigRange{min, max}); only the tree's own
// reader takes those, since JsonRecord::Read has no way of saying what a refused value fell back
// to.
template <typename T>
concept JsonRecordType = requires(T& record) {
    T::Members(record, [](const char*, auto&, const auto&...) {});
};

// The JSON serializer of the game's records (songs, the configuration tree, the profile): each
// member of a record is the JSON member of the same name. Reading starts from the record as it
// is (its defaults) and assigns only the members present with the right type; everything that
// could not be read is logged as one error line, and nothing throws. Writing produces every
// member, in declaration order.
class JsonRecord {
public:
    template <JsonRecordType Record>
    static void Read(JsonReader& reader, Record& record);

    template <JsonRecordType Record>
    static nlohmann::ordered_json Write(const Record& record);

    // A record read from text, with its defaults for whatever could not be read. context names
    // the text in the log line ("GameConfig").
    template <JsonRecordType Record>
    static Record FromText(std::string_view text, const std::string& context);

    template <JsonRecordType Record>
    static std::string ToText(const Record& record) {
        return DumpText(Write(record));
    }

    // Reads value into record and logs its problems; false when there were any.
    template <JsonRecordType Record>
    static bool ReadLogged(const nlohmann::json& value, const std::string& context, Record& record);

private:
    template <typename Field>
    static void ReadMember(JsonReader& reader, const char* name, Field& field);
    template <typename Field>
    static nlohmann::ordered_json WriteMember(const Field& field);

    // A float written with the fewest digits that read back as the same float (0.35, not
    // 0.3499999940395355).
    static double ShortestDouble(float value);
    static std::string DumpText(const nlohmann::ordered_json& value);
    static bool Parse(std::string_view text, const std::string& context, nlohmann::json& value);
    static void LogProblems(const JsonReader& reader);
};

template <JsonRecordType Record>
void JsonRecord::Read(JsonReader& reader, Record& record) {
    Record::Members(record,
                    [&reader](const char* name, auto& field) { ReadMember(reader, name, field); });
}

template <typename Field>
void JsonRecord::ReadMember(JsonReader& reader, const char* name, Field& field) {
    if constexpr (JsonRecordType<Field>) {
        JsonReader child = reader.Child(name);
        Read(child, field);
    } else if constexpr (requires { requires JsonRecordType<typename Field::value_type>; }) {
        auto elements = reader.Elements(name);
        if (!elements)
            return;
        Field list;
        list.reserve(elements->size());
        for (JsonReader& element : *elements)
            Read(element, list.emplace_back());
        field = std::move(list);
    } else {
        reader.Read(name, field);
    }
}

template <JsonRecordType Record>
nlohmann::ordered_json JsonRecord::Write(const Record& record) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    Record::Members(record, [&object](const char* name, const auto& field, const auto&...) {
        object[name] = WriteMember(field);
    });
    return object;
}

template <typename Field>
nlohmann::ordered_json JsonRecord::WriteMember(const Field& field) {
    if constexpr (JsonRecordType<Field>) {
        return Write(field);
    } else if constexpr (std::is_same_v<Field, float>) {
        return ShortestDouble(field);
    } else if constexpr (requires { typename Field::value_type; } &&
                         !std::is_same_v<Field, std::string>) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& element : field)
            list.push_back(WriteMember(element));
        return list;
    } else {
        return field;
    }
}

template <JsonRecordType Record>
Record JsonRecord::FromText(std::string_view text, const std::string& context) {
    Record record;
    nlohmann::json value;
    if (Parse(text, context, value))
        ReadLogged(value, context, record);
    return record;
}

template <JsonRecordType Record>
bool JsonRecord::ReadLogged(const nlohmann::json& value, const std::string& context,
                            Record& record) {
    JsonReader reader(value, context);
    Read(reader, record);
    LogProblems(reader);
    return reader.ok();
}

}  // namespace vt
