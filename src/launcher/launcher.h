#pragma once
#include <string>

namespace ruvel {

// File name of the cable driver's set-up program, as the installation places it.
inline constexpr const char* kSetupName = "CDM20814_Setup.exe";

// The folder add-on programs are installed under ("/opt" here, Program Files elsewhere).
std::string get_program_files_folder_path();

// Which set-up program to start: $RUVEL_SETUP_PROGRAM, else `setup_program=` in "ruvel.ini"
// beside the launcher, else the program files folder + "/ZELK7/" + kSetupName.
std::string setup_program_path(const std::string& launcher_dir);

// The whole of a file, or what could be read of it before a read failed: empty when it cannot
// be opened. Never throws: the files of a process that ends while it is looked at fail so.
std::string read_file(const std::string& path);

// True when a live process runs the executable or script of exactly this file name.
// With terminate set, every such process is also sent SIGTERM.
bool isexerunning(const std::string& name, bool terminate = false);

// Starts the set-up program and returns once it and every process of its name have ended.
// Returns 0, or 1 with a message on stderr when the program is missing or cannot start.
int run_setup_and_wait(const std::string& path);

} // namespace ruvel
