"""Starts the program under callgrind on $DISPLAY until its main window is drawn, and
ends it: the one start that the list is made from and that its check measures.

TOOLS is the folder of the test support's window tools: xframeoffsets tells GNUstep
that the display's windows have no frames (as the start script does), xwindowshot
watches for the window, waits for its first frame and saves it; the program then runs
on, settled, until it is ended with SIGTERM, as a user's quit ends it.
"""
import os
import signal
import subprocess
import tempfile

# The start's languages: the catalogues' texts of each are read from pages of their own.
LANGUAGES = {"en": "en_US.UTF-8", "de": "de_DE.UTF-8", "zh": "zh_CN.UTF-8"}
# Deadlines for a fault only: under callgrind a start runs some fifty times slower,
# and a busy machine slows it again as much.
WINDOW_TIMEOUT_S = 1800
TOOL_TIMEOUT_S = 60
# The program's own watchdog ends it 2 s after SIGTERM wherever it is blocked (in
# its own time, which callgrind slows); then callgrind writes its counts.
END_TIMEOUT_S = 600


class StartFailed(Exception):
    pass


def language_env(language):
    env = dict(os.environ)
    env["LANG"] = env["LC_ALL"] = LANGUAGES[language]
    return env


class Started:
    """The program started with command, its window drawn; ended on leaving."""

    def __init__(self, command, env, tools):
        frames = subprocess.run([os.path.join(tools, "xframeoffsets")], timeout=TOOL_TIMEOUT_S)
        if frames.returncode != 0:
            raise StartFailed("xframeoffsets found no display")
        self.dir = tempfile.TemporaryDirectory(prefix="kt-startuprun.")
        shot = os.path.join(self.dir.name, "window.png")
        # Listening before the program starts; a window mapped before it listens
        # is found by looking.
        watcher = subprocess.Popen([os.path.join(tools, "xwindowshot"), shot,
                                    str(WINDOW_TIMEOUT_S * 1000)],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.program = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            out, err = watcher.communicate(timeout=WINDOW_TIMEOUT_S + TOOL_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            watcher.kill()
            out, err = watcher.communicate()
        if watcher.returncode != 0 or self.program.poll() is not None:
            status = self.end()
            self.dir.cleanup()
            raise StartFailed(f"{command[-1]} showed no drawn window ({err.strip() or out.strip()}"
                              f"; the program's status {status})")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()
        self.dir.cleanup()
        return False

    @property
    def pid(self):
        return self.program.pid

    def end(self):
        """SIGTERM, as a quit; killed when it does not end in time. Its status."""
        if self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            try:
                self.program.wait(timeout=END_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        return self.program.returncode


def trace(executable, language, tools, dump_dir, valgrind="valgrind"):
    """A start under callgrind to its drawn window and its end; the dumps it wrote."""
    prefix = os.path.join(dump_dir, language)
    command = [valgrind, "--tool=callgrind", "--demangle=no", "--dump-instr=no",
               "--dump-line=no", f"--callgrind-out-file={prefix}.%p.cg", executable]
    with Started(command, language_env(language), tools):
        pass
    return sorted(os.path.join(dump_dir, f) for f in os.listdir(dump_dir)
                  if f.startswith(language + ".") and f.endswith(".cg"))
