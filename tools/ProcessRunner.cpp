/*
 * Starts a program with its output redirected to a file and waits for it to end. Run builds the
 * argument array, lets FileActions describe the child's standard streams, spawns, and turns the
 * wait status into one exit code. A caller should look at started first, then at error and
 * exitCode.
 */
#include "tools/ProcessRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

// Handed to the spawn call, so the child inherits this process's environment.
extern char** environ;

namespace vt {

namespace {

// Frees the spawn attributes on every way out.
class FileActions {
public:
    FileActions() { mReady = posix_spawn_file_actions_init(&mActions) == 0; }
    // Destroying actions that were never initialised is undefined, hence the flag. Copying is
    // ruled out because two owners would destroy the same actions twice.
    ~FileActions() {
        if (mReady) {
            posix_spawn_file_actions_destroy(&mActions);
        }
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // The actions run in the child in the order added, so descriptor 1 must be open before 2 is
    // made a copy of it. Sharing one open file gives both streams one write position, and neither
    // overwrites the other.
    bool Redirect(const std::filesystem::path& output) {
        return mReady &&
               posix_spawn_file_actions_addopen(&mActions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&mActions, 1, output.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0 &&
               posix_spawn_file_actions_adddup2(&mActions, 1, 2) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &mActions; }

private:
    posix_spawn_file_actions_t mActions{};
    bool mReady = false;
};

}  // namespace

ProcessRunner::Result ProcessRunner::Run(const std::vector<std::string>& arguments,
                                         const std::filesystem::path& outputFile) {
    Result result;
    if (arguments.empty() || arguments[0].empty()) {
        result.error = "no program to run";
        return result;
    }
    // The pointers refer to the caller's strings, which outlive the call, and the array must end
    // in a null pointer.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    FileActions actions;
    if (!actions.Redirect(outputFile)) {
        result.error = "cannot set up the output of " + arguments[0];
        return result;
    }
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], actions.Get(), nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (spawned != 0) {
        result.error = "cannot run " + arguments[0] + ": " + std::strerror(spawned);
        return result;
    }
    result.started = true;
    int status = 0;
    // A signal arriving in this process can interrupt the wait, which is then simply resumed.
    // After any other error exitCode stays -1 although started is true.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            result.error = "lost track of " + arguments[0];
            return result;
        }
    }
    // A child killed by signal 9 gives 128 + 9 = 137, the way shells report it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace vt
