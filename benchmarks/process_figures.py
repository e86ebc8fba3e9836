"""What the benchmark scripts measure a process by: its wall time and peak
resident memory under GNU time, and, in a probe run in a fresh
interpreter, the figures /proc/self/status gives."""
import os
import subprocess
import time


def timed(command, work):
    """Wall seconds and peak resident bytes of one process (`command`, its
    standard output dropped), GNU time's report kept in the folder `work`.

    The process is started by GNU time, whose report is its own child's:
    one forked from this process would count this process's memory too."""
    report = os.path.join(work, "time.txt")
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command,
                   check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    with open(report) as f:
        return wall, int(f.read().split()[-1]) * 1024


# The source of status(name), a figure of /proc/self/status ("VmRSS",
# "VmHWM") in bytes, for a probe's own code.
STATUS = r"""
def status(name):  # VmHWM, unlike ru_maxrss, starts anew at exec
    with open("/proc/self/status") as lines:
        for line in lines:
            if line.startswith(name + ":"):
                return int(line.split()[1]) * 1024
"""
