#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace vt {

// Writes 16-bit PCM to a WAV file as it comes, so that a run can be listened to afterwards. The
// header's sizes are filled in on Close (and by the destructor); a file that reaches the format's
// 4 GB limit stops growing with a log line.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    // False, with a log line, if the file cannot be created.
    bool Open(const std::string& path, int rate, int channels);
    void Write(std::span<const int16_t> samples);
    void Close();
    bool isOpen() const { return mFile != nullptr; }
    uint64_t dataBytes() const { return mDataBytes; }

private:
    void WriteHeader();

    std::FILE* mFile = nullptr;
    std::string mPath;
    int mRate = 0;
    int mChannels = 0;
    uint64_t mDataBytes = 0;
    bool mFull = false;
};

}  // namespace vt
