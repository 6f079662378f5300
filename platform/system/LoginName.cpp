/*
 * Uses the reentrant getpwuid_r, which puts the entry's strings into the caller's buffer, so the
 * name is copied out before that buffer goes.
 */
#include "LoginName.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace sys
{

QString LoginName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 where it knows no limit.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace sys
