#include "foundations/RemoteGameConfig.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "foundations/JsonRecord.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

constexpr const char* kContext = "GameConfig";

// Logs each problem the reader noted since the last call, one line each, with what the game uses
// instead.
void LogNewProblems(const JsonReader& reader, std::size_t& logged, const std::string& instead) {
    const std::vector<std::string>& problems = reader.problems();
    for (; logged < problems.size(); ++logged)
        Log::Error(std::string(kContext) + ": " + problems[logged] + "; using " + instead);
}

// Reads one record of the tree from reader: a member present in the text, of the setting's type
// and inside its range replaces the default; any other keeps the default and is logged. path is
// the record's place in the tree ("Life."), for the lines.
template <typename Record>
void ReadRecord(JsonReader& reader, const std::string& path, Record& record, std::size_t& logged) {
    Record::Members(record, [&](const char* name, auto& field, const auto&... range) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (sizeof...(range) == 0) {
            // Without a range only a record may be visited: a setting added without one does
            // not build.
            static_assert(JsonRecordType<Field>, "every setting of the tree has its range");
            JsonReader child = reader.Child(name);
            LogNewProblems(reader, logged, "its defaults");
            ReadRecord(child, path + name + ".", field, logged);
        } else {
            static_assert(sizeof...(range) == 1, "a setting has one range");
            static_assert(
                (std::is_same_v<std::decay_t<decltype(range)>, ConfigRange<Field>> && ...),
                "a setting's range is of the setting's type");
            Field value = field;
            const bool read = reader.Read(name, value);
            if (reader.problems().size() > logged)
                LogNewProblems(reader, logged, ConfigRange<Field>::Text(field));
            if (!read)
                return;
            if (!(range.Holds(value) && ...)) {
                Log::Error(std::string(kContext) + ": " +
                           (range.Problem(path + name, value) + ...) + "; using " +
                           ConfigRange<Field>::Text(field));
                return;
            }
            field = std::move(value);
        }
    });
}

}  // namespace

RemoteGameConfig RemoteGameConfig::FromJsonText(std::string_view text) {
    RemoteGameConfig tree;
    JsonText::Result parsed = JsonText::Parse(text);
    if (!parsed) {
        Log::Error(std::string(kContext) + " is not readable JSON (" + parsed.error +
                   "); using the defaults");
        return tree;
    }
    JsonReader reader(*parsed.value, kContext);
    std::size_t logged = 0;
    LogNewProblems(reader, logged, "the defaults");
    ReadRecord(reader, "", tree, logged);
    return tree;
}

std::string RemoteGameConfig::ToJsonText() const {
    return JsonRecord::ToText(*this);
}

}  // namespace vt
