#!/usr/bin/env python3
"""Times whole starts of programs taken in turn, so that a machine that grows busier or calmer
during the measurement weighs on every program alike; hyperfine runs one command's starts all
together, and its ratios for sub-millisecond programs drift by several percent between runs.

    bench/interleaved-starts.py RUNS 'COMMAND...' ['COMMAND...' ...]

Each round starts every command once (posix_spawn, standard output to /dev/null, no shell) and
waits for it; 20 rounds of warm-up come first. Prints each command's median start-to-exit time
and its ratio to the last command's. HOME points at a fresh folder, so that no settings of the
user's are read."""
import os
import shlex
import shutil
import statistics
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    runs = int(sys.argv[1])
    commands = [shlex.split(command) for command in sys.argv[2:]]
    home = tempfile.mkdtemp()
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       LANG="C.UTF-8", LC_ALL="C.UTF-8")
    devnull = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 1)]
    programs = [command[0] if "/" in command[0] else shutil.which(command[0]) for command in commands]
    if None in programs:
        print("not on PATH: " + " ".join(c[0] for c, p in zip(commands, programs) if p is None), file=sys.stderr)
        return 2
    times = [[] for _ in commands]
    for round_number in range(runs + 20):
        for index, command in enumerate(commands):
            start = time.perf_counter_ns()
            pid = os.posix_spawn(programs[index], command, environment, file_actions=actions)
            _, status = os.waitpid(pid, 0)
            took = time.perf_counter_ns() - start
            if os.waitstatus_to_exitcode(status) != 0:
                print(f"{' '.join(command)} ended with status {os.waitstatus_to_exitcode(status)}",
                      file=sys.stderr)
                return 1
            if round_number >= 20:
                times[index].append(took / 1000)
    base = statistics.median(times[-1])
    for index, command in enumerate(commands):
        median = statistics.median(times[index])
        print(f"{median:8.1f} us median  {median / base:.3f}x  {' '.join(command)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
