// The command line: a client of the running program on the session bus, with Qt Core only,
// so that it needs no display and never takes the instance lock or opens the reminder file.
#include "app/CalendarFiles.h"
#include "dbus/BusNames.h"
#include "dbus/ProgramBus.h"
#include "dbus/ReminderEntry.h"
#include "dbus/ReminderFields.h"
#include "platform/XdgStartupShortcut.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace {

// These values are what scripts see. The Usage text lists them, and exitCodeOf and checked map the
// program's error answers onto them.
enum ExitCode : int {
    Done = 0,
    UsageError = 1,
    Unreachable = 2,
    NoSuchReminder = 3,
    FileUnreadable = 4,
    Refused = 5,
    CalendarUnusable = 6,
};

// Long enough for the bus to start the program on a loaded machine and for its first load.
constexpr int CallTimeout = 120'000;

// Printed unchanged for --help, so its list of exit codes has to agree with ExitCode.
const char* const Usage = R"(Usage:
  chimly                      start the program in the tray
  chimly FILE.ics...          import calendar files into the program, as opening them
                              from the file manager does (asks, then shows the result)
  chimly add MESSAGE WHEN [ACTIONS]
      WHEN:    --at "YYYY-MM-DD HH:MM" | --in 25m|2h|1h30m
             | --at HH:MM --weekdays mon-fri|sat,sun | --at HH:MM --monthly DAY
             | --after-start MINUTES
      ACTIONS: [--sound FILE | --click] [--open PATH] [--flash] [--no-window]
               [--power off|reboot]
      prints the new reminder's number
  chimly list [--json]        number, next time, description, message (tab-separated)
  chimly remove NUMBER...
  chimly export FILE.ics      write every reminder to an iCalendar file
  chimly import FILE.ics [--dry-run] [--allow-actions]
      --dry-run: only report; --allow-actions: take the file's open-file and power
      actions, which are otherwise left out; prints what was imported and skipped
  chimly show | new | journal | sound-off | quit
  chimly autostart on|off|status
  chimly --help | --version

Exit codes: 0 done, 1 usage error, 2 the program cannot be reached or started,
3 no such reminder, 4 the reminder file is unreadable, 5 refused,
6 the calendar file cannot be read or written.
)";

// The words accepted as the first argument. runCommand sends any command it does not name to the
// quit action, so a word added here needs its own branch there.
const std::set<std::string_view> Commands{"add",       "list",    "remove",    "show",
                                          "new",       "journal", "sound-off", "quit",
                                          "autostart", "export",  "import"};

// Qt's own options, which the program's QApplication takes: those with a value, then flags.
const std::set<std::string_view> QtValueOptions{
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "title",         "name",
    "style",           "stylesheet"};
const std::set<std::string_view> QtFlags{"reverse",     "nograb", "dograb",       "widgetcount",
                                         "testability", "sync",   "qmljsdebugger"};

// The first argument that is not one of Qt's options, or empty.
std::string firstOwnArgument(int argc, char** argv) {
    // Skips Qt's options so that, for example, "chimly -platform offscreen list" finds "list":
    // "-platform" has no '=', so its value "offscreen" is stepped over.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A bare "-" or anything not starting with a dash, such as a file name or a command word,
        // is the first own argument.
        if (arg.size() < 2 || arg[0] != '-')
            return std::string(arg);
        // One or two leading dashes are stripped, so "-style" and "--style" are both looked up as
        // "style".
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        const bool inlineValue = name.find('=') != std::string_view::npos;
        // With "--style=fusion", the value is inline, the name is "style", and no following
        // argument is skipped.
        name = name.substr(0, name.find('='));
        if (QtValueOptions.contains(name)) {
            if (!inlineValue)
                ++i;
            continue;
        }
        // Any other option, such as --help or --at, ends the search and is returned, so
        // runCommandLine sees it as the first argument.
        if (!QtFlags.contains(name))
            return std::string(arg);
    }
    // Empty when there are no arguments or only Qt's options; runCommandLine then gives no exit
    // code.
    return {};
}

void say(const QString& text) {
    // Messages go to stderr with the "chimly: " prefix, in the local 8-bit encoding, one line
    // each.
    std::fprintf(stderr, "chimly: %s\n", text.toLocal8Bit().constData());
}

void print(const QString& text) {
    // Results go to stdout as they are; the callers add the line breaks.
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

int usageError(const QString& text) {
    say(text);
    say(QStringLiteral("see chimly --help"));
    return UsageError;
}

// What an answer of the program means for the exit code.
int exitCodeOf(const QDBusMessage& reply) {
    // Error names are matched by their ending, so the prefix in front of ".Error." does not
    // matter.
    const QString name = reply.errorName();
    if (name.endsWith(QLatin1String(".Error.NotFound")))
        return NoSuchReminder;
    if (name.endsWith(QLatin1String(".Error.StoreUnavailable")))
        return FileUnreadable;
    if (name.endsWith(QLatin1String(".Error.CalendarFile")))
        return CalendarUnusable;
    if (name.endsWith(QLatin1String(".Error.InvalidArgument")) ||
        name.endsWith(QLatin1String(".Error.Busy")))
        return Refused;
    // Every other error, bus failures and timeouts included, counts as the program not being
    // reachable.
    return Unreachable;
}

// Owns the session bus connection for one command. Each command builds one Client and makes its
// calls through call().
class Client final {
public:
    // The ReminderEntry type is registered before any call, so the List answer can be cast to
    // QList<ReminderEntry>.
    Client() : m_bus(QDBusConnection::sessionBus()) { registerReminderEntry(); }

    bool connected() const { return m_bus.isConnected(); }

    // Calls the running program, which the bus starts first when `start` is set. An answer
    // or an error; a program started by someone else at the same moment is waited for.
    QDBusMessage call(const char* interface, const QString& method, const QVariantList& args,
                      bool start = true) {
        QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(ProgramBusName),
                                                              QLatin1String(ProgramObjectPath),
                                                              QLatin1String(interface), method);
        message.setArguments(args);
        // When set, the bus may start the program to deliver the call; quit and sound-off clear
        // it.
        message.setAutoStartService(start);
        // The call blocks for up to CallTimeout milliseconds.
        QDBusMessage reply = m_bus.call(message, QDBus::Block, CallTimeout);
        // The started copy found the program already starting (the lock is taken) and ended:
        // the one starting takes the name after its first load.
        if (start &&
            reply.errorName().startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")) &&
            waitForProgram())
            reply = m_bus.call(message, QDBus::Block, CallTimeout);
        return reply;
    }

private:
    // Polls every 100 ms until the program's name has an owner, for at most CallTimeout in all,
    // which is 1200 polls. Gives false when the name never appears.
    bool waitForProgram() {
        for (int waited = 0; waited < CallTimeout; waited += 100) {
            if (m_bus.interface()->isServiceRegistered(QLatin1String(ProgramBusName)))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QDBusConnection m_bus;
};

// An error of the call said and turned into the exit code; Done for an answer.
int checked(const QDBusMessage& reply) {
    // Any reply that is not an error counts as Done, even one with no arguments.
    if (reply.type() != QDBusMessage::ErrorMessage)
        return Done;
    // The readable message is preferred, and the bare error name is shown when the message is
    // empty.
    say(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
    return exitCodeOf(reply);
}

// --- add --------------------------------------------------------------------

// "mon-fri", "sat,sun", "mon,wed-fri", also numbers 1 (Monday) to 7.
std::optional<QList<uint>> parseWeekdays(const QString& text) {
    // A day's number is its index here plus one, so "mon" is 1 and "sun" is 7.
    static const std::array<QString, 7> names{
        QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
        QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun")};
    // Gives 0 for anything that is not a day name or a number from 1 to 7. Input is trimmed and
    // lower-cased, so " Mon" is accepted.
    const auto dayOf = [](const QString& word) -> int {
        const QString w = word.trimmed().toLower();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (w == names[i])
                return int(i) + 1;
        bool ok = false;
        const int n = w.toInt(&ok);
        return ok && n >= 1 && n <= 7 ? n : 0;
    };
    std::array<bool, 7> marked{};
    // An empty part, as in "mon,", gives dayOf("") = 0, so the whole text is refused.
    for (const QString& part : text.split(QLatin1Char(','))) {
        // A single day such as "wed" splits into one end, so from and to are the same day and only
        // that day is marked.
        const QStringList ends = part.split(QLatin1Char('-'));
        // "mon-wed-fri" has three ends and is refused.
        if (ends.size() > 2)
            return std::nullopt;
        const int from = dayOf(ends.front());
        const int to = dayOf(ends.back());
        if (from == 0 || to == 0)
            return std::nullopt;
        // A range may wrap round the week: sat-mon.
        for (int d = from;; d = d % 7 + 1) {
            // For example, "sat-mon" has from 6 and to 1, and marks 6, then 7, then wraps to 1 and
            // stops.
            marked[std::size_t(d - 1)] = true;
            if (d == to)
                break;
        }
    }
    // Days come out once each in ascending order, whatever the input order: "fri,mon,mon" gives 1,
    // 5.
    QList<uint> days;
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i])
            days << uint(i + 1);
    return days;
}

// "25m", "2h", "1h30m": the minutes, or nothing.
std::optional<qint64> parseDuration(const QString& text) {
    // Both parts are optional, so the empty text matches too, which is why it is refused
    // separately. Minutes are not capped at 59: "90m" is 90.
    static const QRegularExpression form(QStringLiteral("^(?:(\\d{1,5})h)?(?:(\\d{1,7})m)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (text.isEmpty() || !m.hasMatch())
        return std::nullopt;
    // A missing group captures empty text, which converts to 0. For example, "1h30m" gives 60 + 30
    // = 90 and "2h" gives 120.
    return m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
}

QString absolutePath(const QString& path) {
    // Paths are made absolute against this command's working directory before they are sent, since
    // the program runs in a process of its own.
    return QFileInfo(path).isAbsolute() ? path : QDir::current().absoluteFilePath(path);
}

// The reminder the options describe, or a usage error's text.
std::variant<QVariantMap, QString> reminderFrom(const QCommandLineParser& p,
                                                const QString& message) {
    // The keys built here are the ones applyFields in the program reads.
    QVariantMap r;
    r.insert(QStringLiteral("message"), message);
    const bool at = p.isSet(QStringLiteral("at"));
    const bool in = p.isSet(QStringLiteral("in"));
    const bool weekdays = p.isSet(QStringLiteral("weekdays"));
    const bool monthly = p.isSet(QStringLiteral("monthly"));
    const bool afterStart = p.isSet(QStringLiteral("after-start"));
    const QString when = p.value(QStringLiteral("at")).trimmed();
    static const QRegularExpression dateTime(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2})$"));
    static const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}$"));
    // --at, --weekdays and --monthly count as one choice against --in and --after-start, and
    // exactly one must be given. For example, "--at 10:00 --in 5m" counts 2 and is refused, and so
    // is --weekdays without --at.
    if (int(at || weekdays || monthly) + int(in) + int(afterStart) != 1 || (weekdays && monthly) ||
        ((weekdays || monthly) && !at))
        return QStringLiteral("give one of --at, --in, --at with --weekdays or --monthly, "
                              "--after-start");
    if (in) {
        const std::optional<qint64> minutes = parseDuration(p.value(QStringLiteral("in")));
        if (!minutes)
            return QStringLiteral("--in takes minutes or hours: 25m, 2h, 1h30m");
        // From the moment the command runs, to the nearest minute.
        QDateTime due = QDateTime::currentDateTime().addSecs(*minutes * 60 + 30);
        // Thirty extra seconds make the truncating format below round to the nearest minute. For
        // example, at 14:05:40, "--in 25m" gives 14:31:10, which is sent as 14:31.
        r.insert(QStringLiteral("kind"), QStringLiteral("once"));
        r.insert(QStringLiteral("at"), due.toString(QStringLiteral("yyyy-MM-ddTHH:mm")));
    } else if (afterStart) {
        bool ok = false;
        // toUInt refuses negative numbers. The upper limit of 1439 minutes is left to the
        // program's applyFields.
        const uint minutes = p.value(QStringLiteral("after-start")).toUInt(&ok);
        if (!ok)
            return QStringLiteral("--after-start takes a number of minutes");
        r.insert(QStringLiteral("kind"), QStringLiteral("after-start"));
        r.insert(QStringLiteral("minutes"), minutes);
    } else if (weekdays || monthly) {
        // Only the HH:MM shape is checked here; the program refuses out-of-range hours or minutes.
        if (!time.match(when).hasMatch())
            return QStringLiteral("--at takes HH:MM with --weekdays and --monthly");
        r.insert(QStringLiteral("time"), when);
        if (weekdays) {
            const std::optional<QList<uint>> days =
                parseWeekdays(p.value(QStringLiteral("weekdays")));
            if (!days)
                return QStringLiteral("--weekdays takes days such as mon-fri or sat,sun");
            r.insert(QStringLiteral("kind"), QStringLiteral("weekly"));
            r.insert(QStringLiteral("weekdays"), QVariant::fromValue(*days));
        } else {
            bool ok = false;
            // Any unsigned number passes here; applyFields refuses days outside 1 to 31.
            const uint day = p.value(QStringLiteral("monthly")).toUInt(&ok);
            if (!ok)
                return QStringLiteral("--monthly takes a day of the month, 1 to 31");
            r.insert(QStringLiteral("kind"), QStringLiteral("monthly"));
            r.insert(QStringLiteral("monthDay"), day);
        }
    } else {
        // A space or a 'T' may separate the date and the time, and the 'T' form is always sent.
        const QRegularExpressionMatch m = dateTime.match(when);
        if (!m.hasMatch())
            return QStringLiteral("--at takes \"YYYY-MM-DD HH:MM\"");
        r.insert(QStringLiteral("kind"), QStringLiteral("once"));
        r.insert(QStringLiteral("at"), m.captured(1) + QLatin1Char('T') + m.captured(2));
    }
    if (p.isSet(QStringLiteral("sound")) && p.isSet(QStringLiteral("click")))
        return QStringLiteral("give --sound or --click, not both");
    if (p.isSet(QStringLiteral("sound")))
        r.insert(QStringLiteral("sound"), absolutePath(p.value(QStringLiteral("sound"))));
    if (p.isSet(QStringLiteral("click")))
        r.insert(QStringLiteral("click"), true);
    if (p.isSet(QStringLiteral("open")))
        r.insert(QStringLiteral("open"), absolutePath(p.value(QStringLiteral("open"))));
    if (p.isSet(QStringLiteral("flash")))
        r.insert(QStringLiteral("flash"), true);
    // --no-window is sent as showAlert false, the only way to turn the alert window off from here.
    if (p.isSet(QStringLiteral("no-window")))
        r.insert(QStringLiteral("showAlert"), false);
    if (p.isSet(QStringLiteral("power"))) {
        const QString power = p.value(QStringLiteral("power"));
        if (power != QLatin1String("off") && power != QLatin1String("reboot"))
            return QStringLiteral("--power takes off or reboot");
        r.insert(QStringLiteral("power"), power);
    }
    return r;
}

// Exactly one positional argument is the message; a message with spaces must be quoted.
int add(Client& client, const QCommandLineParser& p, const QStringList& rest) {
    if (rest.size() != 1)
        return usageError(QStringLiteral("add takes one message"));
    auto reminder = reminderFrom(p, rest.front());
    if (const QString* error = std::get_if<QString>(&reminder))
        return usageError(*error);
    const QDBusMessage reply = client.call(RemindersInterfaceName, QStringLiteral("Add"),
                                           {QVariant::fromValue(std::get<QVariantMap>(reminder))});
    if (const int code = checked(reply); code != Done)
        return code;
    // The first argument of the answer is the new reminder's number; a missing one would print 0.
    print(QString::number(reply.arguments().value(0).toUInt()) + QLatin1Char('\n'));
    return Done;
}

// --- list -------------------------------------------------------------------

QJsonValue jsonOf(const QVariant& value) {
    // An integer list such as weekdays, including one still in an unread bus argument, becomes a
    // JSON array of numbers. Every other value goes through QJsonValue::fromVariant.
    if (const std::optional<QList<qint64>> numbers = integersOf(value)) {
        QJsonArray array;
        for (qint64 n : *numbers)
            array.append(n);
        return array;
    }
    return QJsonValue::fromVariant(value);
}

// One line of text: tabs and line breaks would break the columns.
QString oneLine(QString text) {
    // Tabs, line feeds and carriage returns each become one space, so one reminder always stays on
    // one tab-separated line.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

int list(Client& client, bool json) {
    const QDBusMessage reply = client.call(RemindersInterfaceName, QStringLiteral("List"), {});
    if (const int code = checked(reply); code != Done)
        return code;
    // The first argument of the answer is cast to the reminder entries.
    const auto entries = qdbus_cast<QList<ReminderEntry>>(reply.arguments().value(0));
    if (json) {
        QJsonArray array;
        for (const ReminderEntry& e : entries) {
            // The number comes first, then every field the program sent, so "next" and "created"
            // appear as milliseconds since the epoch.
            QJsonObject object{{QStringLiteral("number"), qint64(e.number)}};
            for (auto it = e.fields.cbegin(); it != e.fields.cend(); ++it)
                object.insert(it.key(), jsonOf(it.value()));
            array.append(object);
        }
        print(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return Done;
    }
    for (const ReminderEntry& e : entries) {
        const QVariant next = e.fields.value(QStringLiteral("next"));
        // "next" is shown in local time. A reminder without it, such as an after-start reminder or
        // a past once-only one, gets an empty column.
        const QString nextText = next.isValid() ? QDateTime::fromMSecsSinceEpoch(next.toLongLong())
                                                      .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                : QString();
        print(QStringLiteral("%1\t%2\t%3\t%4\n")
                  .arg(e.number)
                  .arg(nextText, oneLine(e.fields.value(QStringLiteral("description")).toString()),
                       oneLine(e.fields.value(QStringLiteral("message")).toString())));
    }
    return Done;
}

// --- calendar files ---------------------------------------------------------

bool isCalendarFile(const std::string& argument) {
    // The suffix test ignores case, so "Plan.ICS" counts; it decides whether the arguments are
    // taken as files to open.
    return QString::fromLocal8Bit(argument).endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

QStringList linesOf(const QVariant& value) {
    return qdbus_cast<QStringList>(value);
}

// Converts the lines for CalendarImportReport, which holds standard strings.
std::vector<std::string> stdLines(const QStringList& lines) {
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(line.toStdString());
    return out;
}

// Each line of the answer's string list names a reminder that was left out of the file, and each
// is printed as its own line.
int exportCalendar(Client& client, const QStringList& rest) {
    if (rest.size() != 1)
        return usageError(QStringLiteral("export takes one file"));
    const QDBusMessage reply = client.call(RemindersInterfaceName, QStringLiteral("ExportCalendar"),
                                           {absolutePath(rest.front())});
    if (const int code = checked(reply); code != Done)
        return code;
    for (const QString& line : linesOf(reply.arguments().value(0)))
        print(QStringLiteral("Not exported: ") + line + QLatin1Char('\n'));
    return Done;
}

// The two flags are always sent, false when not given, under the same names as the options.
int importCalendar(Client& client, const QCommandLineParser& p, const QStringList& rest) {
    if (rest.size() != 1)
        return usageError(QStringLiteral("import takes one file"));
    QVariantMap options;
    options.insert(QStringLiteral("dry-run"), p.isSet(QStringLiteral("dry-run")));
    options.insert(QStringLiteral("allow-actions"), p.isSet(QStringLiteral("allow-actions")));
    const QDBusMessage reply =
        client.call(RemindersInterfaceName, QStringLiteral("ImportCalendar"),
                    {absolutePath(rest.front()), QVariant::fromValue(options)});
    if (const int code = checked(reply); code != Done)
        return code;
    const QVariantList answer = reply.arguments();
    // The answer's positions are read in order: imported, updated, skipped lines and notes.
    // CalendarImportReport builds the printed text from them.
    CalendarImportReport report;
    report.imported = answer.value(0).toInt();
    report.updated = answer.value(1).toInt();
    report.skipped = stdLines(linesOf(answer.value(2)));
    report.notes = stdLines(linesOf(answer.value(3)));
    print(QString::fromStdString(report.text()) + QLatin1Char('\n'));
    return Done;
}

// The files handed to the program as the desktop opens them: it imports them and shows
// what it did.
int openFiles(Client& client, const QStringList& files) {
    // Every file is checked to exist locally before anything is sent; the first missing one ends
    // the command with CalendarUnusable, and nothing is opened.
    QStringList uris;
    for (const QString& file : files) {
        const QFileInfo info(absolutePath(file));
        if (!info.isFile()) {
            say(QStringLiteral("no such file: %1").arg(file));
            return CalendarUnusable;
        }
        uris << QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    }
    // The arguments have the shape of the freedesktop.org Application interface's Open: a list of
    // file URIs and an empty platform-data map.
    return checked(client.call(ApplicationInterfaceName, QStringLiteral("Open"),
                               {uris, QVariant::fromValue(QVariantMap())}));
}

// --- the others -------------------------------------------------------------

int remove(Client& client, const QStringList& numbers) {
    // All numbers are parsed before any call, so one bad number means nothing is removed.
    if (numbers.isEmpty())
        return usageError(QStringLiteral("remove takes one or more reminder numbers"));
    QList<uint> parsed;
    for (const QString& n : numbers) {
        bool ok = false;
        parsed << n.toUInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("not a reminder number: %1").arg(n));
    }
    // Every number is tried, and the first failure's code is kept. For example, "remove 3 9 4"
    // with no reminder 9 removes 3 and 4 and exits with 3.
    int result = Done;
    for (uint n : parsed) {
        const int code =
            checked(client.call(RemindersInterfaceName, QStringLiteral("Remove"), {n}));
        if (result == Done)
            result = code;
    }
    return result;
}

// start is false for quit and sound-off, so neither starts the program just to act on it.
int action(Client& client, const QString& name, bool start) {
    const QDBusMessage reply = client.call(
        ApplicationInterfaceName, QStringLiteral("ActivateAction"),
        {name, QVariant::fromValue(QVariantList()), QVariant::fromValue(QVariantMap())}, start);
    // Nothing to stop or silence when the program is not running.
    if (!start &&
        (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")))
        return Done;
    return checked(reply);
}

// Works on the startup shortcut directly, without the bus, so it works whether the program runs or
// not.
int autostart(const QStringList& rest) {
    const QString what = rest.size() == 1 ? rest.front() : QString();
    XdgStartupShortcut shortcut;
    if (what == QLatin1String("status")) {
        print(shortcut.exists() ? QStringLiteral("on\n") : QStringLiteral("off\n"));
        return Done;
    }
    if (what == QLatin1String("on") || what == QLatin1String("off")) {
        const bool on = what == QLatin1String("on");
        if (on) {
            if (const Status placed = shortcut.place(); !placed) {
                say(QString::fromStdString(placed.message()));
                return Refused;
            }
        } else {
            shortcut.remove();
        }
        // The result is checked by looking again, since remove() reports nothing.
        if (shortcut.exists() == on)
            return Done;
        say(QStringLiteral("unable to %1 %2")
                .arg(on ? QStringLiteral("write") : QStringLiteral("remove"),
                     QString::fromStdString(shortcut.path())));
        return Refused;
    }
    return usageError(QStringLiteral("autostart takes on, off or status"));
}

// Help and version come first and win over any command or option given with them.
int runCommand(const QCommandLineParser& p, const QString& version) {
    if (p.isSet(QStringLiteral("help"))) {
        print(QString::fromLatin1(Usage));
        return Done;
    }
    if (p.isSet(QStringLiteral("version"))) {
        print(version + QLatin1Char('\n'));
        return Done;
    }
    QStringList rest = p.positionalArguments();
    // What follows the command word stays in rest as its arguments.
    const QString command = rest.isEmpty() ? QString() : rest.takeFirst();
    // Options of add, list and import are refused elsewhere.
    static const QStringList addOptions{
        QStringLiteral("at"),        QStringLiteral("in"),          QStringLiteral("weekdays"),
        QStringLiteral("monthly"),   QStringLiteral("after-start"), QStringLiteral("sound"),
        QStringLiteral("click"),     QStringLiteral("open"),        QStringLiteral("flash"),
        QStringLiteral("no-window"), QStringLiteral("power")};
    // Each option given must belong to the command. For example, "list --at 10:00" gives "list
    // takes no option --at".
    for (const QString& option : p.optionNames()) {
        const bool fits =
            command == QLatin1String("add")    ? addOptions.contains(option)
            : command == QLatin1String("list") ? option == QLatin1String("json")
            : command == QLatin1String("import")
                ? option == QLatin1String("dry-run") || option == QLatin1String("allow-actions")
                : false;
        if (!fits)
            return usageError(QStringLiteral("%1 takes no option --%2").arg(command, option));
    }
    // autostart is handled before the bus is reached, and it checks its own arguments.
    if (command == QLatin1String("autostart"))
        return autostart(rest);
    static const QStringList withArguments{QStringLiteral("add"), QStringLiteral("remove"),
                                           QStringLiteral("export"), QStringLiteral("import")};
    if (!withArguments.contains(command) && !rest.isEmpty())
        return usageError(QStringLiteral("%1 takes no arguments").arg(command));
    // The bus connection is made only once the command and its arguments are known to be well
    // formed.
    Client client;
    if (!client.connected()) {
        say(QStringLiteral("no session bus to reach the program through"));
        return Unreachable;
    }
    if (command == QLatin1String("add"))
        return add(client, p, rest);
    if (command == QLatin1String("list"))
        return list(client, p.isSet(QStringLiteral("json")));
    if (command == QLatin1String("remove"))
        return remove(client, rest);
    if (command == QLatin1String("export"))
        return exportCalendar(client, rest);
    if (command == QLatin1String("import"))
        return importCalendar(client, p, rest);
    if (command == QLatin1String("show"))
        return checked(client.call(ApplicationInterfaceName, QStringLiteral("Activate"),
                                   {QVariant::fromValue(QVariantMap())}));
    if (command == QLatin1String("new"))
        return action(client, QStringLiteral("new-reminder"), true);
    if (command == QLatin1String("journal"))
        return action(client, QStringLiteral("journal"), true);
    if (command == QLatin1String("sound-off"))
        return action(client, QStringLiteral("sound-off"), false);
    // Only "quit" is left by this point among the Commands words.
    return action(client, QStringLiteral("quit"), false);
}

} // namespace

// Gives no exit code when there is no argument of its own; otherwise it runs one command and gives
// its exit code.
std::optional<int> runCommandLine(int argc, char** argv, const QString& version) {
    const std::string first = firstOwnArgument(argc, argv);
    if (first.empty())
        return std::nullopt;
    // QCoreApplication is made only once a command is certain; it is needed for arguments() and
    // for the bus.
    QCoreApplication app(argc, argv);
    // Calendar files only, as the desktop entry hands them over.
    if (isCalendarFile(first)) {
        QStringList files;
        int i = 1;
        // Finds where the first own argument stands in argv, comparing by content. Every argument
        // from there on is taken as a file.
        while (argv[i] != first)
            ++i;
        for (; i < argc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        // One argument that is not .ics among them refuses the whole list.
        if (!std::all_of(files.cbegin(), files.cend(),
                         [](const QString& f) { return isCalendarFile(f.toStdString()); }))
            return usageError(QStringLiteral("give calendar files (.ics) only"));
        Client client;
        if (!client.connected()) {
            say(QStringLiteral("no session bus to reach the program through"));
            return Unreachable;
        }
        return openFiles(client, files);
    }
    // The short and long forms of help and version pass through to the parser; any other unknown
    // word or option stops here.
    if (!Commands.contains(first) && first != "--help" && first != "-h" && first != "--version" &&
        first != "-v")
        return usageError(QStringLiteral("unknown command %1").arg(QString::fromLocal8Bit(first)));
    QCommandLineParser p;
    // A single dash also gives a long option, so "-json" is read as "--json".
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Declares an option that takes a value; the empty description is not shown, since --help
    // prints Usage instead.
    const auto valued = [&p](const char* name, const char* valueName) {
        p.addOption(QCommandLineOption(QLatin1String(name), QString(), QLatin1String(valueName)));
    };
    const auto flag = [&p](QStringList names) { p.addOption(QCommandLineOption(names)); };
    valued("at", "when");
    valued("in", "duration");
    valued("weekdays", "days");
    valued("monthly", "day");
    valued("after-start", "minutes");
    valued("sound", "file");
    valued("open", "path");
    valued("power", "action");
    for (const char* name : {"click", "flash", "no-window", "json", "dry-run", "allow-actions"})
        flag({QLatin1String(name)});
    flag({QStringLiteral("help"), QStringLiteral("h")});
    flag({QStringLiteral("version"), QStringLiteral("v")});
    // An unknown option or a missing value gives the parser's own error text as a usage error.
    if (!p.parse(QCoreApplication::arguments()))
        return usageError(p.errorText());
    return runCommand(p, version);
}
