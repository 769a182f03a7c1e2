#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vt {

// What the game would refuse of a song's MIDI file: one it cannot read, one without a chart,
// or one with a tab of fewer than two notes. The game asks for one tab today and may offer any
// of them later, so the tool checks every tab with the game's own reader before it packs a
// song: what it ships plays at every tab.
class ChartCheck {
public:
    // False, with the reader's reason, for a file the game would refuse.
    static bool Playable(std::span<const std::uint8_t> midi, std::string& error);
};

}  // namespace vt
