// The heap a loaded program keeps per reminder: the table read from a real file, the
// engine after its first scan (its due index) and the message order, each measured after
// the freed memory went back to the system, as the program does after its load. The
// counters give bytes per reminder beyond the bytes of the reminders' own texts.
#include "core/FreedMemory.h"
#include "core/ReminderRepository.h"
#include "engine/ReminderEngine.h"
#include "tests/support/FakeClock.h"
#include "ui/main/MessageOrder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <unistd.h>

namespace {

const Moment Now = makeMoment(2026, 12, 9, 10, 30, 0, 400);

// Bytes the program holds on the heap, mapped blocks included.
double heapInUse() {
    returnFreedMemory();
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Reminders as a user keeps them: messages of different lengths, a sound file on some,
// a program to open on a few, every kind of schedule and some after-start ones.
std::vector<ReminderRow> Rows(int n) {
    static const char* const Words[] = {"call", "the",         "dentist",  "about", "Tuesday",
                                        "tea",  "Überweisung", "bezahlen", "会议",  "backup"};
    std::vector<ReminderRow> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        Reminder r;
        r.number = i;
        r.kind = static_cast<ScheduleKind>(i % 3);
        r.monthDay = static_cast<std::uint16_t>(i % 31 + 1);
        r.moment = makeMoment(2026, 12, 9) + std::chrono::minutes(i * 7 % 1440);
        r.days = {true, false, true, false, true, false, false};
        r.showAlert = true;
        r.afterStart = i % 50 == 0;
        r.minutesAfterStart = 5;
        for (int w = 0; w < 2 + i % 6; ++w)
            r.message += std::string(w == 0 ? "" : " ") + Words[(i + w * 3) % 10];
        if (i % 4 == 0) {
            r.playSound = true;
            r.soundPath = "/home/user/sounds/bell" + std::to_string(i % 7) + ".wav";
        }
        if (i % 10 == 0) {
            r.openFile = true;
            r.openPath = "/usr/bin/backup-tool";
        }
        r.created = makeMoment(2026, 1, 1) + std::chrono::minutes(i);
        rows.push_back(rowFromReminder(r));
    }
    return rows;
}

void BM_HeapPerReminder(benchmark::State& state) {
    static int argc = 0;
    static QCoreApplication app(argc, nullptr);
    const int count = static_cast<int>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("chimewell-bench-" + std::to_string(::getpid()) + ".mln"))
                                 .string();
    std::filesystem::remove(path);
    if (!makeSqliteReminderStore()->create(path, Rows(count)))
        state.SkipWithError("the table was not written");
    double table = 0, index = 0, order = 0, textBytes = 0;
    for (auto _ : state) {
        const double start = heapInUse();
        ReminderRepository data;
        if (!data.load(path))
            state.SkipWithError("the table was not read");
        const double loaded = heapInUse();
        FakeClock clock(Now);
        ReminderEngine engine(data, clock, clock.now());
        engine.tick();
        for (int i = 0; i < 4 || engine.isDelivering(); ++i)
            QCoreApplication::sendPostedEvents();
        const double scanned = heapInUse();
        MessageOrder messages(data.table());
        messages.update();
        const double sorted = heapInUse();
        textBytes = 0;
        for (std::size_t i = 0; i < data.table().count(); ++i)
            for (Col c : {Col::Comment, Col::SPath, Col::PPath})
                textBytes += static_cast<double>(data.table().rowAt(i).text(c).size());
        table = loaded - start;
        index = scanned - loaded;
        order = sorted - scanned;
    }
    std::filesystem::remove(path);
    state.counters["table_B"] = (table - textBytes) / count;
    state.counters["engine_B"] = index / count;
    state.counters["order_B"] = order / count;
    state.counters["total_B"] = (table + index + order - textBytes) / count;
    state.counters["text_B"] = textBytes / count;
}
BENCHMARK(BM_HeapPerReminder)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
