/*
 * Turns a command line into one step of preparing songs: charting a MIDI file, sealing or opening
 * it, rendering its audio, building the whole content folder or handling signing keys. Run parses
 * the arguments, looks the command up in a table, checks the number of file names and calls the
 * command's function. That function reads and writes through the helper classes, prints results to
 * the given stream and returns an error text. An empty text is the only sign of success, so a
 * failing path must return words. The parsed line is not changed afterwards, and the commands
 * share no other state.
 */
#include "tools/ContentTool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "content/ContentEnvelope.h"
#include "tools/BuildStamps.h"
#include "tools/ChartCheck.h"
#include "tools/ChartMaker.h"
#include "tools/NoteInspector.h"
#include "tools/SigningKeyFile.h"
#include "tools/SongBuilder.h"
#include "tools/SongRenderer.h"
#include "tools/ToolFiles.h"
#include "tools/ToolSettings.h"

namespace vt {

namespace {

constexpr int Failed = 1;
constexpr int Misused = 2;

// Options that take the argument after them as their value. An option missing from both this set
// and FlagOptions is refused by Parse.
const std::set<std::string> ValueOptions{
    "--settings", "--tab",       "--content",     "--assets",
    "--jobs",     "--soundfont", "--signing-key", "--fallback-signing-key",
    "--id",       "--audio"};

// Names the publisher's signing key file when no --signing-key is given.
constexpr const char* SigningKeyVariable = "VROMTUNE_SIGNING_KEY";
// Options that stand alone. Parse stores them with an empty value, so they are tested with Has and
// not by their text.
const std::set<std::string> FlagOptions{"--json", "--force"};

// The arguments sorted by kind: the first bare word is the command, later bare words are its file
// names in order, and options are keyed by their full name, dashes included.
struct CommandLine {
    std::string command;
    std::vector<std::string> inputs;
    std::map<std::string, std::string> options;

    // The fallback is used only when the option is absent. An option given with an empty value
    // returns that empty value.
    std::string Option(const std::string& name, const std::string& fallback) const {
        const auto found = options.find(name);
        return found == options.end() ? fallback : found->second;
    }
    bool Has(const std::string& name) const { return options.count(name) != 0; }
};

// Options may stand before, between or after the file names, and a repeated option keeps its last
// value: "pack --id a in.mid --id b out.bin" gives inputs in.mid and out.bin, and the id b.
// Whether an option suits the command is not checked here.
std::optional<CommandLine> Parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (ValueOptions.count(argument) != 0) {
            if (i + 1 == arguments.size()) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            // The increment consumes the value, so the loop does not see it as an argument of its
            // own. Whatever follows is taken, even text that starts with dashes: "--id --force"
            // sets the id to "--force" and no flag.
            line.options[argument] = arguments[++i];
        } else if (FlagOptions.count(argument) != 0) {
            line.options[argument] = "";
        } else if (argument.rfind("--", 0) == 0) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (line.command.empty()) {
            line.command = argument;
        } else {
            line.inputs.push_back(argument);
        }
    }
    if (line.command.empty()) {
        error =
            "usage: vromtune-content chart|pack|unpack|inspect|render|build|keygen|public-key ...";
        return std::nullopt;
    }
    return line;
}

// Each command: the reason it failed, or an empty text.
using Command = std::string (*)(const CommandLine&, std::ostream&);

// Also used for messages, so that an error names the same file the settings were loaded from. The
// default is relative to the working directory.
std::filesystem::path SettingsFile(const CommandLine& line) {
    return line.Option("--settings", "assets/settings.json");
}

std::optional<ToolSettings> Settings(const CommandLine& line, std::string& error) {
    return ToolSettings::Load(SettingsFile(line), error);
}

// The file of the publisher's signing key that the command line or the environment names;
// empty when neither does.
std::filesystem::path NamedSigningKey(const CommandLine& line) {
    // The option wins over the environment even when its value is empty; the callers then see an
    // empty path and treat the key as not named.
    if (line.Has("--signing-key")) {
        return line.Option("--signing-key", "");
    }
    // getenv gives null for an unset variable, which must not reach the path's constructor. Unset
    // and empty variables both end as an empty path.
    const char* named = std::getenv(SigningKeyVariable);
    return named != nullptr ? named : "";
}

// The key that signs: the one named, else the --fallback-signing-key file (the build's own,
// made the first time it is wanted).
std::optional<ContentEnvelope::SigningKey> Signer(const CommandLine& line, std::string& error) {
    const std::filesystem::path named = NamedSigningKey(line);
    if (!named.empty()) {
        // A named key that does not load is an error; the fallback is not tried, so a mistyped
        // path cannot lead to signing with another key.
        return SigningKeyFile::Load(named, error);
    }
    if (line.Has("--fallback-signing-key")) {
        return SigningKeyFile::LoadOrCreate(line.Option("--fallback-signing-key", ""), error);
    }
    error = std::string("no signing key: give --signing-key FILE or set ") + SigningKeyVariable +
            " (vromtune-content keygen FILE makes one)";
    return std::nullopt;
}

// The key a song's signature is checked with: the settings' "contentPublicKey", as the game
// checks it, else the public half of the signing key named.
std::optional<ContentEnvelope::PublicKey> PublicKey(const CommandLine& line,
                                                    const ToolSettings& settings,
                                                    std::string& error) {
    if (settings.publicKey) {
        return settings.publicKey;
    }
    // Tested before Signer is called, because Signer would otherwise go on to the fallback file
    // and might create it. Checking a signature thus never relies on the fallback key.
    if (NamedSigningKey(line).empty()) {
        error = SettingsFile(line).string() +
                " has no \"contentPublicKey\" and no signing key is named (--signing-key "
                "FILE or " +
                SigningKeyVariable + "): nothing to check the signature with";
        return std::nullopt;
    }
    const std::optional<ContentEnvelope::SigningKey> signer = Signer(line, error);
    if (!signer) {
        return std::nullopt;
    }
    return ContentEnvelope::PublicKeyOf(*signer);
}

std::string Chart(const CommandLine& line, std::ostream&) {
    std::string error;
    const auto source = ToolFiles::Read(line.inputs[0], error);
    if (!source) {
        return error;
    }
    const auto charted = ChartMaker::ChartMidi(*source, error);
    // Writing is tried only once charting has succeeded, and either failure leaves its reason in
    // the same error text.
    if (!charted || !ToolFiles::Write(line.inputs[1], *charted, error)) {
        return error;
    }
    return {};
}

// Every check comes before the single write at the end, so a refused song leaves the output path
// untouched by this function.
std::string Pack(const CommandLine& line, std::ostream&) {
    std::string error;
    const auto settings = Settings(line, error);
    // Without settings there is no signer either, so the test below stops at its first half and
    // never dereferences empty settings. The error still holds the first failure.
    const auto signer = settings ? Signer(line, error) : std::nullopt;
    if (!signer ||
        !settings->Trusts(ContentEnvelope::PublicKeyOf(*signer), SettingsFile(line), error)) {
        return error;
    }
    const auto midi = ToolFiles::Read(line.inputs[0], error);
    if (!midi) {
        return error;
    }
    if (!ChartCheck::Playable(*midi, error)) {
        return line.inputs[0] + ": " + error + " (the game would refuse it)";
    }
    // The game reads the content only as the song of that id, with that audio.
    if (!line.Has("--id") || !line.Has("--audio") || line.Option("--id", "").empty()) {
        return "pack needs --id ID (the song's id in the catalogue) and --audio FILE (its MP3): "
               "the content is signed for both";
    }
    // The binding holds a hash of the audio file, so the MP3 must be in its final form before
    // packing; rendering it again with different bytes calls for a new pack.
    const auto audio = SongBinding::HashOfFile(line.Option("--audio", ""), error);
    if (!audio) {
        return error;
    }
    const std::vector<std::uint8_t> sealed = ContentEnvelope::Seal(
        *midi, {line.Option("--id", ""), *audio}, settings->contentKey, *signer);
    // Seal reports failure by an empty result and gives no reason, so the message is made here.
    if (sealed.empty()) {
        return line.inputs[0] + ": cannot be sealed";
    }
    if (!ToolFiles::Write(line.inputs[1], sealed, error)) {
        return error;
    }
    return {};
}

std::string Unpack(const CommandLine& line, std::ostream&) {
    std::string error;
    const auto settings = Settings(line, error);
    // Each step runs only if the one before it succeeded, so testing the last result covers all
    // three, and the settings and public key are known to be present further down.
    const auto publicKey = settings ? PublicKey(line, *settings, error) : std::nullopt;
    const auto sealed = publicKey ? ToolFiles::Read(line.inputs[0], error) : std::nullopt;
    if (!sealed) {
        return error;
    }
    // The file is written only after Open succeeds. Open is given no song id or audio, which is
    // why unpack asks for neither.
    const auto midi = ContentEnvelope::Open(*sealed, settings->contentKey, *publicKey, error);
    if (!midi) {
        return line.inputs[0] + ": " + error;
    }
    if (!ToolFiles::Write(line.inputs[1], *midi, error)) {
        return error;
    }
    return {};
}

std::string Inspect(const CommandLine& line, std::ostream& out) {
    std::string error;
    std::optional<NoteTab> tab;
    // The tab name is checked before any file is read. Without the option the tab stays empty and
    // is passed on that way.
    if (line.Has("--tab")) {
        tab = NoteInspector::TabNamed(line.Option("--tab", ""));
        if (!tab) {
            return "unknown tab " + line.Option("--tab", "") +
                   " (SupperEasy, Easy, Medium, Hard, Expert)";
        }
    }
    const auto file = ToolFiles::Read(line.inputs[0], error);
    if (!file) {
        return error;
    }
    // Filled only for a sealed file. A plain MIDI file can therefore be inspected with no settings
    // file and no key.
    std::optional<NoteInspector::Keys> keys;
    if (ContentEnvelope::LooksSealed(*file)) {
        const auto settings = Settings(line, error);
        const auto publicKey = settings ? PublicKey(line, *settings, error) : std::nullopt;
        if (!publicKey) {
            return error;
        }
        keys = NoteInspector::Keys{settings->contentKey, *publicKey};
    }
    const auto report = NoteInspector::Inspect(*file, tab, keys, error);
    if (!report) {
        return line.inputs[0] + ": " + error;
    }
    out << (line.Has("--json") ? report->dump(1) + "\n" : NoteInspector::Summary(*report));
    return {};
}

// The renderer's own default sound font serves as the fallback, so it is defined in one place.
// Render and Build both come here and so choose the font alike.
SongRenderer::Options RenderOptions(const CommandLine& line) {
    SongRenderer::Options options;
    options.soundFont = line.Option("--soundfont", options.soundFont.string());
    return options;
}

std::string Render(const CommandLine& line, std::ostream& out) {
    std::string error;
    const auto midi = ToolFiles::Read(line.inputs[0], error);
    // A failed read also yields an empty rendering, so one test below covers both failures and
    // prints whichever reason was set.
    const auto rendering =
        midi ? SongRenderer::Render(*midi, line.inputs[1], RenderOptions(line), error)
             : std::nullopt;
    if (!rendering) {
        return line.inputs[0] + ": " + error;
    }
    char text[160];
    // The gain is printed with its sign, as in "183.4 s, -14.0 LUFS, true peak -1.0 dBTP (gain
    // +6.2 dB, peaks limited)". snprintf cuts the text at the buffer's size rather than writing
    // past it.
    std::snprintf(text, sizeof text, "%.1f s, %.1f LUFS, true peak %.1f dBTP (gain %+.1f dB%s)\n",
                  rendering->seconds, rendering->loudness.integratedLufs,
                  rendering->loudness.truePeakDb, rendering->gainDb,
                  rendering->limited ? ", peaks limited" : "");
    out << line.inputs[1] << ": " << text;
    return {};
}

std::string Build(const CommandLine& line, std::ostream& out) {
    // A steady clock, so that a change of the system time during a long build cannot distort the
    // duration.
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const auto settings = Settings(line, error);
    const auto signer = settings ? Signer(line, error) : std::nullopt;
    if (!signer) {
        return error;
    }
    SongBuilder::Options options;
    options.content = line.Option("--content", "content");
    options.assets = line.Option("--assets", "assets");
    options.key = settings->contentKey;
    options.signer = *signer;
    options.settings = SettingsFile(line);
    options.force = line.Has("--force");
    const std::string jobs = line.Option("--jobs", "0");
    // One to three digits only, so stoi can neither throw nor overflow and the cast never sees a
    // negative: "8" and "012" pass as 8 and 12, while "-1", "4x" and "1000" are refused.
    if (jobs.empty() || jobs.size() > 3 ||
        jobs.find_first_not_of("0123456789") != std::string::npos) {
        return "--jobs needs a number";
    }
    options.jobs = static_cast<unsigned>(std::stoi(jobs));
    const SongRenderer::Options render = RenderOptions(line);
    // Joins the renderer's version and the font's path, so a change to either gives a different
    // stamp.
    options.renderStamp =
        std::to_string(SongRenderer::RenderVersion) + " " + render.soundFont.string();
    // The callback holds its own copy of the render options and reduces the rendering to success
    // or failure; the loudness figures that Render prints are dropped here.
    SongBuilder builder(options, [render](std::span<const std::uint8_t> midi,
                                          const std::filesystem::path& mp3, std::string& reason) {
        return SongRenderer::Render(midi, mp3, render, reason).has_value();
    });
    SongBuilder::Report report;
    if (!builder.Build(report, error)) {
        return error;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // Rewriting just the catalogue or the settings also counts as work, so the longer line can
    // report 0 charted and 0 rendered.
    if (report.charted == 0 && report.rendered == 0 && !report.catalogueWritten &&
        !report.settingsWritten) {
        out << "vromtune-content: " << report.songs << " songs up to date\n";
    } else {
        out << "vromtune-content: " << report.songs << " songs, " << report.charted << " charted, "
            << report.rendered << " rendered in " << took.count() << " s\n";
    }
    return {};
}

// Makes a publisher's signing key, once, and says what to give the game.
std::string Keygen(const CommandLine& line, std::ostream& out) {
    std::string error;
    const auto signer = SigningKeyFile::Create(line.inputs[0], error);
    if (!signer) {
        return error;
    }
    // Only the public half is printed; the signing key itself goes to the file alone.
    const std::string publicKey = ContentEnvelope::Hex(ContentEnvelope::PublicKeyOf(*signer));
    out << line.inputs[0] << ": a new signing key; keep it out of the repository.\n"
        << "Its public key, for the game's settings.json: \"contentPublicKey\": \"" << publicKey
        << "\"\n";
    return {};
}

// The public key of the signing key named, alone on a line.
std::string PrintPublicKey(const CommandLine& line, std::ostream& out) {
    std::string error;
    // Loads the named key directly instead of through Signer, so --fallback-signing-key has no
    // effect here and asking for a public key cannot create a key file.
    const std::filesystem::path named = NamedSigningKey(line);
    if (named.empty()) {
        return std::string("no signing key: give --signing-key FILE or set ") + SigningKeyVariable;
    }
    const auto signer = SigningKeyFile::Load(named, error);
    if (!signer) {
        return error;
    }
    out << ContentEnvelope::Hex(ContentEnvelope::PublicKeyOf(*signer)) << "\n";
    return {};
}

struct CommandInfo {
    Command run;
    // The exact number of file names, neither a minimum nor a maximum.
    std::size_t inputs;
};

// A new command needs a function and a row here, and its name added by hand to the usage text in
// Parse. The count must cover the highest input the function indexes: Pack reads inputs[1], so its
// row says 2.
const std::map<std::string, CommandInfo> Commands{
    {"chart", {Chart, 2}},   {"pack", {Pack, 2}},
    {"unpack", {Unpack, 2}}, {"inspect", {Inspect, 1}},
    {"render", {Render, 2}}, {"build", {Build, 0}},
    {"keygen", {Keygen, 1}}, {"public-key", {PrintPublicKey, 0}},
};

}  // namespace

int ContentTool::Run(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    std::string error;
    const std::optional<CommandLine> line = Parse(arguments, error);
    if (!line) {
        err << "vromtune-content: " << error << "\n";
        return Misused;
    }
    const auto command = Commands.find(line->command);
    if (command == Commands.end()) {
        err << "vromtune-content: unknown command " << line->command << "\n";
        return Misused;
    }
    // The command functions index their inputs without checking, and this test is what makes that
    // valid. "pack a.mid" has one name where two are needed, so it stops here with exit code 2.
    if (line->inputs.size() != command->second.inputs) {
        err << "vromtune-content: " << line->command << " takes " << command->second.inputs
            << " file names, got " << line->inputs.size() << "\n";
        return Misused;
    }
    // Parse left the text empty on success, and the command's result now replaces it; any text at
    // all means exit code 1.
    error = command->second.run(*line, out);
    if (!error.empty()) {
        err << "vromtune-content: " << error << "\n";
        return Failed;
    }
    return 0;
}

}  // namespace vt
