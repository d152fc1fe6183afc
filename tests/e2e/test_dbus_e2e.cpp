// The running program on a private session bus, driven by clients no one here wrote (gdbus,
// busctl, dbus-send) and by its own command line, started by the bus when it is not running.
#include "core/ReminderRepository.h"
#include "tests/e2e/ProgramHome.h"
#include "tests/engine/ServiceProcesses.h"
#include "tests/support/ReadAll.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsvc::ChildProcess;
using testsvc::RunCommand;
using testsvc::WaitUntil;

namespace {

const std::string Dest = "org.chimewell.Chimewell";
const std::string Path = "/org/chimewell/Chimewell";
const std::string Reminders1 = "org.chimewell.Reminders1";
const std::string App = "org.freedesktop.Application";

// What Run reports. code stays -1 when the command could not be started or did not end within its
// wait.
struct Outcome {
    int code = -1;
    std::string output; // standard output and error together
};

// The virtual display and window manager are shared by the whole suite. Each test gets a fresh
// home, a fresh private bus and an environment that points every command at them.
class DbusE2E : public ::testing::Test {
protected:
    // Static so that they start once per suite. suiteError keeps why they failed, and every SetUp
    // asserts on it so each test fails with that reason instead of running without a display.
    static inline testsvc::VirtualDisplay display;
    static inline testsvc::WindowManager wm;
    static inline std::string suiteError;

    static void SetUpTestSuite() {
        std::string error;
        // && short-circuits, so the window manager starts only on a running display, and error
        // holds the message of whichever step failed.
        const bool up = display.start(&error) && wm.start(display.display(), &error);
        suiteError = up ? "" : error;
    }
    static void TearDownTestSuite() {
        wm.stop();
        display.stop();
    }

    // A fresh home and a private session bus that carries the program's environment, so that
    // a program it starts for a call finds the display and the folders.
    void SetUp() override {
        ASSERT_TRUE(suiteError.empty()) << suiteError;
        ProgramHome made = MakeProgramHome();
        home = made.folder;
        dataFolder = made.dataFolder;
        made.addX11Session(display.display(), "unix:" + home + "/no-sound");
        env = made.env;
        std::string error;
        // The bus gets env before its own address exists; the address is appended afterwards, so
        // every later Run, StartProgram and monitor reaches this bus and no other.
        ASSERT_TRUE(bus.start(&error, env)) << error;
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.address());
    }
    void TearDown() override {
        // A program the bus started goes with it.
        Run({CHIMLY_PATH, "quit"});
        WaitUntil([&] { return !NameOwned(); }, 60s);
        bus.stop();
    }

    // The command's exit code and its output, standard error included.
    Outcome Run(std::vector<std::string> argv) const {
        // Each run writes to its own numbered file under the home, so the outputs of earlier
        // commands stay apart. runs is mutable because Run is const and is also called from
        // NameOwned.
        const std::string out = home + "/out." + std::to_string(++runs);
        // Wraps the command as sh -c 'exec "$@" 2>&1' sh ..., where the extra "sh" fills $0 so
        // that "$@" is exactly the original argv. exec makes the exit code the command's own, and
        // 2>&1 sends standard error into the same file as standard output.
        argv.insert(argv.begin(), {"sh", "-c", "exec \"$@\" 2>&1", "sh"});
        ChildProcess p;
        ChildProcess::Options options;
        options.env = env;
        options.stdoutFile = out;
        std::string error;
        if (!p.start(argv, options, &error))
            return {-1, error};
        // A command still running after 180 seconds yields no code, which becomes -1. Whatever it
        // wrote by then is still read.
        const std::optional<int> code = p.wait(180s);
        return {code.value_or(-1), ReadAll(out)};
    }
    // args are passed to gdbus as they are, in its text form for values, such as "{'message':
    // <'Tea'>}" for an a{sv} or "1" for a uint32.
    Outcome Gdbus(const std::string& interface, const std::string& method,
                  const std::vector<std::string>& args = {}) const {
        std::vector<std::string> argv{"gdbus",  "call",     "--session",
                                      "--dest", Dest,       "--object-path",
                                      Path,     "--method", interface + "." + method};
        argv.insert(argv.end(), args.begin(), args.end());
        return Run(argv);
    }
    // gdbus prints "(true,)" or "(false,)". A failed call prints neither, so it also counts as not
    // owned.
    bool NameOwned() const {
        return Run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                    "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", Dest})
                   .output.find("true") != std::string::npos;
    }
    // args: Qt's own options, which start the program like none.
    void StartProgram(ChildProcess& p, const std::vector<std::string>& args = {}) {
        // The program is started directly rather than by the bus, and p keeps the process so a
        // test can signal it and read its exit code.
        ChildProcess::Options options;
        options.env = env;
        std::vector<std::string> argv{CHIMLY_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string error;
        ASSERT_TRUE(p.start(argv, options, &error)) << error;
        // A program that is running has not necessarily registered yet; calls are made only once
        // the name has an owner.
        ASSERT_TRUE(WaitUntil([&] { return NameOwned(); }, 120s)) << "the program took no name";
    }
    // The service file with which the bus starts the program for a call.
    void InstallServiceFile() const {
        // Until this file exists the bus has nothing to start for a call to the name, so commands
        // that need the program fail, as the first lines of
        // TheCommandLineStartsTheProgramThroughTheBus check.
        fs::create_directories(home + "/data/dbus-1/services");
        std::ofstream(home + "/data/dbus-1/services/" + Dest + ".service")
            << "[D-BUS Service]\nName=" << Dest << "\nExec=" << CHIMLY_PATH << "\n";
    }
    std::string Windows(const std::string& title) const {
        // Finds visible windows whose title matches the pattern; the ids come one per line. A
        // failure or timeout gives an empty string.
        return RunCommand({"xdotool", "search", "--onlyvisible", "--name", title},
                          {{"DISPLAY", display.display()}}, 10s)
            .value_or("");
    }
    std::string WaitForWindow(const std::string& title) const {
        std::string ids;
        // The lambda keeps the last search result in ids. If no window appears in 120 seconds, ids
        // stays empty and substr returns an empty string, which callers treat as "no window".
        WaitUntil([&] { return !(ids = Windows(title)).empty(); }, 120s);
        return ids.substr(0, ids.find('\n'));
    }
    void Keys(const std::string& window, const std::vector<std::string>& keys) const {
        // --sync waits until the window is active before any key is sent, and the 80 ms delay
        // spaces the keys out.
        std::vector<std::string> args{"xdotool", "windowactivate", "--sync", window,
                                      "key",     "--delay",        "80"};
        args.insert(args.end(), keys.begin(), keys.end());
        RunCommand(args, {{"DISPLAY", display.display()}}, 20s);
    }

    std::string home, dataFolder;
    testsvc::Env env;
    testsvc::PrivateBus bus;
    mutable int runs = 0;
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The local minute as the interface writes it, waiting past the last seconds of a minute so
// that it is still the same minute a moment later.
std::string ThisMinute() {
    // Loops while the second is 45 or later, so at least 15 seconds of the minute remain for the
    // Add call to land in it. For example, at 08:29:50 it sleeps until 08:30:00 and returns the
    // text for 08:30.
    std::time_t t = std::time(nullptr);
    while (std::localtime(&t)->tm_sec >= 45) {
        std::this_thread::sleep_for(1s);
        t = std::time(nullptr);
    }
    char text[32];
    // Same form as the 'at' values in the calls, such as 2030-01-02T08:30.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M", std::localtime(&t));
    return text;
}

} // namespace

TEST_F(DbusE2E, CallsAreAnsweredAsTheEditorWouldAndEveryChangeIsSaved) {
    ChildProcess chimly;
    StartProgram(chimly);
    ChildProcess monitor;
    {
        ChildProcess::Options options;
        options.env = env;
        // The monitor writes to a file, which the test reads afterwards to find the Changed
        // signals.
        options.stdoutFile = home + "/monitor";
        std::string error;
        ASSERT_TRUE(
            monitor.start({"gdbus", "monitor", "--session", "--dest", Dest}, options, &error))
            << error;
        // The monitor prints its first line once it listens.
        ASSERT_TRUE(WaitUntil([&] { return !ReadAll(home + "/monitor").empty(); }, 60s));
    }

    // Confirms both interfaces are exported on the one path, and checks List's signature: an array
    // of (number, dictionary) pairs.
    const Outcome introspection =
        Run({"gdbus", "introspect", "--session", "--dest", Dest, "--object-path", Path});
    EXPECT_TRUE(Has(introspection.output, "interface " + Reminders1)) << introspection.output;
    EXPECT_TRUE(Has(introspection.output, "interface " + App)) << introspection.output;
    EXPECT_TRUE(Has(introspection.output, "List(out a(ua{sv}) ")) << introspection.output;

    // One character over the 100 allowed for a message.
    const std::string tooLong(101, 'a');
    // Rows run in order against one program, so each depends on the ones before it. Add numbers
    // reminders 1 and 2, and the second Remove of 2 finds it gone.
    const struct {
        std::vector<std::string> argv; // a gdbus call on Reminders1 unless it names a program
        bool ok;
        std::string answer; // a part of the answer or of the error
    } calls[] = {
        {{"Add", "{'message': <'Tea'>, 'kind': <'once'>, 'at': <'2030-01-02T08:30'>}"},
         true,
         "(uint32 1,)"},
        {{"busctl", "--user",  "call",     Dest,   Path,   Reminders1, "Add",    "a{sv}",
          "4",      "message", "s",        "Walk", "kind", "s",        "weekly", "time",
          "s",      "18:05",   "weekdays", "au",   "2",    "1",        "5"},
         true,
         "u 2"},
        {{"Get", "1"}, true, "'at': <'2030-01-02T08:30'>"},
        {{"Get", "2"}, true, "'weekdays': <[uint32 1, 5]>"},
        {{"Get", "2"}, true, "'time': <'18:05'>"},
        {{"Get", "1"}, true, "'description': <'Specific date and time : 02.01.2030 08:30'>"},
        {{"Update", "1", "{'message': <'Green tea'>, 'click': <true>}"}, true, "()"},
        {{"Get", "1"}, true, "'message': <'Green tea'>"},
        {{"Get", "99"}, false, "org.chimewell.Reminders1.Error.NotFound"},
        {{"Update", "99", "{}"}, false, "org.chimewell.Reminders1.Error.NotFound"},
        {{"Add", "{'kind': <'weekly'>, 'weekdays': <@au []>}"}, false, "weekdays: "},
        {{"Add", "{'weekdays': <[8]>}"}, false, "weekdays: days are 1"},
        {{"Add", "{'showAlert': <false>}"}, false, "showAlert: a reminder needs something to do"},
        {{"Add", "{'colour': <'red'>}"}, false, "colour: is not a key"},
        {{"Add", "{'message': <'" + tooLong + "'>}"}, false, "message: must be at most 100"},
        {{"Add", "{'message': <5>}"}, false, "message: must be a string"},
        {{"Add", "{'monthDay': <32>}"}, false, "monthDay: must be from 1 to 31"},
        {{"Add", "{'at': <'2030-02-30T08:00'>}"}, false, "Error.InvalidArgument: at: "},
        {{"Add", "{'power': <'sleep'>}"}, false, "power: must be off, reboot"},
        {{"dbus-send", "--session", "--print-reply", "--dest=" + Dest, Path, Reminders1 + ".Remove",
          "uint32:2"},
         true,
         "method return"},
        {{"dbus-send", "--session", "--print-reply", "--dest=" + Dest, Path, Reminders1 + ".Remove",
          "uint32:2"},
         false,
         "org.chimewell.Reminders1.Error.NotFound"},
        {{"dbus-send", "--session", "--print-reply", "--dest=" + Dest, Path, Reminders1 + ".List"},
         true,
         "Green tea"},
        {{"gdbus", "call", "--session", "--dest", Dest, "--object-path", Path, "--method",
          App + ".Open", "['file:///tmp/x.txt']", "{}"},
         false,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {{"gdbus", "call", "--session", "--dest", Dest, "--object-path", Path, "--method",
          App + ".ActivateAction", "fly", "[]", "{}"},
         false,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {{"busctl", "--user", "get-property", Dest, Path, Reminders1, "Version"},
         true,
         "s \"" + Run({CHIMLY_PATH, "--version"}).output.substr(0, 3)},
    };
    for (const auto& call : calls) {
        // Rows whose first word is a client program run as given; every other row is a method on
        // Reminders1 called through gdbus.
        const bool program = call.argv.front() == "busctl" || call.argv.front() == "dbus-send" ||
                             call.argv.front() == "gdbus";
        const Outcome got = program ? Run(call.argv)
                                    : Gdbus(Reminders1, call.argv.front(),
                                            {call.argv.begin() + 1, call.argv.end()});
        // Front and back of the argv are enough to tell the rows apart in a failure report.
        SCOPED_TRACE(call.argv.front() + " " + call.argv.back());
        // Only success against failure is compared, not the exact exit code.
        EXPECT_EQ(got.code == 0, call.ok) << got.output;
        EXPECT_TRUE(Has(got.output, call.answer)) << got.output;
    }

    // Every change was told.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string seen = ReadAll(home + "/monitor");
            // Reminder 1 was added and updated, and reminder 2 was added and removed, so both
            // numbers must have been signalled.
            return Has(seen, "Changed ([uint32 1],)") && Has(seen, "Changed ([uint32 2],)");
        },
        60s))
        << ReadAll(home + "/monitor");
    monitor.stop();

    // Saved at once: the file holds the changes while the program still runs.
    ReminderRepository saved;
    // Each poll loads the file afresh. Exactly one row with the updated message means both the
    // Update and the removal of 2 reached the file.
    ASSERT_TRUE(WaitUntil(
        [&] {
            ReminderRepository now;
            return now.load(dataFolder + "/things.mln").ok() && now.table().count() == 1 &&
                   now.table().rowAt(0).message() == "Green tea";
        },
        60s));
    // Loaded once more after the poll succeeded, so the checks below read a file known to be
    // complete.
    ASSERT_TRUE(saved.load(dataFolder + "/things.mln").ok());
    const Reminder r = reminderFromRow(saved.table().rowAt(0));
    EXPECT_EQ(r.number, 1);
    EXPECT_TRUE(r.click);
    // showAlert was never given in any call, so this checks the value Add gives when it is left
    // out.
    EXPECT_TRUE(r.showAlert);
    EXPECT_EQ(r.moment, makeMoment(2030, 1, 2, 8, 30));
    ::kill(chimly.pid(), SIGTERM);
    // A SIGTERM must end the program with code 0 within 60 seconds.
    EXPECT_EQ(chimly.wait(60s), std::optional<int>(0));
}

TEST_F(DbusE2E, AReminderOpenInAnEditorIsBusyAndAnAddInItsOwnMinuteFallsDue) {
    ChildProcess chimly;
    StartProgram(chimly);
    ASSERT_EQ(Gdbus(Reminders1, "Add", {"{'message': <'Later'>, 'at': <'2030-01-02T08:30'>}"}).code,
              0);

    // The list, opened through the bus, and the reminder's editor from it.
    ASSERT_EQ(Run({CHIMLY_PATH, "show"}).code, 0);
    const std::string list = WaitForWindow("^Chimewell$");
    ASSERT_FALSE(list.empty()) << "no list";
    // Home selects the first row, and Return opens its editor; the only reminder is number 1.
    Keys(list, {"Home", "Return"});
    const std::string editor = WaitForWindow("^Edit 1$");
    ASSERT_FALSE(editor.empty()) << "no editor";
    // While the editor is open, a bus Update on that reminder is refused, and so is a remove from
    // the command line, with exit code 5.
    const Outcome busy = Gdbus(Reminders1, "Update", {"1", "{'message': <'Sooner'>}"});
    EXPECT_TRUE(Has(busy.output, "org.chimewell.Reminders1.Error.Busy")) << busy.output;
    const Outcome refused = Run({CHIMLY_PATH, "remove", "1"});
    EXPECT_EQ(refused.code, 5) << refused.output;
    EXPECT_TRUE(Has(refused.output, "open in an editor")) << refused.output;
    Keys(editor, {"Escape"});
    // Waits for the editor to close before the remove, because a remove made while the editor is
    // still open would be refused again.
    ASSERT_TRUE(WaitUntil([&] { return Windows("^Edit 1$").empty(); }, 60s));
    EXPECT_EQ(Run({CHIMLY_PATH, "remove", "1"}).code, 0);
    EXPECT_EQ(Run({CHIMLY_PATH, "new"}).code, 0);
    EXPECT_FALSE(WaitForWindow("^New$").empty()) << "no editor for a new reminder";

    // A reminder added for the minute that is running falls due in it.
    const Outcome added =
        Gdbus(Reminders1, "Add", {"{'message': <'Now'>, 'at': <'" + ThisMinute() + "'>}"});
    ASSERT_EQ(added.code, 0) << added.output;
    EXPECT_FALSE(WaitForWindow("^Now$").empty()) << "no alert";
}

TEST_F(DbusE2E, AFloodOfCallsAndGarbageIsAnsweredAndSavedTogether) {
    ChildProcess chimly;
    StartProgram(chimly);
    // An external script floods the program with 2000 calls. Its whole output must be exactly this
    // line.
    const Outcome flood = Run({"/usr/bin/python3", DBUS_FLOOD, "2000"});
    EXPECT_EQ(flood.output, "answered 2000 2000\n");
    // Every good add is in the file soon after the last answer, and the program goes on.
    EXPECT_TRUE(WaitUntil(
        [&] {
            ReminderRepository saved;
            // The program saves every good add from the flood, so the file must hold exactly 2000
            // rows.
            return saved.load(dataFolder + "/things.mln").ok() && saved.table().count() == 2000;
        },
        30s));
    // The program must still answer after the flood.
    EXPECT_EQ(Run({CHIMLY_PATH, "show"}).code, 0);
    EXPECT_FALSE(WaitForWindow("^Chimewell$").empty()) << "no list";
    ::kill(chimly.pid(), SIGTERM);
    EXPECT_EQ(chimly.wait(60s), std::optional<int>(0));
}

TEST_F(DbusE2E, AnUnreadableFileRefusesEveryCall) {
    fs::create_directories(dataFolder);
    // Written before the program starts, so it meets an unreadable file on its first load.
    std::ofstream(dataFolder + "/things.mln") << "not a reminder file";
    ChildProcess chimly;
    // The extra arguments are Qt's own options, so the program starts as it would without them.
    StartProgram(chimly, {"-platform", "xcb", "--reverse"});
    const Outcome add = Gdbus(Reminders1, "Add", {"{'message': <'Tea'>}"});
    EXPECT_TRUE(Has(add.output, "org.chimewell.Reminders1.Error.StoreUnavailable")) << add.output;
    // The command line reports the unreadable file with exit code 4.
    EXPECT_EQ(Run({CHIMLY_PATH, "list"}).code, 4);
    // Refusing calls must leave the unreadable file exactly as it was.
    EXPECT_EQ(ReadAll(dataFolder + "/things.mln"), "not a reminder file");
}

TEST_F(DbusE2E, TheCommandLineStartsTheProgramThroughTheBus) {
    // Without the service file nothing can start it.
    EXPECT_EQ(Run({CHIMLY_PATH, "list"}).code, 2);
    // Stopping or silencing a program that is not running is done at once.
    EXPECT_EQ(Run({CHIMLY_PATH, "quit"}).code, 0);
    EXPECT_EQ(Run({CHIMLY_PATH, "sound-off"}).code, 0);
    EXPECT_FALSE(NameOwned());

    // From here on the bus can start the program. The first add starts it, as NameOwned shows, and
    // prints the new number.
    InstallServiceFile();
    const auto addedAt = std::chrono::steady_clock::now();
    const Outcome added = Run({CHIMLY_PATH, "add", "Tea", "--in", "1m"});
    ASSERT_EQ(added.code, 0) << added.output;
    EXPECT_EQ(added.output, "1\n");
    EXPECT_TRUE(NameOwned());

    const struct {
        std::vector<std::string> args;
        int code;
        std::string output;
    } commands[] = {
        {{"add", "Walk", "--at", "18:05", "--weekdays", "sat,sun", "--flash", "--no-window"},
         0,
         "2\n"},
        {{"add", "Rent", "--at", "09:00", "--monthly", "31", "--click"}, 0, "3\n"},
        {{"list"}, 0, "2\t"},
        {{"list"}, 0, "\tDays of week : Sat, Sun : 18:05\tWalk\n"},
        {{"list", "--json"}, 0, "\"number\": 2,"},
        {{"remove", "3"}, 0, ""},
        {{"remove", "3"}, 3, "There is no reminder 3"},
        {{"remove", "x"}, 1, "not a reminder number"},
        {{"add", "Tea"}, 1, "give one of"},
        {{"add", "Tea", "--at", "18:05", "--monthly", "32"}, 5, "monthDay"},
        {{"add", "Tea", "--in", "soon"}, 1, "--in takes"},
        {{"list", "--flash"}, 1, "list takes no option --flash"},
        {{"frobnicate"}, 1, "unknown command"},
        {{"autostart", "status"}, 0, "off\n"},
        {{"autostart", "on"}, 0, ""},
        {{"autostart", "status"}, 0, "on\n"},
        {{"autostart", "off"}, 0, ""},
    };
    for (const auto& c : commands) {
        std::vector<std::string> argv{CHIMLY_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Outcome got = Run(argv);
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_EQ(got.code, c.code) << got.output;
        EXPECT_TRUE(Has(got.output, c.output)) << got.output;
    }

    // The reminder added "in 1m" falls due at the minute nearest to a minute after the command.
    EXPECT_TRUE(WaitUntil([&] { return !Windows("^Tea$").empty(); }, 150s)) << "no alert";
    // Measured from just before the add. Added at 08:30:10, one minute later is 08:31:10, which
    // rounds to 08:31 and fires about 50 seconds on. Added at 08:30:31, it rounds to 08:32 and
    // fires about 89 seconds on. Bounds of 25 and 100 seconds allow for this spread and catch a
    // miss by a whole minute.
    const auto after = std::chrono::steady_clock::now() - addedAt;
    EXPECT_GT(after, 25s);
    EXPECT_LT(after, 100s);

    EXPECT_EQ(Run({CHIMLY_PATH, "quit"}).code, 0);
    EXPECT_TRUE(WaitUntil([&] { return !NameOwned(); }, 60s)) << "still running";
}

// Calendar files out and back in through the commands: a second program, on an empty table,
// gets the same reminders; the bus refuses what it cannot take.
TEST_F(DbusE2E, ExportThenImportIntoAnEmptyTableGivesTheSameReminders) {
    // Every command below starts the program through the bus when none is running.
    InstallServiceFile();
    for (const std::vector<std::string>& add : {
             std::vector<std::string>{"add", "Tea", "--at", "2030-01-02 08:30", "--flash"},
             {"add", "Walk", "--at", "18:05", "--weekdays", "sat,sun", "--no-window", "--flash"},
             {"add", "Rent", "--at", "09:00", "--monthly", "30", "--click"},
             {"add", "Backup", "--after-start", "15", "--open", "/bin/true"},
         }) {
        std::vector<std::string> argv{CHIMLY_PATH};
        argv.insert(argv.end(), add.begin(), add.end());
        const Outcome added = Run(argv);
        ASSERT_EQ(added.code, 0) << added.output;
    }
    const Outcome before = Run({CHIMLY_PATH, "list"});
    ASSERT_EQ(before.code, 0) << before.output;

    // A relative path is made absolute by the command, never by the program.
    const Outcome exported =
        Run({"sh", "-c", "cd \"$1\" && exec \"$2\" export out.ics", "sh", home, CHIMLY_PATH});
    EXPECT_EQ(exported.code, 0) << exported.output;
    EXPECT_TRUE(Has(ReadAll(home + "/out.ics"), "BEGIN:VCALENDAR")) << exported.output;

    EXPECT_EQ(Run({CHIMLY_PATH, "quit"}).code, 0);
    ASSERT_TRUE(WaitUntil([&] { return !NameOwned(); }, 60s)) << "still running";
    // With the program stopped and its file removed, the next program the bus starts has an empty
    // table.
    fs::remove(dataFolder + "/things.mln");

    const Outcome dryRun = Run({CHIMLY_PATH, "import", home + "/out.ics", "--dry-run"});
    EXPECT_EQ(dryRun.code, 0) << dryRun.output;
    EXPECT_TRUE(Has(dryRun.output, "Imported 4, updated 0, skipped 0")) << dryRun.output;
    // This list also starts a fresh program through the bus. An empty output shows the dry run
    // saved nothing.
    EXPECT_EQ(Run({CHIMLY_PATH, "list"}).output, "") << "a dry run changes nothing";
    // The open action comes in only when allowed.
    const Outcome imported = Run({CHIMLY_PATH, "import", home + "/out.ics"});
    EXPECT_EQ(imported.code, 0) << imported.output;
    EXPECT_TRUE(Has(imported.output, "Imported 4, updated 0, skipped 0\n")) << imported.output;
    EXPECT_TRUE(Has(imported.output, "without opening a file")) << imported.output;
    const Outcome again = Run({CHIMLY_PATH, "import", home + "/out.ics", "--allow-actions"});
    // The same four reminders are found again and updated, not added. The list then matches the
    // one made before the export.
    EXPECT_EQ(again.output, "Imported 0, updated 4, skipped 0\n");
    EXPECT_EQ(Run({CHIMLY_PATH, "list"}).output, before.output);
    EXPECT_TRUE(Has(Run({CHIMLY_PATH, "list", "--json"}).output, "\"open\": \"/bin/true\""));

    // A fixture file with actions. Its dry run reports two reminders.
    const std::string actions = CHIMEWELL_CALENDAR_FIXTURES "/chimewell-actions.ics";
    const struct {
        std::vector<std::string> argv; // a gdbus call on Reminders1 unless it names chimly
        std::string answer;            // a part of the answer or of the error
        // Checked only for rows that run the program's own command line; gdbus rows check just the
        // text.
        int code = 0;                  // chimly's exit code
    } refusals[] = {
        {{"ImportCalendar", "out.ics", "{}"}, "InvalidArgument: The path out.ics is not absolute"},
        {{"ExportCalendar", "out.ics"}, "InvalidArgument: The path out.ics is not absolute"},
        {{"ImportCalendar", actions, "{'now': <true>}"}, "There is no option now"},
        {{"ImportCalendar", actions, "{'dry-run': <'yes'>}"}, "dry-run takes a boolean"},
        {{"ImportCalendar", actions, "{'dry-run': <true>}"}, "(2, 0, @as [], ["},
        {{"ImportCalendar", home + "/none.ics", "{}"}, "Error.CalendarFile: Unable to read"},
        {{"ExportCalendar", home + "/no/such/folder/out.ics"}, "Error.CalendarFile"},
        {{CHIMLY_PATH, "import", home + "/none.ics"}, "Unable to read", 6},
        {{CHIMLY_PATH, "import"}, "import takes one file", 1},
        {{CHIMLY_PATH, "export", "--dry-run", "x.ics"}, "export takes no option --dry-run", 1},
        {{CHIMLY_PATH, home + "/none.ics"}, "no such file", 6},
        {{CHIMLY_PATH, actions, "list"}, "calendar files (.ics) only", 1},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.argv.front() + " " + c.argv.back());
        const Outcome got =
            c.argv.front() == CHIMLY_PATH
                ? Run(c.argv)
                : Gdbus(Reminders1, c.argv.front(), {c.argv.begin() + 1, c.argv.end()});
        EXPECT_TRUE(Has(got.output, c.answer)) << got.output;
        if (c.argv.front() == CHIMLY_PATH) {
            EXPECT_EQ(got.code, c.code) << got.output;
        }
    }
    // Opening through the application interface accepts only calendar files, and the refusal must
    // leave the table unchanged.
    const Outcome notCalendar = Gdbus(App, "Open", {"['file:///etc/hostname']", "{}"});
    EXPECT_TRUE(Has(notCalendar.output, "opens only calendar files")) << notCalendar.output;
    EXPECT_EQ(Run({CHIMLY_PATH, "list"}).output, before.output) << "nothing changed";
}

// The desktop opens a calendar file with the program named the default for text/calendar: the
// command hands it to the program the bus starts, which asks about its actions and tells what
// it imported. gio runs with the test's home, bus and display only.
TEST_F(DbusE2E, ACalendarFileOpenedWithGioIsImportedAfterTheQuestion) {
    InstallServiceFile();
    fs::create_directories(home + "/data/applications");
    {
        std::ifstream in(CHIMEWELL_DESKTOP_ENTRY);
        std::ofstream out(home + "/data/applications/" + Dest + ".desktop");
        std::string line;
        // Copies the desktop entry line by line, pointing its Exec at the built program so the
        // desktop launches this build.
        while (std::getline(in, line))
            out << (line == "Exec=chimly %F" ? std::string("Exec=") + CHIMLY_PATH + " %F" : line)
                << "\n";
    }
    // Makes this entry the default handler for text/calendar within the test's home.
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\ntext/calendar=" << Dest << ".desktop\n";
    // The space in the name checks that the path survives the trip through gio and the command
    // line.
    const std::string file = home + "/Backup and shutdown.ics";
    fs::copy_file(CHIMEWELL_CALENDAR_FIXTURES "/chimewell-actions.ics", file);

    // Nothing of the machine's desktop: no virtual file systems on the private bus, no other
    // desktop's defaults.
    env.insert(env.end(), {{"GIO_USE_VFS", "local"},
                           {"GIO_USE_VOLUME_MONITOR", "unix"},
                           {"XDG_CURRENT_DESKTOP", "X-Chimewell-Test"},
                           {"XDG_DATA_DIRS", "/usr/share"},
                           {"XDG_CONFIG_DIRS", home + "/no-config"}});
    // gio must name this entry as the default for the type before the open is attempted.
    const Outcome handler = Run({"gio", "mime", "text/calendar"});
    EXPECT_TRUE(Has(handler.output, ": " + Dest + ".desktop\n")) << handler.output;
    const Outcome opened = Run({"gio", "open", file});
    EXPECT_EQ(opened.code, 0) << opened.output;

    // The program asks about the file's actions before importing it.
    const std::string question = WaitForWindow("^Question$");
    ASSERT_FALSE(question.empty()) << "no question";
    // "No" has the focus: Tab, then Space on "Yes".
    Keys(question, {"Tab", "space"});
    // After the answer, an information window shows what was imported. It carries the same title
    // as the list window.
    const std::string info = WaitForWindow("^Chimewell$");
    ASSERT_FALSE(info.empty()) << "no information window";
    const Outcome listed = Run({CHIMLY_PATH, "list", "--json"});
    // Both actions from the fixture were imported because Yes was chosen.
    EXPECT_TRUE(Has(listed.output, "\"open\": \"/home/user/bin/backup.sh\"")) << listed.output;
    EXPECT_TRUE(Has(listed.output, "\"power\": \"off\"")) << listed.output;
    Keys(info, {"Return"});
    // Return closes the information window, and no window with that title may remain.
    EXPECT_TRUE(WaitUntil([&] { return Windows("^Chimewell$").empty(); }, 60s));
}
