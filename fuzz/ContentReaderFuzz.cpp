// libFuzzer target for the song content reader: the envelope and the MIDI reader behind it.
// The first byte chooses the road in: odd, the input goes to the reader as it is (the envelope
// must turn it away unless it is a signed, sealed file); even, the rest of the input is sealed
// and signed first, so that the MIDI reader and the chart behind the envelope get the fuzzer's
// bytes. Every call must keep the reader's promise: exactly one callback, and a success is a
// list of at least two notes in time order numbered 0, 1, 2, ...
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <sodium.h>

#include "content/BinaryContentFile.h"
#include "content/ContentEnvelope.h"
#include "content/NoteGeneration.h"

namespace {

const vt::ContentEnvelope::Key& FuzzKey() {
    static const vt::ContentEnvelope::Key key = [] {
        vt::ContentEnvelope::Key k{};
        for (std::size_t i = 0; i < k.size(); ++i) {
            k[i] = static_cast<std::uint8_t>(0xA5 ^ i);
        }
        vt::ContentEnvelope::SetKey(k);
        return k;
    }();
    return key;
}

// The publisher's key pair, made from a fixed seed so that runs repeat; the reader trusts it.
const vt::ContentEnvelope::SigningKey& FuzzSigner() {
    static const vt::ContentEnvelope::SigningKey signer = [] {
        unsigned char seed[crypto_sign_SEEDBYTES];
        for (std::size_t i = 0; i < sizeof seed; ++i) {
            seed[i] = static_cast<unsigned char>(0x5A ^ i);
        }
        vt::ContentEnvelope::PublicKey publicKey{};
        vt::ContentEnvelope::SigningKey s{};
        if (sodium_init() < 0 || crypto_sign_seed_keypair(publicKey.data(), s.data(), seed) != 0) {
            std::abort();
        }
        vt::ContentEnvelope::SetPublicKey(publicKey);
        return s;
    }();
    return signer;
}

void CheckPromise(std::span<const std::uint8_t> file, vt::NoteTab tab) {
    int calls = 0;
    vt::NoteGeneration::GetNotes(
        file, tab,
        [&](vt::NoteList notes, float) {
            ++calls;
            if (!notes || notes->size() < 2) {
                std::abort();
            }
            for (std::size_t i = 0; i < notes->size(); ++i) {
                const vt::NoteData& note = (*notes)[i];
                if (note.noteOrder != static_cast<int>(i) ||
                    (i > 0 && note.timeAppear < (*notes)[i - 1].timeAppear)) {
                    std::abort();
                }
            }
        },
        [&](const std::string& error) {
            ++calls;
            if (error.empty()) {
                std::abort();
            }
        });
    if (calls != 1) {
        std::abort();
    }
}

// The rest of the model, which the game does not call but the tool does.
void ExerciseModel(std::span<const std::uint8_t> midi) {
    vt::BinaryContentFile file;
    if (!file.loadStream(midi)) {
        return;
    }
    file.CombineTracks();
    const auto notes =
        file.getAllMidiEventsofType(vt::BinaryContentHelper::MidiChannelEvent::Note_On,
                                    vt::BinaryContentHelper::MidiMetaEvent::Tempo, false);
    std::uint64_t previous = 0;
    for (const auto& event : notes) {
        if (event.deltaTimeFromStart < previous) {
            std::abort();
        }
        previous = event.deltaTimeFromStart;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const vt::ContentEnvelope::Key& key = FuzzKey();
    const vt::ContentEnvelope::SigningKey& signer = FuzzSigner();
    const auto tab = static_cast<vt::NoteTab>(data[1] % 5);
    const std::span<const std::uint8_t> rest(data + 2, size - 2);
    if (data[0] & 1) {
        CheckPromise(rest, tab);
        return 0;
    }
    const std::vector<std::uint8_t> sealed =
        vt::ContentEnvelope::Seal(rest, {"fuzz", {}}, key, signer);
    CheckPromise(sealed, tab);
    ExerciseModel(rest);
    return 0;
}
