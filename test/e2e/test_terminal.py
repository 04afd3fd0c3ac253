"""The built binary in a real terminal emulator: tmux runs it in a detached
80x24 pane and capture-pane shows what a user would see."""

import os
import shlex
import subprocess
import tempfile
import time
import unittest

from parrot import OPENING, TITLE, command

# The rows of each screen as capture-pane shows them, down to the last written.
OPENING_ROWS = OPENING.decode().split("\n")[:-1]
TITLE_ROWS = TITLE.decode().split("\n")
PROMPT_END = (len(TITLE_ROWS[-1]), len(TITLE_ROWS) - 1)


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
        """Waits for the program to end; a signal N gives 128 + N."""
        return int(self.wait_for(self.ended_with))

    def type(self, text: str):
        self.tmux("send-keys", "-l", text)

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
        pane.wait_for_screen(OPENING_ROWS)
        pane.wait_for_screen(TITLE_ROWS)
        self.assertEqual(pane.cursor(), PROMPT_END)

        pane.type("POLLY WANTS A CRACKER")
        pane.press_enter()
        pane.wait_for_screen(
            TITLE_ROWS[:-1]
            + [TITLE_ROWS[-1] + "POLLY WANTS A CRACKER", "", ""]
            + ["   THE PARROT SAYS: POLLY WANTS A CRACKER"] * 2
            + ["   THE PARROT SAYS: POLLY WANTS A CRACKER BWAAAAAAAAAAK"]
        )

        time.sleep(0.5)
        self.assertEqual(pane.ended_with(), "", "the parrot did not wait for Enter")
        pane.press_enter()
        self.assertEqual(pane.exit_status(), 0)

    def test_a_line_too_long_ends_the_run_without_waiting(self):
        pane = self.start()
        pane.wait_for(shows(pane, "SQUAWKORAMA"))
        pane.type("a" * 300)
        pane.press_enter()
        self.assertEqual(pane.exit_status(), 0)
        self.assertIn("   THE PARROT SAYS: " + "a" * 255 + " BWAAAAAAAAAAK", "".join(pane.rows()))

    def test_a_dumb_terminal_is_not_cleared(self):
        pane = self.start(env=["TERM=dumb"])
        pane.wait_for(shows(pane, "SQUAWKORAMA"))
        rows = pane.rows()
        self.assertEqual(rows[-len(TITLE_ROWS):], TITLE_ROWS)
        self.assertIn(OPENING_ROWS[-1], rows)


if __name__ == "__main__":
    unittest.main()
