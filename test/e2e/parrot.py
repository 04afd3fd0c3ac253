"""What the end-to-end tests share: how to start the built parrot and the
exact bytes it is expected to write."""

import os
import pathlib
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

PAUSE = 1.2
# How long after the pause a run has surely reached its last read; an
# emulator's start-up adds to it.
SETTLE = 0.8 + (2.0 if LAUNCHER else 0.0)

_GOLDEN = pathlib.Path(__file__).resolve().parent.parent / "golden"
OPENING = (_GOLDEN / "opening-screen.txt").read_bytes().replace(b"\n", NL.encode())
TITLE = (_GOLDEN / "title-screen.txt").read_bytes().replace(b"\n", NL.encode())
SQUAWK = b" BWAAAAAAAAAAK"


def echo(said: bytes) -> bytes:
    lead = b"   THE PARROT SAYS: "
    nl = NL.encode()
    return nl + nl + lead + said + nl + lead + said + nl + lead + said + SQUAWK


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


def still_waiting_after_pause(proc, started: float) -> bool:
    """True if the process is still running well after the pause, with its
    input held open: it is blocked on a read."""
    time.sleep(max(0.0, started + PAUSE + SETTLE - time.monotonic()))
    return proc.poll() is None
