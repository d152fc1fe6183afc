#pragma once
// A fresh home for the program under test: its XDG folders in a new temporary folder and the
// variables that point the program at them.

#include "tests/engine/ServiceProcesses.h"
#include "tests/support/TempHome.h"

#include <filesystem>
#include <string>

struct ProgramHome {
    std::string folder;
    // Where the program keeps its files.
    std::string dataFolder;
    // HOME and the XDG folders; the caller adds the display, the sound server and the rest.
    testsvc::Env env;

    // The variables of an X11 session: the display, Qt's platform for it and the sound server.
    void addX11Session(const std::string& display, const std::string& pulseServer) {
        env.insert(
            env.end(),
            {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"PULSE_SERVER", pulseServer}});
    }
};

// runtimeDir: the session's runtime folder, when it has one of its own (a Wayland compositor's,
// where its socket is); empty for a private one in the home, mode 0700 as the session's.
inline ProgramHome MakeProgramHome(const std::string& runtimeDir = {}) {
    namespace fs = std::filesystem;
    ProgramHome h;
    h.folder = MakeTempFolder("home");
    for (const char* sub : {"/data", "/config", "/cache"})
        fs::create_directories(h.folder + sub);
    std::string runtime = runtimeDir;
    if (runtime.empty()) {
        runtime = h.folder + "/runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }
    h.dataFolder = h.folder + "/data/Chimewell";
    h.env = {{"HOME", h.folder},
             {"XDG_DATA_HOME", h.folder + "/data"},
             {"XDG_CONFIG_HOME", h.folder + "/config"},
             {"XDG_CACHE_HOME", h.folder + "/cache"},
             {"XDG_RUNTIME_DIR", runtime}};
    return h;
}
