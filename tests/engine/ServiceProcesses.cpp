#include "tests/engine/ServiceProcesses.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Read by ChildEnvironment to copy the test process's own variables into each child.
extern char** environ;

namespace testsvc {

namespace {
using Clock = std::chrono::steady_clock;

// Resolves argv[0] the way a shell would: a name with a slash is used as given, otherwise the
// first executable match in the PATH entries, in order. It returns an empty string when nothing
// matches, which start reports as "not found on PATH".
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The loop runs while start equals the size too, so the last entry is reached even when it is
    // the only one; after the last entry start becomes size + 1 and the loop ends.
    while (start <= rest.size()) {
        // For the last entry find gives npos, and min turns it into the end of the string so the
        // substring runs to the end.
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        const std::string candidate = rest.substr(start, end - start) + "/" + name;
        // Empty entries are skipped rather than searched as the current folder: for "/a::/b" only
        // "/a" and "/b" are tried.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Our environment with the overrides applied, as "NAME=value" strings.
std::vector<std::string> ChildEnvironment(const Env& env) {
    // A map, so an override replaces an inherited variable of the same name and each name appears
    // once in the child's environment.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::size_t eq = entry.find('=');
        // Entries without '=' are dropped.
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Overrides are applied after the inherited values so they win; an empty value sets the
    // variable to empty, it does not remove it.
    for (const auto& [name, value] : env)
        vars[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : vars)
        out.push_back(name + "=" + value);
    return out;
}

// The pointers point into the strings' own buffers, so strings must stay alive and unchanged until
// execve; the trailing null ends the array as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Callers may pass a null error, as RunCommand does.
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr)
        *error = text;
}

} // namespace

// Calls startOnce up to attempts times and returns at the first success. Failure reasons are
// joined in order, for example "first; then second", and written to error only when every attempt
// failed.
bool StartWithRetry(const std::function<bool(std::string*)>& startOnce, std::string* error,
                    int attempts) {
    std::string reasons;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::string reason;
        if (startOnce(&reason))
            return true;
        reasons += (reasons.empty() ? "" : "; then ") + reason;
    }
    SetError(error, reasons);
    return false;
}

// Polls cond every 20 ms. At the deadline cond is asked once more, so a condition that became true
// during the last sleep still counts; with a zero or negative timeout cond is called at most
// twice.
bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!cond()) {
        if (Clock::now() >= deadline)
            return cond();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A test that fails early still ends its child here.
ChildProcess::~ChildProcess() {
    stop();
}

// Any child this object still runs is stopped first, so one object supervises at most one child.
bool ChildProcess::start(const std::vector<std::string>& argv, const Options& options,
                         std::string* error) {
    stop();
    if (argv.empty()) {
        SetError(error, "no program");
        return false;
    }
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        SetError(error, argv[0] + " not found on PATH");
        return false;
    }
    // Everything the child needs is prepared here: after fork only async-signal-safe calls.
    std::vector<std::string> args = argv;
    // Built before fork, so the child does not allocate.
    std::vector<std::string> envStrings = ChildEnvironment(options.env);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(envStrings);

    // The pipe exists only when pipeFd is set. Both ends are close-on-exec; dup2 gives the copy at
    // pipeFd no such flag, so only that descriptor reaches the new program.
    int fds[2] = {-1, -1};
    if (options.pipeFd >= 0 && ::pipe2(fds, O_CLOEXEC) != 0) {
        SetError(error, std::string("pipe: ") + std::strerror(errno));
        return false;
    }
    int outFd = -1;
    // The file is truncated on each start. If it cannot be opened, outFd stays -1 and the child
    // keeps the test's own standard output.
    if (!options.stdoutFile.empty())
        outFd = ::open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Taken before fork so the child can tell whether its parent has already died.
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no signal will ever come, so the child ends
        // at once.
        if (::getppid() != parent)
            ::_exit(126);
        // Signal masks survive exec; an empty mask means a blocked signal in the test cannot keep
        // SIGTERM from the child.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(nullFd, 0);
        if (outFd >= 0)
            ::dup2(outFd, 1);
        // Without quiet, the child's errors go to the test's standard error.
        if (options.quiet)
            ::dup2(nullFd, 2);
        // The write end lands on the chosen descriptor: 1 for RunCommand, 3 for Xvfb's -displayfd
        // 3 and dbus-daemon's --print-address=3.
        if (fds[1] >= 0)
            ::dup2(fds[1], options.pipeFd);
        ::execve(program.c_str(), argp.data(), envp.data());
        ::_exit(127);
    }
    // The parent drops its write end; otherwise reads would never see end of output after the
    // child exits.
    if (fds[1] >= 0)
        ::close(fds[1]);
    if (outFd >= 0)
        ::close(outFd);
    if (nullFd >= 0)
        ::close(nullFd);
    // Descriptors are already closed above, so a fork failure only has the read end left to close.
    if (pid < 0) {
        if (fds[0] >= 0)
            ::close(fds[0]);
        SetError(error, std::string("fork: ") + std::strerror(errno));
        return false;
    }
    pid_ = pid;
    // The read end stays with the object for readLine; stop closes it.
    pipe_ = fds[0];
    buffered_.clear();
    return true;
}

// Returns one line without its newline, from what is buffered or else by polling the pipe until
// the deadline. At end of output a last unterminated line is returned once: a child writing
// "ab\ncd" and exiting gives "ab", then "cd", then nothing.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        const std::size_t nl = buffered_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return line;
        }
        if (pipe_ < 0)
            return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{pipe_, POLLIN, 0};
        // A timeout or an interrupted poll goes back round; the deadline check above ends the
        // wait.
        if (::poll(&p, 1, int(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(pipe_, chunk, sizeof chunk);
        // End of file and read errors alike close the pipe for good.
        if (n <= 0) {
            // End of output: hand back a last line without its end, if any.
            ::close(pipe_);
            pipe_ = -1;
            if (buffered_.empty())
                return std::nullopt;
            // The added newline lets the next pass hand back the remainder through the usual path.
            buffered_ += '\n';
            continue;
        }
        buffered_.append(chunk, std::size_t(n));
    }
}

// Reaps the child once it has ended and forgets its pid, so after running returns false, wait has
// no exit status left to give.
bool ChildProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Gives the exit code of a normal exit. A timeout leaves the child running and the pid kept; death
// by a signal, or no child, also give nothing.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    int status = 0;
    if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeout))
        return std::nullopt;
    pid_ = -1;
    // The pid is already cleared here: the child has been reaped even though no code is returned.
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

// SIGTERM first, then up to 5 s for the child to end, then SIGKILL and a blocking wait, so the
// child is reaped before the pid is dropped. A second call finds pid and pipe at -1 and does
// nothing.
void ChildProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 5s);
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (pipe_ >= 0)
        ::close(pipe_);
    pipe_ = -1;
}

// Runs argv with its standard output piped back and returns all of it, each line ending in a
// newline even when the last one had none. One deadline covers both reading and waiting; a failed
// start, a timeout, a non-zero exit or death by a signal all give nothing.
std::optional<std::string> RunCommand(const std::vector<std::string>& argv, const Env& env,
                                      std::chrono::milliseconds timeout, bool quiet) {
    const auto deadline = Clock::now() + timeout;
    ChildProcess child;
    ChildProcess::Options options;
    options.env = env;
    options.pipeFd = 1;
    options.quiet = quiet;
    if (!child.start(argv, options, nullptr))
        return std::nullopt;
    std::string out;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt; // child is killed by its destructor
        // readLine gets only the time left, so a silent child cannot hold the call past the
        // deadline.
        const std::optional<std::string> line = child.readLine(left);
        if (!line)
            break;
        out += *line + "\n";
    }
    // The time left may already be zero; WaitUntil still checks the child once.
    const std::optional<int> code =
        child.wait(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    // An empty optional also differs from 0, so a timeout or a signal ends here as well as a
    // non-zero code.
    if (code != 0)
        return std::nullopt;
    return out;
}

// Folder and sink name are kept for each retry of startOnce.
bool PulseAudioServer::start(const std::string& folder, std::string* error,
                             const std::string& sinkName) {
    folder_ = folder;
    sink_ = sinkName;
    std::filesystem::create_directories(folder);
    return StartWithRetry([this](std::string* reason) { return startOnce(reason); }, error);
}

bool PulseAudioServer::startOnce(std::string* error) {
    const std::string& folder = folder_;
    const std::string& sinkName = sink_;
    // A socket left by a server that did not come up would stop the next one.
    std::error_code ignored;
    std::filesystem::remove(folder + "/native", ignored);
    // -n loads no default configuration, so the server has just these two modules: a unix socket
    // with anonymous access in folder, and the null sink; an exit-idle-time of -1 keeps it up with
    // no clients.
    const std::vector<std::string> argv = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--disallow-exit",
        "--use-pid-file=no",
        "-L",
        "module-native-protocol-unix auth-anonymous=1 socket=" + folder + "/native",
        "-L",
        "module-null-sink sink_name=" + sinkName + " rate=44100 channels=2 norewinds=1"};
    if (!process_.start(argv, {}, error))
        return false;
    // PULSE_SERVER points pactl at this server rather than at any session server.
    const Env env = {{"PULSE_SERVER", address()}};
    const bool up = WaitUntil(
        [&] {
            // Ready when the sink list names sinkName; a server that exits also ends the wait, and
            // the check below tells the two apart.
            return !process_.running() || RunCommand({"pactl", "list", "short", "sinks"}, env, 10s)
                                                  .value_or("")
                                                  .find(sinkName) != std::string::npos;
        },
        kReadyTimeout);
    if (!up || !process_.running()) {
        SetError(error, "pulseaudio did not come up");
        process_.stop();
        return false;
    }
    return true;
}

// parec records the sink's monitor as raw 16-bit little-endian stereo at 44100 Hz into file,
// truncated at start; the 20 ms latency gets audio into the file soon after it plays.
bool SinkRecorder::start(const PulseAudioServer& server, const std::string& file,
                         std::string* error) {
    file_ = file;
    ChildProcess::Options options;
    options.env = {{"PULSE_SERVER", server.address()}};
    options.stdoutFile = file;
    return process_.start({"parec", "-d", server.sinkName() + ".monitor", "--format=s16le",
                           "--rate=44100", "--channels=2", "--latency-msec=20"},
                          options, error);
}

// A missing file counts as 0 bytes.
std::size_t SinkRecorder::bytes() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : std::size_t(size);
}

// Rereads the whole file on each call and gives the peak absolute sample of each window of kRate /
// 100 frames of kFrameBytes each; a partial window at the end is left out until it fills.
std::vector<int> SinkRecorder::windowPeaks() const {
    std::ifstream in(file_, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    constexpr std::size_t kWindowBytes = kRate / 100 * kFrameBytes;
    std::vector<int> peaks;
    for (std::size_t w = 0; w + kWindowBytes <= data.size(); w += kWindowBytes) {
        int peak = 0;
        // Samples are 2 bytes and channels interleave, so both channels are checked; memcpy avoids
        // reading an unaligned int16_t.
        for (std::size_t i = w; i < w + kWindowBytes; i += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, &data[i], 2);
            // abs on int, so -32768 gives 32768 without overflow.
            peak = std::max(peak, std::abs(int(sample)));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

// env_ is kept for each retry of startOnce.
bool PrivateBus::start(std::string* error, const Env& env) {
    env_ = env;
    return StartWithRetry([this](std::string* reason) { return startOnce(reason); }, error);
}

bool PrivateBus::startOnce(std::string* error) {
    ChildProcess::Options options;
    // With --print-address=3 the daemon writes its address as one line on descriptor 3, which this
    // pipe returns.
    options.pipeFd = 3;
    options.env = env_;
    if (!process_.start(
            {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"}, options,
            error))
        return false;
    const std::optional<std::string> line = process_.readLine(kReadyTimeout);
    if (!line || line->empty()) {
        SetError(error, "dbus-daemon printed no address");
        process_.stop();
        return false;
    }
    // The first line is the bus address for clients.
    address_ = *line;
    return true;
}

// Runs a gdbus call on the system bus at bus_ and returns its output, or nothing on failure or
// after 30 s.
std::optional<std::string> LogindMock::call(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"gdbus", "call", "--system"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, {{"DBUS_SYSTEM_BUS_ADDRESS", bus_}}, 30s);
}

bool LogindMock::start(const std::string& busAddress, const std::string& logFile,
                       std::string* error) {
    // Set before the attempts, because call, which the readiness check uses, reads it.
    bus_ = busAddress;
    return StartWithRetry(
        [this, &logFile](std::string* reason) { return startOnce(logFile, reason); }, error);
}

bool LogindMock::startOnce(const std::string& logFile, std::string* error) {
    ChildProcess::Options options;
    options.env = {{"DBUS_SYSTEM_BUS_ADDRESS", bus_}};
    // The system python: it has python3-dbusmock, another python on PATH may not.
    if (!process_.start(
            {"/usr/bin/python3", "-m", "dbusmock", "--template", "logind", "-l", logFile}, options,
            error))
        return false;
    // Up once the manager answers on its object with the mock's interface.
    const bool up = WaitUntil([&] { return !process_.running() || isMock(); }, kReadyTimeout);
    if (!up || !process_.running()) {
        SetError(error, "the logind mock did not come up");
        process_.stop();
        return false;
    }
    return true;
}

// True only when introspecting the manager object shows the mock's own interface, so a bus that
// does not yet answer, or answers without the mock, reads as not ready.
bool LogindMock::isMock() const {
    const std::optional<std::string> xml =
        call({"--dest", "org.freedesktop.login1", "--object-path", "/org/freedesktop/login1",
              "--method", "org.freedesktop.DBus.Introspectable.Introspect"});
    return xml && xml->find("org.freedesktop.DBus.Mock") != std::string::npos;
}

std::string LogindMock::calls() const {
    return call({"--dest", "org.freedesktop.login1", "--object-path", "/org/freedesktop/login1",
                 "--method", "org.freedesktop.DBus.Mock.GetCalls"})
        .value_or("");
}

bool LogindMock::clearCalls() const {
    return call({"--dest", "org.freedesktop.login1", "--object-path", "/org/freedesktop/login1",
                 "--method", "org.freedesktop.DBus.Mock.ClearCalls"})
        .has_value();
}

// The signal's one boolean argument is given in GVariant text with signature "b".
bool LogindMock::emitPrepareForSleep(bool sleeping) const {
    return call({"--dest", "org.freedesktop.login1", "--object-path", "/org/freedesktop/login1",
                 "--method", "org.freedesktop.DBus.Mock.EmitSignal",
                 "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                 sleeping ? "[<true>]" : "[<false>]"})
        .has_value();
}

std::string LogindMock::inhibitors() const {
    return call({"--dest", "org.freedesktop.login1", "--object-path", "/org/freedesktop/login1",
                 "--method", "org.freedesktop.login1.Manager.ListInhibitors"})
        .value_or("");
}

// args begins with the method name; destination and object path are always the notification
// service's.
std::optional<std::string> NotificationMock::call(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"gdbus",
                                     "call",
                                     "--session",
                                     "--dest",
                                     "org.freedesktop.Notifications",
                                     "--object-path",
                                     "/org/freedesktop/Notifications",
                                     "--method"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, {{"DBUS_SESSION_BUS_ADDRESS", bus_}}, 30s);
}

// capabilities becomes the template's JSON parameter: "body actions persistence" gives
// {"capabilities": "body actions persistence"}. The lambda captures by reference, which holds
// because StartWithRetry runs it before start returns.
bool NotificationMock::start(const std::string& busAddress, const std::string& capabilities,
                             const std::string& logFile, std::string* error) {
    bus_ = busAddress;
    return StartWithRetry(
        [&](std::string* reason) {
            ChildProcess::Options options;
            options.env = {{"DBUS_SESSION_BUS_ADDRESS", bus_}};
            if (!process_.start({"/usr/bin/python3", "-m", "dbusmock", "--template",
                                 "notification_daemon", "-p",
                                 "{\"capabilities\": \"" + capabilities + "\"}", "-l", logFile},
                                options, reason))
                return false;
            const bool up = WaitUntil(
                [&] {
                    if (!process_.running())
                        return true;
                    // Ready once the notification object shows the mock's interface, as for
                    // LogindMock.
                    const auto xml = call({"org.freedesktop.DBus.Introspectable.Introspect"});
                    return xml && xml->find("org.freedesktop.DBus.Mock") != std::string::npos;
                },
                kReadyTimeout);
            if (!up || !process_.running()) {
                SetError(reason, "the notification mock did not come up");
                process_.stop();
                return false;
            }
            return true;
        },
        error);
}

std::string NotificationMock::calls() const {
    return call({"org.freedesktop.DBus.Mock.GetCalls"}).value_or("");
}

// Signature "us": id 1 and key "5" are sent as [<uint32 1>, <'5'>].
bool NotificationMock::emitActionInvoked(unsigned id, const std::string& key) const {
    return call({"org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.Notifications",
                 "ActionInvoked", "us", "[<uint32 " + std::to_string(id) + ">, <'" + key + "'>]"})
        .has_value();
}

bool VirtualDisplay::start(std::string* error) {
    return StartWithRetry([this](std::string* reason) { return startOnce(reason); }, error);
}

// Xvfb picks a free display number itself and writes it on descriptor 3; TCP listening is off.
bool VirtualDisplay::startOnce(std::string* error) {
    ChildProcess::Options options;
    options.pipeFd = 3;
    if (!process_.start(
            {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, options,
            error))
        return false;
    // Xvfb writes the display's number once it takes connections.
    const std::optional<std::string> line = process_.readLine(kReadyTimeout);
    if (!line || line->empty()) {
        SetError(error, "Xvfb printed no display");
        process_.stop();
        return false;
    }
    // A printed "99" becomes display ":99".
    display_ = ":" + *line;
    return true;
}

namespace {

// Whether a system tray owns the tray selection of the display's first screen (asked through
// libX11 from the system python, which every test machine has).
bool HasTray(const std::string& display) {
    static const char* const ask =
        "import ctypes\n"
        "x = ctypes.CDLL('libX11.so.6')\n"
        "x.XOpenDisplay.restype = ctypes.c_void_p\n"
        "x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]\n"
        "x.XInternAtom.restype = ctypes.c_ulong\n"
        "x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]\n"
        "x.XGetSelectionOwner.restype = ctypes.c_ulong\n"
        "d = x.XOpenDisplay(None)\n"
        "print('owned' if d and x.XGetSelectionOwner(d, x.XInternAtom(d, b'_NET_SYSTEM_TRAY_S0', "
        "0)) "
        "else 'none')\n";
    // RunCommand ends the output with a newline, hence the comparison with "owned\n"; a failed run
    // gives "" and counts as no tray.
    return RunCommand({"/usr/bin/python3", "-c", ask}, {{"DISPLAY", display}}, 10s).value_or("") ==
           "owned\n";
}

} // namespace

bool WindowManager::start(const std::string& display, std::string* error) {
    // On a loaded machine icewm now and then ends before it has taken the display.
    return StartWithRetry(
        [this, &display](std::string* reason) { return startOnce(display, reason); }, error, 3);
}

bool WindowManager::startOnce(const std::string& display, std::string* error) {
    ChildProcess::Options options;
    options.env = {{"DISPLAY", display}};
    // --replace: an attempt before this one may still hold the window manager's selection
    // while the X server has not yet noticed that it ended.
    if (!process_.start({"icewm", "--replace"}, options, error))
        return false;
    // Ready once it manages the screen and its tray has taken the tray selection: a program
    // started before that finds no tray and opens its main window instead.
    const bool up = WaitUntil(
        [&] {
            // xprop prints "window id" only when the root window carries _NET_SUPPORTING_WM_CHECK,
            // which a running window manager sets.
            return !process_.running() ||
                   (RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
                               {{"DISPLAY", display}}, 10s)
                            .value_or("")
                            .find("window id") != std::string::npos &&
                    HasTray(display));
        },
        kReadyTimeout);
    if (!up || !process_.running()) {
        // The message tells an icewm that ended apart from one that was still starting.
        SetError(error, process_.running() ? "icewm did not come up in time"
                                           : "icewm ended before it took the display");
        process_.stop();
        return false;
    }
    return true;
}

bool AccessibilityBus::start(const std::string& runtimeDir, const std::string& display,
                             std::string* error) {
    // On a loaded machine the launcher now and then ends before its bus is up.
    return StartWithRetry(
        [&](std::string* reason) { return startOnce(runtimeDir, display, reason); }, error, 3);
}

bool AccessibilityBus::startOnce(const std::string& runtimeDir, const std::string& display,
                                 std::string* error) {
    // Clears the launcher and session bus an earlier attempt may have left.
    stop();
    display_ = display;
    // The session bus the launcher registers on; its address also goes to the program through
    // env().
    if (!session_.start(error))
        return false;
    ChildProcess::Options options;
    // The launcher reads its settings from GSettings: from memory, not from the user's dconf.
    options.env = {{"DBUS_SESSION_BUS_ADDRESS", session_.address()},
                   {"DISPLAY", display},
                   {"XDG_RUNTIME_DIR", runtimeDir},
                   {"GSETTINGS_BACKEND", "memory"}};
    // If the launcher cannot start, the session bus is stopped too, so a retry starts both afresh.
    if (!launcher_.start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"},
                         options, error)) {
        session_.stop();
        return false;
    }
    // Prints "('unix:path=.../at-spi/bus_0,guid=...',)" once the bus runs.
    const std::vector<std::string> getAddress = {
        "gdbus",         "call",         "--session",
        "--dest",        "org.a11y.Bus", "--object-path",
        "/org/a11y/bus", "--method",     "org.a11y.Bus.GetAddress"};
    std::string reply;
    const bool up = WaitUntil(
        [&] {
            if (!launcher_.running())
                return true;
            reply = RunCommand(getAddress, {{"DBUS_SESSION_BUS_ADDRESS", session_.address()}}, 10s)
                        .value_or("");
            return reply.find("unix:") != std::string::npos;
        },
        kReadyTimeout);
    // The address runs from "unix:" to the next quote: "('unix:path=/x,guid=y',)" gives
    // "unix:path=/x,guid=y". When from is npos, find from npos also gives npos, and the check
    // below fails.
    const std::size_t from = reply.find("unix:");
    const std::size_t to = reply.find('\'', from);
    if (!up || !launcher_.running() || from == std::string::npos || to == std::string::npos) {
        SetError(error, launcher_.running() ? "at-spi-bus-launcher gave no bus address in time"
                                            : "at-spi-bus-launcher ended before its bus was up");
        stop();
        return false;
    }
    // Kept here; env() does not hand it out.
    a11yAddress_ = reply.substr(from, to - from);
    return true;
}

Env AccessibilityBus::env() const {
    // Not AT_SPI_BUS_ADDRESS: with it, Qt 6.4 puts nothing on the bus. Qt and the client
    // both find the bus through the launcher on the session bus (or the root window).
    return {{"DISPLAY", display_},
            {"DBUS_SESSION_BUS_ADDRESS", session_.address()},
            {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
}

// The launcher goes first, then the bus it is registered on.
void AccessibilityBus::stop() {
    launcher_.stop();
    session_.stop();
    a11yAddress_.clear();
}

// The script waits up to 60 s for its target; RunCommand allows 120 s so the script can finish and
// report by itself. Its errors show in the test's output.
std::optional<std::string> Controls::run(const std::vector<std::string>& args) const {
    // The system python: it has the AT-SPI bindings, another python on PATH may not.
    std::vector<std::string> argv = {"/usr/bin/python3", script_, "--timeout", "60"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, env_, 120s, false);
}

// Expects "x y width height" as four integers; any failure to run or to parse gives nothing.
std::optional<Rect> Controls::extents(const std::vector<std::string>& selector) const {
    std::vector<std::string> args = selector;
    args.push_back("--extents");
    const std::optional<std::string> out = run(args);
    Rect r;
    if (!out || !(std::istringstream(*out) >> r.x >> r.y >> r.width >> r.height))
        return std::nullopt;
    return r;
}

// Clicks the centre of the control's extents: x 100, y 50, width 80, height 20 gives 140, 60. An
// empty or unknown extent clicks nothing and gives false.
bool Controls::click(const std::vector<std::string>& selector) const {
    const std::optional<Rect> r = extents(selector);
    if (!r || r->width <= 0 || r->height <= 0)
        return false;
    return RunCommand({"xdotool", "mousemove", std::to_string(r->x + r->width / 2),
                       std::to_string(r->y + r->height / 2), "click", "1"},
                      env_, 20s)
        .has_value();
}

// Drops the one newline RunCommand added, so a button named Ok reads as "Ok".
std::optional<std::string> Controls::text(const std::vector<std::string>& selector) const {
    std::vector<std::string> args = selector;
    args.push_back("--text");
    std::optional<std::string> out = run(args);
    if (out && !out->empty() && out->back() == '\n')
        out->pop_back();
    return out;
}

} // namespace testsvc
