#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vt {

// The content tool's commands, from the command line to an exit code:
//   chart IN.mid OUT.mid          add the note chart to a song's MIDI file (replacing one)
//   pack IN.mid OUT.bin           put a charted MIDI file into the envelope, signed
//   unpack IN.bin OUT.mid         take it out again, once its signature verifies
//   inspect FILE [--json] [--tab NAME]   what the game's reader makes of a .mid or .bin
//   render IN.mid OUT.mp3         the song's audio (FluidSynth, then LAME)
//   build                         content/ to assets/Audios/*.bin, *.mp3, assets/Songs.json and
//                                 the game's assets/settings.json (with the public key)
//   keygen FILE                   make a publisher's signing key
//   public-key                    print the signing key's public key
// Options: --settings FILE (the content key and any "contentPublicKey"; assets/settings.json),
// --signing-key FILE (else the file $VROMTUNE_SIGNING_KEY names), --fallback-signing-key FILE
// (the key to sign with when none is named, made when missing: the build's own), --content DIR,
// --assets DIR, --jobs N, --force, --soundfont FILE. A failing command prints one line saying
// why and exits with 1 (2 for a command line it does not understand).
class ContentTool {
public:
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace vt
