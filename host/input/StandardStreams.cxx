// Descriptors 0 to 2 as the host was started with them: a closed one is taken over by /dev/null.
#include "host/input/StandardStreams.hxx"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace host {
namespace {
std::array<bool, 3> closed{};
}  // namespace

bool openClosedStandardDescriptors() {
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed[static_cast<unsigned>(fd)] = true;
        // open takes the lowest free descriptor, which is fd: those below it are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd)
            return false;
    }
    return true;
}

bool closedAtStart(int fd) {
    return fd >= 0 && fd < 3 && closed[static_cast<unsigned>(fd)];
}

}  // namespace host
