"""The built binary in a real terminal emulator: tmux runs it in a detached
80x24 pane and capture-pane shows what a user would see."""

import os
import shlex
import subprocess
import tempfile
import time
import unittest

from parrot import (
    BINARY,
    LAUNCHER,
    NL,
    OPENING,
    SQUAWK,
    TITLE,
    command,
    echo_rows,
    reads_its_input,
    transcript,
)

# The rows of each screen as capture-pane shows them, down to the last written.
OPENING_ROWS = OPENING.decode().split(NL)[:-1]
TITLE_ROWS = TITLE.decode().split(NL)
PROMPT_END = (len(TITLE_ROWS[-1]), len(TITLE_ROWS) - 1)
SQUAWKED = SQUAWK.decode().strip()


class Pane:
    """One program in a detached 80x24 tmux pane, on a tmux server of its own."""

    def __init__(self, argv, env=None):
        self.socket = f"squawkorama-test-{os.getpid()}-{time.monotonic_ns()}"
        self.files = tempfile.TemporaryDirectory()
        config = os.path.join(self.files.name, "tmux.conf")
        self.status_file = os.path.join(self.files.name, "status")
        with open(config, "w") as file:
            # The pane stays after the program ends, so its last screen can be read.
            file.write("set -g remain-on-exit on\nset -g default-shell /bin/sh\n")
        launch = shlex.join(argv)
        if env:
            launch = "env " + shlex.join(env) + " " + launch
        # The shell, not tmux, reaps the program and records how it ended.
        launch += f"; echo $? > {shlex.quote(self.status_file)}"
        self.tmux("-f", config, "new-session", "-d", "-x", "80", "-y", "24", launch)

    def tmux(self, *args) -> str:
        return subprocess.run(
            ["tmux", "-L", self.socket, *args], check=True, capture_output=True, text=True
        ).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        self.files.cleanup()

    def rows(self) -> list:
        """The screen's rows as shown, blanks written at their ends kept."""
        rows = self.tmux("capture-pane", "-p", "-N").split("\n")[:-1]
        while rows and rows[-1] == "":
            rows.pop()
        return rows

    def history(self) -> list:
        """The rows pushed off the screen, by a clear or by scrolling."""
        rows = self.tmux("capture-pane", "-p", "-N", "-S", "-", "-E", "-1").split("\n")[:-1]
        while rows and rows[-1] == "":
            rows.pop()
        return rows

    def everything_shown(self) -> str:
        """The whole pane since it started, wrapped lines joined."""
        return self.tmux("capture-pane", "-p", "-J", "-S", "-")

    def cursor(self) -> tuple:
        x, y = self.tmux("display", "-p", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def ended_with(self) -> str:
        """The program's exit status once it has ended, else an empty string."""
        try:
            with open(self.status_file) as file:
                return file.read().strip()
        except FileNotFoundError:
            return ""

    def exit_status(self) -> int:
        """Waits for the program to end and for tmux to have drawn all it
        wrote; a signal N gives 128 + N."""
        status = int(self.wait_for(self.ended_with))
        # The status is written as the program ends, maybe before tmux has read
        # all it wrote; tmux marks the pane dead once it has.
        self.wait_for(lambda: self.tmux("display", "-p", "#{pane_dead}").strip() == "1")
        return status

    def program_reads_its_input(self) -> bool:
        """Whether the program in the pane sits in a read of the terminal."""
        return reads_its_input(int(self.tmux("display", "-p", "#{pane_pid}")))

    def reads_keys_itself(self) -> bool:
        """Whether the program has taken the terminal out of its line mode, so
        that keys reach it as they are pressed, not echoed by the terminal."""
        tty = self.tmux("display", "-p", "#{pane_tty}").strip()
        settings = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True)
        return "-icanon" in settings.stdout.split()

    def type(self, text: str):
        self.tmux("send-keys", "-l", text)

    def paste(self, text: str):
        """Sends text as a terminal paste does; a newline in it is Enter."""
        self.tmux("set-buffer", "-b", "paste", "--", text)
        self.tmux("paste-buffer", "-b", "paste", "-d")

    def press_enter(self):
        self.tmux("send-keys", "Enter")

    def wait_for_screen(self, rows: list):
        self.wait_for(lambda: self.rows() == rows)

    def wait_for(self, condition, timeout: float = 20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = condition()
            if got:
                return got
            time.sleep(0.02)
        raise AssertionError("timed out; the screen shows:\n" + "\n".join(self.rows()))


def shows(pane, text):
    return lambda: any(text in row for row in pane.rows())


class Terminal(unittest.TestCase):
    def start(self, env=None):
        pane = Pane(command(), env)
        self.addCleanup(pane.close)
        return pane

    def test_a_whole_run_as_the_user_sees_it(self):
        pane = self.start()
        pane.wait_for_screen(TITLE_ROWS)
        self.assertEqual(pane.cursor(), PROMPT_END)
        self.assertEqual(pane.history(), OPENING_ROWS, "the picture was not what the clear wiped")

        pane.type("POLLY WANTS A CRACKER")
        pane.press_enter()
        said = (
            TITLE_ROWS[:-1]
            + [TITLE_ROWS[-1] + "POLLY WANTS A CRACKER"]
            + echo_rows("POLLY WANTS A CRACKER")
        )
        pane.wait_for_screen(said)

        pane.wait_for(lambda: pane.ended_with() or pane.program_reads_its_input())
        self.assertEqual(pane.ended_with(), "", "the parrot did not wait for Enter")
        self.assertEqual(pane.rows(), said)
        pane.press_enter()
        self.assertEqual(pane.exit_status(), 0)

    def test_a_line_too_long_ends_the_run_without_waiting(self):
        pane = self.start()
        pane.wait_for(shows(pane, "SQUAWKORAMA"))
        pane.type("a" * 300)
        pane.press_enter()
        self.assertEqual(pane.exit_status(), 0)
        said = echo_rows("a" * 255)[-1]
        self.assertIn(said, "".join(pane.rows()))

    def test_a_dumb_terminal_is_not_cleared(self):
        pane = self.start(env=["TERM=dumb"])
        pane.wait_for(lambda: pane.rows()[-len(TITLE_ROWS) :] == TITLE_ROWS)
        self.assertIn(OPENING_ROWS[-1], pane.rows())


class WindowsConsole(unittest.TestCase):
    """The Windows program under Wine, which draws the console's cells on the
    pane's terminal: blanks at the end of a row look like empty cells there."""

    @staticmethod
    def drawn(rows: list) -> list:
        return [row.rstrip(" ") for row in rows]

    def test_the_console_is_cleared_without_a_command_interpreter(self):
        # Wine takes COMSPEC from its registry, not from the Unix environment:
        # cmd points it at no file for the program alone.
        missing = "C:\\no-such-dir\\cmd.exe"
        program = "Z:" + os.path.abspath(BINARY).replace("/", "\\")
        pane = Pane(LAUNCHER + ["cmd", "/c", f"set COMSPEC={missing}&& {program}"])
        self.addCleanup(pane.close)
        pane.wait_for(shows(pane, "MADE BY"), timeout=60)  # Wine's start, under load
        pane.wait_for(lambda: self.drawn(pane.rows()) == self.drawn(TITLE_ROWS))
        self.assertEqual(pane.cursor(), PROMPT_END)

        pane.wait_for(pane.reads_keys_itself)
        pane.type("POLLY WANTS A CRACKER")
        pane.press_enter()
        said = (
            TITLE_ROWS[:-1]
            + [TITLE_ROWS[-1] + "POLLY WANTS A CRACKER"]
            + echo_rows("POLLY WANTS A CRACKER")
        )
        pane.wait_for(lambda: self.drawn(pane.rows()) == self.drawn(said))
        pane.press_enter()
        self.assertEqual(pane.exit_status(), 0)


class WindowsConsoleText(unittest.TestCase):
    """Text typed in Wine's console, which hands the program UTF-16. Wine's
    console shows characters outside the Basic Multilingual Plane as two
    U+FFFD, so the program's output goes to a file while its input stays
    the console."""

    E = "\u00e9"
    PARROT = "\U0001f99c"
    # Typed before Enter at the end, to see that the parrot reads then.
    ECHOED = "?"
    CASES = [
        # name, keys typed ("\r" is Enter, "\x1a" Ctrl-Z), what is said, whether it waits
        ("an accented letter", "h" + E + "llo\r", "h" + E + "llo", True),
        ("Japanese", "\u65e5\u672c\r", "\u65e5\u672c", True),
        (
            "Hebrew, written right to left",
            "\u05e9\u05dc\u05d5\u05dd\r",
            "\u05e9\u05dc\u05d5\u05dd",
            True,
        ),
        ("a combining mark", "e\u0301\r", "e\u0301", True),
        ("an emoji outside the Basic Multilingual Plane", PARROT + "\r", PARROT, True),
        (
            "all of them in one line",
            f"h{E}llo {PARROT} \u65e5\u672c\r",
            f"h{E}llo {PARROT} \u65e5\u672c",
            True,
        ),
        ("2-byte characters past the 255th byte", E * 200 + "\r", E * 127, False),
        ("4-byte characters past the 255th byte", PARROT * 70 + "\r", PARROT * 63, False),
        ("Ctrl-Z at the start of the line", "\x1a", "", False),
        ("Ctrl-Z and Enter", "\x1a\r", "", False),
        ("Ctrl-Z after text, which it hands over", "POL\x1aLY\r", "POLLY", True),
    ]

    def test_what_is_typed_is_said_back_as_typed(self):
        for name, typed, said, waits in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as files:
                output = os.path.join(files, "output")
                pane = start_in_console(self, output)
                expected = transcript(said.encode())
                pane.wait_for(lambda: read_file(output) == OPENING + TITLE, timeout=60)
                pane.wait_for(pane.reads_keys_itself)
                pane.type(typed)
                pane.wait_for(lambda: read_file(output) == expected)
                if waits:
                    # Wine's console echoes a key only while a program reads
                    # it, and holds the terminal until the program ends; after
                    # that, the terminal would echo it.
                    pane.type(self.ECHOED)
                    pane.wait_for(
                        lambda: pane.ended_with() or pane.rows()[-1].rstrip().endswith(self.ECHOED)
                    )
                    self.assertTrue(pane.reads_keys_itself(), "the parrot did not wait for Enter")
                    self.assertEqual(pane.ended_with(), "", "the parrot did not wait for Enter")
                    self.assertEqual(read_file(output), expected)
                    pane.press_enter()
                self.assertEqual(pane.exit_status(), 0)
                self.assertEqual(read_file(output), expected)

    def test_accents_and_japanese_are_shown_on_the_console(self):
        pane = start_in_console(self)
        pane.wait_for(shows(pane, "SQUAWKORAMA"), timeout=60)
        pane.wait_for(pane.reads_keys_itself)
        phrase = "h" + self.E + "llo \u65e5\u672c"
        pane.type(phrase + "\r")
        pane.wait_for(shows(pane, SQUAWKED))
        rows = [row.rstrip(" ") for row in pane.rows()]
        self.assertEqual(rows[-3:], echo_rows(phrase)[-3:])
        pane.press_enter()
        self.assertEqual(pane.exit_status(), 0)


def start_in_console(test, output=None):
    """The Windows program in Wine's console, its output there or in a file."""
    launch = shlex.join(command())
    if output:
        launch += " > " + shlex.quote(output)
    # The terminal would take Ctrl-Z as its suspend key before Wine saw it.
    pane = Pane(["sh", "-c", "stty susp undef && exec " + launch], env=["LANG=C.UTF-8"])
    test.addCleanup(pane.close)
    return pane


def read_file(path) -> bytes:
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return b""


class WindowsShell(unittest.TestCase):
    """The Windows program started from Wine's command interpreter, which
    reads the same console after the parrot, as on Windows: no text typed for
    the parrot reaches it."""

    # cmd would print LEAKED; the typed line itself shows the caret.
    LEAKING_LINE = " " * 2000 + "echo LEA^KED"

    def test_the_rest_of_a_long_line_does_not_reach_the_shell(self):
        program = "Z:" + os.path.abspath(BINARY).replace("/", "\\")
        pane = Pane(LAUNCHER + ["cmd"])
        self.addCleanup(pane.close)
        pane.wait_for(shows(pane, ">"), timeout=60)  # Wine's start, under load
        pane.type(program)
        pane.press_enter()
        pane.wait_for(shows(pane, "SQUAWKORAMA"), timeout=60)
        pane.wait_for(pane.reads_keys_itself)
        pane.paste("x" * 255 + self.LEAKING_LINE + "\n")
        pane.wait_for(shows(pane, SQUAWKED))
        pane.type("echo SHELL IS BACK")
        pane.press_enter()
        pane.wait_for(lambda: "\nSHELL IS BACK\n" in pane.everything_shown())
        self.assertNotIn("LEAKED", pane.everything_shown())


class Shell(unittest.TestCase):
    """The parrot started from an interactive shell: no text typed for the
    parrot reaches the shell, and a line typed ahead for the shell does."""

    # The shell would print LEAKED; the typed line itself shows the quotes.
    LEAKING_LINE = " " * 2000 + 'echo LEA""KED'
    TYPED_AHEAD = 'echo "TYPED AHEAD, STATUS $?"'

    CASES = [
        # name, typed before the paste, pasted
        ("a line too long for the phrase", "", "x" * 255 + LEAKING_LINE),
        ("a long line at the acknowledgement", "HELLO\n", LEAKING_LINE),
    ]

    def test_the_rest_of_a_line_is_dropped_and_the_next_line_reaches_the_shell(self):
        for name, typed, pasted in self.CASES:
            with self.subTest(name):
                pane = Pane(["bash", "--norc", "--noprofile", "-i"], env=["PS1=$ ", "HISTFILE="])
                self.addCleanup(pane.close)
                pane.wait_for(shows(pane, "$"))
                pane.type(shlex.join(command()))
                pane.press_enter()
                pane.wait_for(shows(pane, "SQUAWKORAMA"))
                if typed:
                    pane.type(typed.rstrip("\n"))
                    pane.press_enter()
                    pane.wait_for(shows(pane, SQUAWKED))
                pane.paste(pasted + "\n" + self.TYPED_AHEAD + "\n")

                pane.wait_for(lambda: "\nTYPED AHEAD, STATUS 0\n" in pane.everything_shown())
                pane.type("exit")
                pane.press_enter()
                pane.exit_status()
                self.assertNotIn("LEAKED", pane.everything_shown())


class Answers(unittest.TestCase):
    """--help and --version on a terminal: shown as through a pipe, with no
    picture and no clear, and the program ends at once."""

    OPTIONS = ["--help", "-h", "--version"] + (["/?"] if BINARY.endswith(".exe") else [])

    def test_the_answer_is_shown_and_the_program_ends(self):
        for option in self.OPTIONS:
            with self.subTest(option):
                piped = subprocess.run(
                    command(option), stdin=subprocess.DEVNULL, capture_output=True, timeout=60
                )
                expected = [line.rstrip(" ") for line in piped.stdout.decode().split(NL)[:-1]]
                pane = Pane(command(option))
                self.addCleanup(pane.close)
                self.assertEqual(pane.exit_status(), 0)
                shown = [row.rstrip(" ") for row in pane.everything_shown().split("\n")]
                self.assertEqual(shown[: len(expected)], expected)
                # After it, at most what tmux says of a pane whose program has ended.
                after = [row for row in shown[len(expected) :] if row]
                self.assertEqual([row for row in after if not row.startswith("Pane is dead")], [])


if __name__ == "__main__":
    unittest.main()
