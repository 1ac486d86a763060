#include "launcher.h"

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ruvel {
namespace {

std::string base_name(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string trim(std::string s) {
    const char* ws = " \t\r\n";
    s.erase(0, s.find_first_not_of(ws));
    s.erase(s.find_last_not_of(ws) + 1);
    return s;
}

// The kernel keeps at most 15 characters of a process name; a longer name is
// confirmed from the executable link or the first two command-line words
// (a script runs as "interpreter script").
bool process_matches(const std::string& pid_dir, const std::string& name) {
    const std::string stat = read_file(pid_dir + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z')
        return false;
    const std::string comm = trim(read_file(pid_dir + "/comm"));
    if (comm != name.substr(0, 15))
        return false;
    if (name.size() <= 15)
        return true;
    char link[4096];
    const ssize_t n = readlink((pid_dir + "/exe").c_str(), link, sizeof link - 1);
    if (n > 0 && base_name(std::string(link, size_t(n))) == name)
        return true;
    const std::string cmdline = read_file(pid_dir + "/cmdline");
    size_t start = 0;
    for (int word = 0; word < 2 && start < cmdline.size(); ++word) {
        const size_t end = cmdline.find('\0', start);
        if (base_name(cmdline.substr(start, end - start)) == name)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

// Plain reads: a stream reading a file whose read fails (ESRCH from the /proc files of a
// process that has just ended) throws even with its exceptions off.
std::string read_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return out;
}

std::string get_program_files_folder_path() { return "/opt"; }

std::string setup_program_path(const std::string& launcher_dir) {
    if (const char* env = std::getenv("RUVEL_SETUP_PROGRAM"); env && *env)
        return env;
    std::ifstream ini(launcher_dir + "/ruvel.ini");
    for (std::string line; std::getline(ini, line);) {
        line = trim(line);
        if (line.rfind("setup_program", 0) == 0) {
            const auto eq = line.find('=');
            if (eq != std::string::npos && !trim(line.substr(eq + 1)).empty())
                return trim(line.substr(eq + 1));
        }
    }
    std::string folder = get_program_files_folder_path();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "ZELK7/" + kSetupName;
}

bool isexerunning(const std::string& name, bool terminate) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* entry = readdir(proc)) {
        const char* d = entry->d_name;
        if (*d < '0' || *d > '9')
            continue;
        if (!process_matches(std::string("/proc/") + d, name))
            continue;
        found = true;
        if (terminate)
            kill(pid_t(std::atoi(d)), SIGTERM);
    }
    closedir(proc);
    return found;
}

int run_setup_and_wait(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "Ruvel: the USB cable driver set-up program was not found: %s\n",
                     path.c_str());
        return 1;
    }
    if (access(path.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "Ruvel: the USB cable driver set-up program cannot be run: %s\n",
                     path.c_str());
        return 1;
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    if (const int err = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ)) {
        std::fprintf(stderr, "Ruvel: could not start %s: %s\n", path.c_str(), std::strerror(err));
        return 1;
    }
    // Wait for our own child, then for any process of the same name (one that ran
    // before us, or one the set-up program restarted). A short pause keeps the
    // wait from spinning a core.
    const std::string name = base_name(path);
    bool child_alive = true;
    while (true) {
        if (child_alive && waitpid(child, nullptr, WNOHANG) == child)
            child_alive = false;
        if (!child_alive && !isexerunning(name))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

} // namespace ruvel
