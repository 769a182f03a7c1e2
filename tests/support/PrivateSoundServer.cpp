/*
 * Starts a PulseAudio server as a direct child, waits for its socket file to appear, and ends it
 * again. Start prepares folders, arguments and environment before the fork, then watches both for
 * the socket and for an early exit. mPid ties Start to Stop: it is above zero only while there is
 * a child still to be waited for.
 */
#include "support/PrivateSoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vt::test {
namespace {

// Polls every 10 ms without blocking. True means the child has also been reaped, so its id must
// not be signalled or waited for afterwards.
bool Ended(pid_t pid, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

bool PrivateSoundServer::Start(std::string& error) {
    std::filesystem::create_directories(mFolder / "runtime");
    std::filesystem::create_directories(mFolder / "state");
    std::filesystem::create_directories(mFolder / "config");
    const std::string home = mFolder.string();
    // Without daemonizing, the forked process stays the server itself, so mPid is the right one to
    // signal and wait for.
    std::vector<std::string> words = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--use-pid-file=no",
        "--system=no",
        "--exit-idle-time=-1",
        "--realtime=no",
        "--high-priority=no",
        "--disable-shm=yes",
        "--log-target=stderr",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket().string()};
    // Each sink is one argument, blanks included, as no shell splits it. PulseAudio splits the
    // module's settings at blanks, hence one-word descriptions.
    for (const Sink& sink : mSinks)
        words.push_back("--load=module-null-sink sink_name=" + sink.name + " rate=" +
                        std::to_string(kRate) +
                        " sink_properties=device.description=" + sink.description);
    // This is the server's whole environment; nothing is inherited from the test's.
    std::vector<std::string> environment = {
        "HOME=" + home, "XDG_CONFIG_HOME=" + (mFolder / "config").string(),
        "XDG_RUNTIME_DIR=" + (mFolder / "runtime").string(),
        "PULSE_RUNTIME_PATH=" + (mFolder / "runtime").string(),
        "PULSE_STATE_PATH=" + (mFolder / "state").string(), "PATH=/usr/bin:/bin",
        // No session bus: the server has nothing of the desktop's to talk to.
        "DBUS_SESSION_BUS_ADDRESS=disabled:", "DBUS_SYSTEM_BUS_ADDRESS=disabled:"};
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int out = open(log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    mPid = fork();
    if (mPid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // The program is looked up along this process's own PATH, not the one in envp.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (out >= 0)
        close(out);
    if (mPid < 0) {
        error = "fork failed";
        return false;
    }
    // Ready once its socket takes a connection.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // Serves as the pause between two looks at the socket as well, about 20 ms each.
        if (Ended(mPid, std::chrono::milliseconds(20))) {
            // Already reaped, so the id is forgotten and Stop will not signal a process that has
            // since been given the same number.
            mPid = -1;
            error = "the server stopped at once (see " + log().string() + ")";
            return false;
        }
        if (std::filesystem::exists(socket()))
            return true;
    }
    error = "the server did not open its socket";
    Stop();
    return false;
}

void PrivateSoundServer::Stop() {
    // Makes a second call harmless, and keeps kill from getting 0 or -1, which address whole
    // groups of processes.
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    // The server gets five seconds to end by itself. SIGKILL cannot be ignored, so the wait after
    // it may block.
    if (!Ended(mPid, std::chrono::seconds(5))) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    mPid = -1;
}

}  // namespace vt::test
