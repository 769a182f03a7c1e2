/*
 * Runs test code or whole programs in child processes, and sets up the user and file permissions
 * such children meet. RunInChild forks, waits and hands back an exit code, while StartProgram
 * returns at once and leaves the waiting to its caller. DropRoot and GiveToPlayer share one user
 * id, so a child that gave up root owns the files handed over beforehand.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

namespace vt::test {

int RunInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int code = 255;
        try {
            code = body();
        } catch (const std::exception&) {
            // A body that throws a standard exception is reported as 254, so bodies should keep
            // that number free.
            code = 254;
        }
        ::_exit(code);
    }
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so EINTR means wait again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // Only the low eight bits survive an exit: a body returning 256 reads as 0. A child killed by
    // a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

pid_t StartProgram(const std::vector<std::string>& words, const std::vector<std::string>& env,
                   const std::filesystem::path& output) {
    // execve wants writable char pointers, so the words are copied. The pointers lead into these
    // strings, which must not change until the fork.
    std::vector<std::string> arguments(words);
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries(env);
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = std::string(*entry).substr(0, std::strcspn(*entry, "="));
        const bool overridden = std::any_of(env.begin(), env.end(), [&](const std::string& e) {
            // The "=" is compared too, so an entry for PATHS does not replace PATH.
            return e.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!overridden)
            entries.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || argv.size() < 2)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // The parent has its process id by now, so a failed execve shows only as exit code 127
        // when the child is waited for.
        _exit(127);
    }
    close(out);
    return child;
}

bool DropRoot() {
    if (::geteuid() != 0)
        return true;
    // Groups go first, because once the user id has changed the process may no longer change them.
    // Setting real, effective and saved ids leaves no way back to root.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

void GiveToPlayer(const std::filesystem::path& path) {
    if (::geteuid() != 0)
        return;
    (void)!::lchown(path.c_str(), kNobody, kNobody);
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a folder is not walked into.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        (void)!::lchown(entry.path().c_str(), kNobody, kNobody);
}

void ReadOnlyForEveryone(const std::filesystem::path& path) {
    using std::filesystem::perms;
    const perms enter =
        std::filesystem::is_directory(path) ? perms::owner_exec | perms::others_exec : perms::none;
    // This replaces the old permissions: a folder ends as 0505, a file as 0404. Nothing inside a
    // folder is changed.
    std::filesystem::permissions(path, perms::owner_read | perms::others_read | enter);
}

}  // namespace vt::test
