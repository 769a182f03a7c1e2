#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vt {

// Runs another program for the content tool without a shell: the program and each argument
// are passed to it as they are, so a file name can never change what runs.
class ProcessRunner {
public:
    struct Result {
        bool started = false;
        int exitCode = -1;  // 128 + the signal for a program that was killed
        std::string error;  // why it could not start
    };

    // arguments[0] is the program, looked up on PATH when it holds no slash. Its standard
    // output and error go to outputFile; its standard input is empty.
    static Result Run(const std::vector<std::string>& arguments,
                      const std::filesystem::path& outputFile);
};

}  // namespace vt
