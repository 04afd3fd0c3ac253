"""What the end-to-end tests share: how to start the built parrot and the
exact bytes it is expected to write."""

import os
import pathlib
import re
import select
import shlex
import subprocess
import time

BINARY = os.environ["SQUAWKORAMA"]
# A command that runs the binary for us, such as an emulator; empty on the
# machine the binary was built for.
LAUNCHER = shlex.split(os.environ.get("SQUAWKORAMA_LAUNCHER", ""))
# Line ends as the binary's standard streams write and expect them.
NL = "\r\n" if os.environ.get("SQUAWKORAMA_LINE_END") == "crlf" else "\n"
# The tests that want the picture in words ask for it themselves: a
# developer's own setting would change every other run.
os.environ.pop("SQUAWKORAMA_NO_PICTURE", None)

PAUSE = 1.2


def _golden_parts() -> dict:
    """The hand-written texts the program must write, by name: each part runs
    from the line after its "--- name ---" line up to the line break before
    the next one, or before the end of the file."""
    path = pathlib.Path(__file__).resolve().parent.parent / "golden" / "texts.txt"
    pieces = re.split(rb"\n--- (\S+) ---\n", path.read_bytes())
    parts = dict(zip(pieces[1::2], pieces[2::2]))
    last = pieces[-2]
    parts[last] = parts[last].removesuffix(b"\n")
    return {name.decode(): text for name, text in parts.items()}


_PARTS = _golden_parts()
OPENING = _PARTS["picture"].replace(b"\n", NL.encode())
TITLE = _PARTS["prompt"].replace(b"\n", NL.encode())
SQUAWK = _PARTS["squawk"]
# With the picture in words, for a screen reader.
PICTURE_IN_WORDS = _PARTS["picture-in-words"].replace(b"\n", NL.encode())
ENTER_ENDS_THE_RUN = _PARTS["enter-ends-the-run"].replace(b"\n", NL.encode())


def echo(said: bytes) -> bytes:
    """The three answer lines and the squawk for a phrase."""
    return _PARTS["answer"].replace(b"\n", NL.encode()).replace(b"{said}", said) + SQUAWK


def echo_rows(said: str) -> list:
    """The rows the answer shows on a terminal, from the line the user typed
    on: two empty rows, then the three answer lines."""
    return echo(said.encode()).decode().split(NL)


def transcript(said: bytes) -> bytes:
    """Everything a whole run writes to a pipe or a file."""
    return OPENING + TITLE + echo(said)


def command(*args: str) -> list:
    return LAUNCHER + [BINARY, *args]


def start(stdin=subprocess.PIPE, stdout=subprocess.PIPE, args=(), **kwargs):
    return subprocess.Popen(command(*args), stdin=stdin, stdout=stdout, **kwargs)


def read_at_least(stream, size: int, timeout: float = 30) -> bytes:
    """Reads from a pipe until `size` bytes or more have come; fails if they
    have not come within `timeout` seconds, also while the writer stays
    silent without ending."""
    deadline = time.monotonic() + timeout
    got = b""
    while len(got) < size:
        readable, _, _ = select.select([stream], [], [], max(0.0, deadline - time.monotonic()))
        if not readable:
            raise AssertionError(f"timed out after {got!r}")
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            raise AssertionError(f"output ended after {got!r}")
        got += chunk
    return got


# The number of the read system call on this machine, whose /proc shows it.
READ = {"x86_64": 0, "aarch64": 63}[os.uname().machine]


def reads_its_input(pid: int) -> bool:
    """Whether the process, or one it started, sits in a read of its standard
    input: one of its threads asleep in read() on the file that its
    descriptor 0 is. Wine and an emulator read it through a copy of that
    descriptor."""
    try:
        stdin = os.readlink(f"/proc/{pid}/fd/0")
        children = []
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/syscall") as file:
                call = file.read().split()
            # A running thread shows "running"; a sleeping one its call's
            # number and arguments.
            if call[0] == str(READ):
                if os.readlink(f"/proc/{pid}/fd/{int(call[1], 16)}") == stdin:
                    return True
            with open(f"/proc/{pid}/task/{task}/children") as file:
                children += file.read().split()
    except FileNotFoundError:
        return False  # it has ended, or the thread or descriptor has gone
    return any(reads_its_input(int(child)) for child in children)


def wait_until_reading_input(proc, timeout: float = 30):
    """Waits until the process sits in a read of its standard input; fails if
    it ends first, or at the deadline."""
    deadline = time.monotonic() + timeout
    while not reads_its_input(proc.pid):
        if proc.poll() is not None:
            raise AssertionError(f"ended with status {proc.returncode} instead of reading")
        if time.monotonic() > deadline:
            raise AssertionError(f"not reading its input after {timeout} s")
        time.sleep(0.01)


def output_waiting(stream) -> bool:
    """Whether the process has written to the pipe what has not been read."""
    readable, _, _ = select.select([stream], [], [], 0)
    return bool(readable)
