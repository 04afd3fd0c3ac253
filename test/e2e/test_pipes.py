"""The built binary through pipes and files: exact bytes, exit status, and
whether it waits for Enter at the end."""

import array
import fcntl
import os
import pathlib
import re
import resource
import signal
import subprocess
import tempfile
import termios
import time
import unittest

from parrot import BINARY, ENTER_ENDS_THE_RUN, LAUNCHER, NL, OPENING, PAUSE, PICTURE_IN_WORDS
from parrot import TITLE, command, echo, output_waiting, read_at_least, start, transcript
from parrot import wait_until_reading_input

A255 = b"a" * 255
NLB = NL.encode()


# The two ways to ask for the picture in words, as arguments to start() or
# command() and the environment.
IN_WORDS = [
    ("SQUAWKORAMA_NO_PICTURE", (), {**os.environ, "SQUAWKORAMA_NO_PICTURE": "1"}),
    ("--no-picture", ("--no-picture",), None),
]


def transcript_in_words(said: bytes, waits_for_enter: bool) -> bytes:
    """Everything a whole run in words writes to a pipe or a file."""
    return PICTURE_IN_WORDS + TITLE + echo(said) + (ENTER_ENDS_THE_RUN if waits_for_enter else b"")


def unread(pipe) -> int:
    """How many bytes written to a pipe are not read yet, asked at either end."""
    count = array.array("i", [0])
    fcntl.ioctl(pipe.fileno(), termios.FIONREAD, count)
    return count[0]


class Lessons(unittest.TestCase):
    """Input held open after the phrase: after a good read the parrot waits for
    one more line; after a failed one it ends at once."""

    CASES = [
        # name, what is typed, what the parrot says, whether it waits
        ("an ordinary phrase", b"POLLY WANTS A CRACKER" + NLB, b"POLLY WANTS A CRACKER", True),
        ("an empty line", NLB, b"", True),
        ("exactly 255 characters", A255 + NLB, A255, True),
        ("256 characters", A255 + b"b" + NLB, A255, False),
        ("blanks at both ends", b"  HI THERE  " + NLB, b"  HI THERE  ", True),
        ("8-bit bytes", b"caf\xc3\xa9 \xff" + NLB, b"caf\xc3\xa9 \xff", True),
        ("a zero byte", b"AB\0CD" + NLB, b"AB", True),
        (
            "2-byte characters past the 255th byte",
            "\u00e9".encode() * 200 + NLB,
            "\u00e9".encode() * 127,
            False,
        ),
        ("8-bit bytes past the 255th byte", b"\xe9" * 300 + NLB, b"\xe9" * 255, False),
    ]

    def run_to_its_end(self, proc, typed, expected, waits):
        """Types `typed`, expects `expected` and, if the run waits, nothing more
        until Enter; then the run ends, with nothing else written."""
        proc.stdin.write(typed)
        proc.stdin.flush()
        self.assertEqual(read_at_least(proc.stdout, len(expected)), expected)
        if waits:
            wait_until_reading_input(proc)
            self.assertFalse(output_waiting(proc.stdout), "more came before Enter")
            proc.stdin.write(NLB)
            proc.stdin.flush()
        self.assertEqual(proc.wait(timeout=30), 0)
        self.assertEqual(proc.stdout.read(), b"")

    def test_each_lesson_is_said_three_times(self):
        for name, typed, said, waits in self.CASES:
            with self.subTest(name), start() as proc:
                self.run_to_its_end(proc, typed, transcript(said), waits)

    def test_in_words_the_picture_is_named_and_a_wait_for_enter_is_said(self):
        cases = [
            # name, what is typed, what the parrot says, whether it waits
            ("an ordinary phrase", b"POLLY" + NLB, b"POLLY", True),
            ("256 characters", A255 + b"b" + NLB, A255, False),
        ]
        for asked_with, args, env in IN_WORDS:
            for name, typed, said, waits in cases:
                with self.subTest(name, asked_with=asked_with), start(args=args, env=env) as proc:
                    self.run_to_its_end(proc, typed, transcript_in_words(said, waits), waits)


class EndOfInput(unittest.TestCase):
    """Input from a file: what came is said, and the run ends without waiting."""

    CASES = [
        ("an empty file", b"", b""),
        ("one line and nothing after it", b"HELLO" + NLB, b"HELLO"),
        ("a last line without its newline", b"HELLO", b"HELLO"),
        ("a line of 10 MB", b"a" * 10_000_000 + NLB, A255),
    ]

    def test_input_that_ends_is_said_and_the_run_ends(self):
        for name, given, said in self.CASES:
            with self.subTest(name), tempfile.TemporaryFile() as stdin:
                stdin.write(given)
                stdin.seek(0)
                run = subprocess.run(command(), stdin=stdin, capture_output=True, timeout=30)
                self.assertEqual(run.returncode, 0)
                self.assertEqual(run.stdout, transcript(said))
                self.assertEqual(run.stderr, b"")

    def test_in_words_input_that_ends_is_said_after_the_pictures_name(self):
        cases = [
            # name, input, what the parrot says, whether it read on for Enter
            ("an empty file", b"", b"", False),
            ("one line and nothing after it", b"HELLO" + NLB, b"HELLO", True),
            ("a line and Enter", b"HI" + NLB + NLB, b"HI", True),
        ]
        for asked_with, args, env in IN_WORDS:
            for name, given, said, read_on in cases:
                with self.subTest(name, asked_with=asked_with):
                    run = subprocess.run(
                        command(*args), input=given, env=env, capture_output=True, timeout=30
                    )
                    self.assertEqual(run.returncode, 0)
                    self.assertEqual(run.stdout, transcript_in_words(said, read_on))
                    self.assertEqual(run.stderr, b"")

    def test_an_empty_variable_leaves_the_picture(self):
        run = subprocess.run(
            command(),
            input=b"HI" + NLB + NLB,
            env={**os.environ, "SQUAWKORAMA_NO_PICTURE": ""},
            capture_output=True,
            timeout=30,
        )
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout, transcript(b"HI"))

    def test_output_to_a_file_is_the_same_plain_transcript(self):
        with tempfile.TemporaryFile() as stdout:
            run = subprocess.run(command(), input=b"HELLO" + NLB, stdout=stdout, timeout=30)
            stdout.seek(0)
            self.assertEqual(run.returncode, 0)
            self.assertEqual(stdout.read(), transcript(b"HELLO"))

    def test_arguments_change_nothing(self):
        run = subprocess.run(
            command("-x", "what", "--help=all"),
            input=b"HELLO" + NLB,
            capture_output=True,
            timeout=30,
        )
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout, transcript(b"HELLO"))


class Pause(unittest.TestCase):
    def test_the_opening_screen_is_shown_through_the_pause_and_nothing_is_read(self):
        # The output pipe is filled ahead but for room for the opening: the
        # title then waits in the parrot's write until the test reads, so that
        # the input is looked at before the parrot can read it, however slow
        # the test.
        read_end, write_end = os.pipe()
        ahead = fcntl.fcntl(write_end, fcntl.F_GETPIPE_SZ) - len(OPENING)
        os.write(write_end, b"." * ahead)
        started = time.monotonic()
        with start(stdout=write_end) as proc, os.fdopen(read_end, "rb") as stdout:
            os.close(write_end)
            typed_ahead = b"EARLY" + NLB + NLB
            proc.stdin.write(typed_ahead)
            proc.stdin.flush()

            deadline = time.monotonic() + 30
            while unread(stdout) < ahead + len(OPENING):
                self.assertLess(time.monotonic(), deadline, "the opening did not come")
                time.sleep(0.01)
            self.assertEqual(unread(proc.stdin), len(typed_ahead))

            got = read_at_least(stdout, ahead + len(OPENING))
            opening = got[ahead : ahead + len(OPENING)]
            self.assertEqual(opening, OPENING, "the title came without a pause")

            first_after_pause = got[ahead + len(OPENING) :] or read_at_least(stdout, 1)
            self.assertGreaterEqual(time.monotonic() - started, PAUSE)
            self.assertEqual(first_after_pause + stdout.read(), TITLE + echo(b"EARLY"))
            self.assertEqual(proc.wait(timeout=30), 0)

    @unittest.skipIf(LAUNCHER, "signals would reach the emulator, not the program")
    def test_signals_the_program_ignores_do_not_end_it(self):
        # A broken pipe's and an overfull file's: they would end it if it
        # did not ignore them. (A resized window's and a child's exit's are
        # ignored by default, so sending them could not fail.)
        ignored = (signal.SIGPIPE, signal.SIGXFSZ)
        with start() as proc:
            read_at_least(proc.stdout, len(OPENING))
            for signal_number in ignored:
                os.kill(proc.pid, signal_number)
            proc.stdin.write(b"HELLO" + NLB)
            proc.stdin.close()
            self.assertEqual(proc.stdout.read(), TITLE + echo(b"HELLO"))
            self.assertEqual(proc.wait(timeout=30), 0)


def full_disk():
    return {"stdout": open("/dev/full", "wb")}


def closed_stdout():
    return {"stdout": None, "preexec_fn": lambda: os.close(1)}


def reader_gone():
    read_end, write_end = os.pipe()
    os.close(read_end)
    return {"stdout": os.fdopen(write_end, "wb")}


class BrokenStreams(unittest.TestCase):
    """Failed writes are shrugged off: the reads and the exit status stay."""

    BROKEN_STDOUTS = [
        ("a full disk", full_disk),
        ("a closed stdout", closed_stdout),
        ("a reader that has gone away", reader_gone),
    ]

    def test_a_broken_stdout_changes_neither_the_wait_nor_the_status(self):
        for name, broken_stdout in self.BROKEN_STDOUTS:
            with self.subTest(name):
                streams = broken_stdout()
                with start(**streams) as proc:
                    if streams["stdout"]:
                        streams["stdout"].close()
                    proc.stdin.write(b"HELLO" + NLB)
                    proc.stdin.flush()
                    # The phrase was there before the parrot read it: the
                    # read it sits in is the one that waits for Enter.
                    wait_until_reading_input(proc)
                    self.assertIsNone(proc.poll())
                    proc.stdin.write(NLB)
                    proc.stdin.flush()
                    self.assertEqual(proc.wait(timeout=30), 0)

    def test_closed_stdin_is_an_empty_one(self):
        with start(stdin=None, preexec_fn=lambda: os.close(0)) as proc:
            self.assertEqual(proc.stdout.read(), transcript(b""))
            self.assertEqual(proc.wait(timeout=30), 0)


class InheritedSettings(unittest.TestCase):
    """Settings an earlier program can leave behind on the process or its
    streams change nothing the user sees."""

    def test_a_non_blocking_input_is_waited_for(self):
        read_end, write_end = os.pipe()
        os.set_blocking(read_end, False)
        with start(stdin=read_end) as proc:
            os.close(read_end)
            before_phrase = read_at_least(proc.stdout, len(OPENING + TITLE))
            # The parrot sits in its read while nothing has come.
            wait_until_reading_input(proc)
            os.write(write_end, b"HELLO" + NLB)
            after_phrase = read_at_least(proc.stdout, len(echo(b"HELLO")))
            self.assertEqual(before_phrase + after_phrase, transcript(b"HELLO"))
            wait_until_reading_input(proc)
            self.assertFalse(output_waiting(proc.stdout), "more came before Enter")
            os.write(write_end, NLB)
            os.close(write_end)
            self.assertEqual(proc.wait(timeout=30), 0)

    def test_a_file_size_limit_cuts_the_output_but_not_the_run(self):
        limit = 1024
        said = transcript(A255)
        self.assertGreater(len(said), limit)

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        with tempfile.TemporaryFile() as stdout:
            run = subprocess.run(
                command(), input=A255 + NLB, stdout=stdout, preexec_fn=limit_file_size, timeout=30
            )
            self.assertEqual(run.returncode, 0)
            stdout.seek(0)
            self.assertEqual(stdout.read(), said[:limit])


def changelog_version() -> str:
    """The version of debian/changelog's first entry, the one record of it."""
    changelog = pathlib.Path(__file__).resolve().parents[2] / "debian" / "changelog"
    with changelog.open() as file:
        return re.match(r"squawkorama \(([^)]+)\)", file.readline()).group(1)


class Options(unittest.TestCase):
    """--help, -h (and /? on Windows) and --version answer and end at once,
    with input held open and nothing of it read."""

    HELP = ["--help", "-h"] + (["/?"] if BINARY.endswith(".exe") else [])
    TYPED_AHEAD = b"HELLO" + NLB + NLB

    def answer(self, *args) -> bytes:
        # The input is in the pipe before the program starts, which may have
        # answered and ended before a write after its start.
        read_end, write_end = os.pipe()
        os.write(write_end, self.TYPED_AHEAD)
        with os.fdopen(write_end, "wb") as held_open, start(stdin=read_end, args=args) as proc:
            os.close(read_end)
            # The answer fits the pipe: a program that went on to the run
            # would still be waiting here.
            self.assertEqual(proc.wait(timeout=30), 0)
            self.assertEqual(unread(held_open), len(self.TYPED_AHEAD))
            return proc.stdout.read()

    def test_help_is_one_screen_whichever_way_it_is_asked_for(self):
        answers = {option: self.answer(option) for option in self.HELP}
        help_text = answers["--help"]
        self.assertEqual(answers, dict.fromkeys(self.HELP, help_text))
        lines = help_text.decode().split(NL)
        self.assertTrue(lines[0].startswith("Usage: squawkorama"), lines[0])
        self.assertEqual(lines[-1], "", "the last line is ended")
        self.assertLessEqual(len(lines) - 1, 23)
        self.assertIn("Any other argument is ignored.", lines)

    def test_version_is_the_changelogs(self):
        lines = self.answer("--version").decode().split(NL)
        self.assertEqual(lines[0], "squawkorama " + changelog_version())
        self.assertIn("ISC licence", lines[1])

    def test_the_first_option_decides_and_the_rest_is_ignored(self):
        self.assertEqual(self.answer("-x", "--version", "--help"), self.answer("--version"))

    def test_the_picture_in_words_changes_no_answer(self):
        for option in ["--help", "--version"]:
            with self.subTest(option):
                self.assertEqual(self.answer("--no-picture", option), self.answer(option))
        self.assertIn("--no-picture", self.answer("--help").decode())


if __name__ == "__main__":
    unittest.main()
