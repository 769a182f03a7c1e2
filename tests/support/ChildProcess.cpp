/*
 * Runs test code in a forked process and arranges file ownership and modes, so that permission
 * rules can be tested even when the suite runs as root. Files are prepared with GiveToPlayer or
 * ReadOnlyForEveryone while still root, and the body given to RunInChild then calls DropRoot,
 * which cannot be undone in that process.
 */
#include "support/ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
            code = 254;
        }
        ::_exit(code);
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs; EINTR therefore means wait
    // again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

bool DropRoot() {
    if (::geteuid() != 0)
        return true;
    // The user id goes last: without root the groups could no longer be changed.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

void GiveToPlayer(const std::filesystem::path& path) {
    if (::geteuid() != 0)
        return;
    (void)!::lchown(path.c_str(), kNobody, kNobody);
    // symlink_status does not follow a link, so a link to a folder is not walked.
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        (void)!::lchown(entry.path().c_str(), kNobody, kNobody);
}

void ReadOnlyForEveryone(const std::filesystem::path& path) {
    using std::filesystem::perms;
    // A folder needs the execute bit to be entered; a plain file gets none.
    const perms enter =
        std::filesystem::is_directory(path) ? perms::owner_exec | perms::others_exec : perms::none;
    std::filesystem::permissions(path, perms::owner_read | perms::others_read | enter);
}

}  // namespace vt::test
