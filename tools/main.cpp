/*
 * Hands the arguments after the program name to the content tool and turns a standard exception
 * into exit code 1.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/ContentTool.h"

int main(int argc, char** argv) {
    try {
        return vt::ContentTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
    } catch (const std::exception& exception) {
        std::cerr << "vromtune-content: " << exception.what() << "\n";
        return 1;
    }
}
