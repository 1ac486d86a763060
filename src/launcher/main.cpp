// Ruvel: starts the USB cable driver's set-up program and waits until it has finished.
#include "launcher.h"

#include <climits>
#include <string>
#include <unistd.h>

int main() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string(".");
    dir = dir.substr(0, dir.find_last_of('/'));
    return ruvel::run_setup_and_wait(ruvel::setup_program_path(dir));
}
