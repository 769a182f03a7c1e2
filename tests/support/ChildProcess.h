#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vt::test {

// Runs body in a child process (fork) and returns what it returned (0 to 255), or -1 when the
// child did not end by itself. The child leaves with _exit, so nothing of the test program's own
// ending runs there; gtest's assertions do not report from the child, so body says what went
// wrong by the number it returns.
int RunInChild(const std::function<int()>& body);

// Starts the program words[0] with the other words as its arguments, in this process's
// environment plus the NAME=VALUE entries of env (which replace any of the same name), its
// standard output and error going to the file output. The environment is put together before the
// fork: the child only redirects and executes. Returns its process id, or -1.
pid_t StartProgram(const std::vector<std::string>& words, const std::vector<std::string>& env,
                   const std::filesystem::path& output);

// In a child: gives up root, so that file permissions apply to it as to a player; true when they
// do (a process that is not root already is).
bool DropRoot();

// When the tests run as root: gives path, and all that is in it, to the user DropRoot becomes,
// so that what its owner may do there is what the child may do. Nothing otherwise.
void GiveToPlayer(const std::filesystem::path& path);

// Anyone may read (and enter) it, no one but root may change it.
void ReadOnlyForEveryone(const std::filesystem::path& path);

}  // namespace vt::test
