#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vt {

// The content tool's commands, from the command line to an exit code:
//   chart IN.mid OUT.mid          add the note chart to a song's MIDI file
//   pack IN.mid OUT.bin           put a MIDI file into the envelope (content key)
//   unpack IN.bin OUT.mid         take it out again
//   inspect FILE [--json] [--tab NAME]   what the game's reader makes of a .mid or .bin
//   render IN.mid OUT.mp3         the song's audio (FluidSynth, then LAME)
//   build                         content/ to assets/Audios/*.bin, *.mp3 and assets/Songs.json
// Options: --settings FILE (the content key; assets/settings.json), --content DIR,
// --assets DIR, --jobs N, --force, --soundfont FILE. A failing command prints one line saying
// why and exits with 1 (2 for a command line it does not understand).
class ContentTool {
public:
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace vt
