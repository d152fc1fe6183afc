#!/usr/bin/env bash
# Measures the program against the floor of a Qt tray program (bench/tray_floor) on a
# private display, both run alternately in one run: the time from start to the tray
# icon (median), resident and proportional memory after a minute, and CPU time and
# context switches (wake-ups) per idle minute, with 0 and N reminders and with the list
# shown, and with a large table (-b) for start and memory; then the bytes a flashing
# tray icon sends a StatusNotifierItem host on a private session bus (bench/sni_host);
# then the one-edit save: the time from a change of one reminder over the session bus until
# the reminder file holds it, with N reminders and with the large table.
# Several builds of the program may be given; each is measured the same way.
# Usage: bench/measure_idle.sh [-n reminders] [-b large-table] [-r rounds] [-i idle-seconds] [-f tray_floor] CHIMLY...
set -euo pipefail
count=10000 big=100000 rounds=10 idle=300 floor=""
while getopts n:b:r:i:f: opt; do
    case $opt in
    n) count=$OPTARG ;;
    b) big=$OPTARG ;;
    r) rounds=$OPTARG ;;
    i) idle=$OPTARG ;;
    f) floor=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { sed -n 's/^# Usage: //p' "$0"; exit 2; }
programs=()
for p in "$@"; do programs+=("$(readlink -f "$p")"); done
floor=$(readlink -f "${floor:-$(dirname "${programs[0]}")/../bench/tray_floor}")
[ -x "$floor" ] || { echo "no floor program at $floor (build the target tray_floor)" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Tables of weekly and monthly reminders spread over the day ("table" with N, "big" with
# the large count), and "flash": one reminder that shows its alert and flashes the tray at
# 08:00 on 9 December 2026. The spread leaves the two hours from now free, so that no reminder
# falls due while the programs are measured (its alert would be measured too).
python3 - "$work" "$count" "$big" <<'PY'
import sqlite3, sys
work, n, big = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
cols = ("N DATA DATEORDAY MON TUE WED THU FRI SAT SUN MESSSHOW ANIM SOUND HINT RUNPROG COMMENT "
        "SPATH WSOUND EMONTH PPATH afterStart MinutesAfterStart CrDate Special Shutdown").split()
def kind(col):
    return {"COMMENT": "TEXT", "SPATH": "TEXT", "PPATH": "TEXT", "DATA": "REAL",
            "CrDate": "REAL"}.get(col, "INTEGER")
def table(name, rows):
    db = sqlite3.connect("%s/%s.mln" % (work, name))
    db.execute("CREATE TABLE things (%s)" % ", ".join('"%s" %s' % (c, kind(c)) for c in cols))
    db.executemany("INSERT INTO things VALUES (%s)" % ",".join("?" * len(cols)), rows)
    # The indexes a reminder file has (a save finds its rows by N).
    db.execute('CREATE INDEX "iThingsText" ON things ("COMMENT")')
    db.execute('CREATE INDEX "iN" ON things ("N")')
    db.commit()
def spread(n):
    # Every reminder at least two hours from now, so that none falls due while measured.
    import datetime
    now = datetime.datetime.now()
    base = (now.hour * 60 + now.minute + 120) % 1440
    return [(i, 46000 + ((base + i % 1200) % 1440) / 1440.0, 1 + i % 2, 1, 0, 1, 0, 1, 0, 0,
             1, 0, 0, None, 0, "reminder %d" % i, "", 0, 1 + i % 28, "", 0, 0, 46000.0, 0, 0)
            for i in range(1, n + 1)]
table("table", spread(n))
table("big", spread(big))
# Once, on 9 December 2026 (day 46365) at 08:00, with its alert and the flashing.
table("flash", [(1, 46365 + 8 / 24, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, None, 0, "flash", "", 0,
                 1, "", 0, 0, 46000.0, 0, 0)])
PY

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r num <&3
export DISPLAY=":$num"
mkdir -p "$work/wm"
HOME="$work/wm" icewm >/dev/null 2>&1 &
pids+=($!)
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
# A private session bus for the programs, ended with the run (without one, each would start
# a bus of its own for the display, which outlives the run).
dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/session-bus" 2>/dev/null &
pids+=($!)
until [ -s "$work/session-bus" ]; do sleep 0.02; done
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/session-bus")

# A fresh home per case with one of the tables above; "empty" has none.
home() {
    local dir="$work/home-$1"
    rm -rf "$dir"
    mkdir -p "$dir"/{data/Chimewell,config,runtime}
    chmod 700 "$dir/runtime"
    if [ -f "$work/$2.mln" ]; then cp "$work/$2.mln" "$dir/data/Chimewell/things.mln"; fi
    echo "$dir"
}

# Starts a program in a home and echoes its pid once its tray icon is shown.
launch() {
    local dir=$1 program=$2
    HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" \
        XDG_RUNTIME_DIR="$dir/runtime" PULSE_SERVER="unix:$dir/none" "$program" >/dev/null 2>&1 &
    local pid=$!
    # --all: windows that meet every condition (xdotool takes any of them by default).
    until xdotool search --all --onlyvisible --pid "$pid" --classname "$(basename "$program")" \
        >/dev/null 2>&1; do
        sleep 0.005
        kill -0 "$pid" 2>/dev/null || { echo "$program ended at start" >&2; exit 1; }
    done
    echo "$pid"
}

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

# The cases: a label, the program and the table.
labels=("floor") cmds=("$floor") tables=("empty")
for i in "${!programs[@]}"; do
    tag=$([ ${#programs[@]} -gt 1 ] && echo "#$((i + 1)) " || true)
    labels+=("${tag}Chimly 0" "${tag}Chimly $count" "${tag}Chimly $count, list shown"
        "${tag}Chimly $big")
    cmds+=("${programs[$i]}" "${programs[$i]}" "${programs[$i]}" "${programs[$i]}")
    tables+=(empty table table big)
done

# Start-up, alternating the cases round by round.
declare -A starts
for ((r = 0; r < rounds; ++r)); do
    for c in "${!labels[@]}"; do
        [[ ${labels[$c]} == *"list shown" ]] && continue
        dir=$(home "s$c" "${tables[$c]}")
        t0=$(now_ms)
        pid=$(launch "$dir" "${cmds[$c]}")
        t1=$(now_ms)
        starts[$c]+="$((t1 - t0)) "
        kill -TERM "$pid"
        while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
    done
done

# Idle: every case runs at the same time, so that they share the machine's load.
declare -A running
for c in "${!labels[@]}"; do
    dir=$(home "i$c" "${tables[$c]}")
    pid=$(launch "$dir" "${cmds[$c]}")
    running[$c]=$pid
    pids+=("$pid")
    if [[ ${labels[$c]} == *"list shown" ]]; then
        # "Open list..." from the tray menu: a right click on the icon, Down, Return, until the
        # list is up (a window of the program titled Chimewell other than the icon's own).
        icon=$(xdotool search --all --onlyvisible --pid "$pid" --classname Chimly | head -1)
        shown() {
            xdotool search --all --onlyvisible --pid "$pid" --name '^Chimewell$' 2>/dev/null |
                grep -qvx "$icon"
        }
        until shown; do
            xdotool mousemove --window "$icon" 5 5 click 3
            sleep 0.5
            xdotool key Down Return
            for _ in $(seq 50); do shown && break || sleep 0.1; done
        done
    fi
done
sleep 60
declare -A rss pss cpu0 cs0 cpu1 cs1
# CPU time in ns and context switches, summed over the process's threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'
}
for c in "${!labels[@]}"; do
    p=${running[$c]}
    rss[$c]=$(awk '/^Rss:/ { print $2 }' /proc/"$p"/smaps_rollup)
    pss[$c]=$(awk '/^Pss:/ { print $2 }' /proc/"$p"/smaps_rollup)
    cpu0[$c]=$(cpu_ns "$p")
    cs0[$c]=$(switches "$p")
done
sleep "$idle"
for c in "${!labels[@]}"; do
    cpu1[$c]=$(cpu_ns "${running[$c]}")
    cs1[$c]=$(switches "${running[$c]}")
done

echo "rounds=$rounds idle=${idle}s load=$(cut -d' ' -f1-3 /proc/loadavg) cores=$(nproc)"
# Start: the median over the rounds, as a multiple of the floor's, and the fastest and slowest
# round (the floor's own spread is the yardstick for the others).
printf '%-28s %28s %16s %16s %18s %18s\n' "" "start->tray ms (min-max)" "RSS MiB" "PSS MiB" \
    "idle CPU ms/min" "wakeups/min"
fl_start=$(echo ${starts[0]} | tr ' ' '\n' | median)
for c in "${!labels[@]}"; do
    if [[ -n ${starts[$c]:-} ]]; then
        s=$(echo ${starts[$c]} | tr ' ' '\n' | median)
        lo=$(echo ${starts[$c]} | tr ' ' '\n' | sort -n | head -1)
        hi=$(echo ${starts[$c]} | tr ' ' '\n' | sort -n | tail -1)
        st=$(awk -v s="$s" -v f="$fl_start" -v lo="$lo" -v hi="$hi" \
            'BEGIN { printf "%d (%.2fx) %d-%d", s, s / f, lo, hi }')
    else
        st="-"
    fi
    awk -v l="${labels[$c]}" -v st="$st" -v rss="${rss[$c]}" -v pss="${pss[$c]}" \
        -v frss="${rss[0]}" -v fpss="${pss[0]}" -v cpu=$((cpu1[$c] - cpu0[$c])) \
        -v cs=$((cs1[$c] - cs0[$c])) -v idle="$idle" 'BEGIN {
            printf "%-28s %28s %7.1f (%+5.1f) %7.1f (%+5.1f) %18.2f %18.1f\n", l, st,
                rss / 1024, (rss - frss) / 1024, pss / 1024, (pss - fpss) / 1024,
                cpu / 1e6 / (idle / 60), cs / (idle / 60) }'
done

# Flashing: each program starts on a private session bus with a StatusNotifierWatcher and
# host (bench/sni_host, which fetches the icon at every NewIcon as a panel does) and its
# clock (libfaketime) three seconds before the flashing reminder; dbus-monitor records
# the bus, and the bytes from the first to the last NewIcon of the flashing are counted.
sni=$(dirname "$floor")/sni_host
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
if [ ! -x "$sni" ] || [ -z "$faketime_lib" ]; then
    echo "flashing not measured: build the target sni_host and install faketime" >&2
    programs_flashed=()
else
    programs_flashed=("${!programs[@]}")
    echo
    printf '%-28s %14s %14s %14s %12s  %s\n' "flashing" "bus KB/s" "bytes/step" "pixels/step" \
        "steps" "icon sizes"
fi
for i in "${programs_flashed[@]}"; do
    tag=$([ ${#programs[@]} -gt 1 ] && echo "#$((i + 1)) " || true)
    dir=$(home "f$i" flash)
    dbus-daemon --session --nofork --nopidfile --print-address=1 >"$dir/bus" 2>/dev/null &
    pids+=($!)
    until [ -s "$dir/bus" ]; do sleep 0.02; done
    bus=$(head -1 "$dir/bus")
    DBUS_SESSION_BUS_ADDRESS=$bus "$sni" >"$dir/host" 2>&1 &
    pids+=($!)
    until grep -q ready "$dir/host" 2>/dev/null; do sleep 0.02; done
    dbus-monitor --address "$bus" --pcap >"$dir/bus.pcap" 2>/dev/null &
    monitor=$!
    pids+=($monitor)
    sleep 0.5
    HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" \
        XDG_RUNTIME_DIR="$dir/runtime" PULSE_SERVER="unix:$dir/none" \
        DBUS_SESSION_BUS_ADDRESS=$bus LD_PRELOAD="$faketime_lib" \
        FAKETIME="@2026-12-09 07:59:57" "${programs[$i]}" >/dev/null 2>&1 &
    pid=$!
    pids+=($pid)
    # The reminder falls due 3 s after the start and flashes for 11 s.
    sleep 18
    kill "$pid" "$monitor" 2>/dev/null || true
    sleep 0.3
    sizes=$(grep '^icon' "$dir/host" | tail -1 | cut -d' ' -f2-)
    python3 - "$dir/bus.pcap" "${tag}Chimly" "$sizes" <<'PY'
import struct, sys
path, label, sizes = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
pos, packets = 24, []
while pos + 16 <= len(data):
    sec, usec, incl, orig = struct.unpack_from("<IIII", data, pos)
    body = data[pos + 16:pos + 16 + incl]
    packets.append((sec + usec / 1e6, orig, b"NewIcon" in body))
    pos += 16 + incl
# The flashing: the longest run of NewIcon signals less than a second apart.
icons = [t for t, _, new in packets if new]
best, run = [], []
for t in icons:
    run = run + [t] if run and t - run[-1] < 1.0 else [t]
    if len(run) > len(best):
        best = run
if len(best) < 2:
    print("%-28s %14s" % (label, "no flashing seen"))
    sys.exit(0)
span = best[-1] - best[0]
sent = sum(size for t, size, _ in packets if best[0] <= t < best[-1])
# The images' own bytes (square ARGB, four bytes a pixel); the rest of a step is the protocol:
# the NewIcon signal, the host's GetAll call and the reply's other properties.
pixels = sum(4 * int(s) * int(s) for s in sizes.split())
print("%-28s %14.1f %14d %14d %12d  %s" % (label, sent / span / 1000, sent / (len(best) - 1),
                                           pixels, len(best), sizes))
PY
done

# One-edit save: each program runs with N reminders and with the large table, each on a
# private session bus; round by round, alternating the cases, reminder 1's message is changed
# through the bus (org.chimewell.Reminders1.Update) and the time from the call until the
# reminder file holds the new message is taken (the file polled; its modification time first,
# so that the poll's reads stay rare). Median and largest over the rounds.
echo
printf '%-28s %18s %18s\n' "one-edit save" "median ms" "max ms"
save_labels=() save_bus=() save_file=()
for i in "${!programs[@]}"; do
    tag=$([ ${#programs[@]} -gt 1 ] && echo "#$((i + 1)) " || true)
    for t in table big; do
        dir=$(home "e$i$t" "$t")
        dbus-daemon --session --nofork --nopidfile --print-address=1 >"$dir/bus" 2>/dev/null &
        pids+=($!)
        until [ -s "$dir/bus" ]; do sleep 0.02; done
        bus=$(head -1 "$dir/bus")
        pid=$(DBUS_SESSION_BUS_ADDRESS=$bus launch "$dir" "${programs[$i]}")
        pids+=("$pid")
        until dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.chimewell.Chimewell 2>/dev/null |
            grep -q 'boolean true'; do
            sleep 0.02
        done
        save_labels+=("${tag}Chimly $([ $t = table ] && echo "$count" || echo "$big")")
        save_bus+=("$bus") save_file+=("$dir/data/Chimewell/things.mln")
    done
done
declare -A saves
for ((r = 0; r < rounds; ++r)); do
    for c in "${!save_labels[@]}"; do
        # The Debian python, which has the D-Bus module.
        ms=$(/usr/bin/python3 - "${save_bus[$c]}" "${save_file[$c]}" "edited $r" <<'PY'
import dbus, os, sqlite3, sys, time
address, path, message = sys.argv[1], sys.argv[2], sys.argv[3]
bus = dbus.bus.BusConnection(address)
reminders = dbus.Interface(bus.get_object("org.chimewell.Chimewell", "/org/chimewell/Chimewell"),
                           "org.chimewell.Reminders1")
stamp = os.stat(path).st_mtime_ns
t0 = time.monotonic()
reminders.Update(dbus.UInt32(1), {"message": message})
while time.monotonic() - t0 < 60:
    now = os.stat(path).st_mtime_ns
    if now != stamp:
        stamp = now
        # Opened anew: a save may replace the file.
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)
        row = db.execute("SELECT COMMENT FROM things WHERE N = 1").fetchone()
        db.close()
        if row and row[0] == message:
            print("%.1f" % ((time.monotonic() - t0) * 1000))
            sys.exit(0)
    time.sleep(0.0005)
sys.exit("the change did not reach %s" % path)
PY
        )
        saves[$c]+="$ms "
    done
done
for c in "${!save_labels[@]}"; do
    echo ${saves[$c]} | tr ' ' '\n' | sort -n |
        awk -v l="${save_labels[$c]}" '{ a[NR] = $1 } END {
            m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
            printf "%-28s %18.1f %18.1f\n", l, m, a[NR] }'
done
