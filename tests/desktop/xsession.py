"""An X session for the desktop test: Xvfb, openbox, the program with its window probe, and real X input.

Everything started here is ended by Session.close(), also when a check fails midway.
"""

import json
import os
import shutil
import signal
import subprocess
import time


class Failure(Exception):
    """A check's expectation that did not hold; its text says what was expected and what was seen."""


def wait_for(condition, timeout, what, interval=0.1):
    """Polls the condition until it gives a true value, which is returned; fails after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def strip_mnemonic(text):
    return text.replace("&&", "\0").replace("&", "").replace("\0", "&")


def center(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


class Session:
    def __init__(self, build, width, height, home, shots):
        self.build = build
        self.width, self.height = width, height
        self.home = home
        self.shots = shots
        self.procs = []
        self.program = None
        self.display = None
        self.shot_number = 0
        self.snapshot = {}

    # --- start and end -------------------------------------------------------------------------------------

    def start_x(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(xvfb)
        os.close(write_fd)
        number = b""
        end = time.monotonic() + 60
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            raise Failure("Xvfb did not name its display")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
            self.env.pop(name, None)
        self.env.update(DISPLAY=self.display, HOME=self.home, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        runtime = os.path.join(self.home, ".runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(openbox)
        wait_for(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                 60, "openbox to manage the screen")

    def start_program(self):
        self.probe_path = os.path.join(self.home, "probe.json")
        if os.path.exists(self.probe_path):
            os.remove(self.probe_path)
        env = dict(self.env, BROSK_UI_PROBE=self.probe_path)
        self.program_log = open(os.path.join(self.shots, "program.log"), "ab")
        self.program = subprocess.Popen([os.path.join(self.build, "brosk")], env=env, cwd=self.home,
                                        stdout=self.program_log, stderr=subprocess.STDOUT, start_new_session=True)
        self.procs.append(self.program)
        self.probe(fresh=False, timeout=90)

    def close_program(self):
        """Ends a program that did not end by itself, as a signal does (the program closes its window)."""
        if self.program_alive():
            self.program.terminate()
            try:
                self.program.wait(30)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait(10)

    def program_alive(self):
        return self.program is not None and self.program.poll() is None

    def wait_program_end(self, timeout):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s")

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.procs):
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait(10)
        self.procs = []

    # --- the X tools ---------------------------------------------------------------------------------------

    def run(self, args, check=True):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]])

    def click_at(self, x, y, count=1):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.xdotool("click", "--repeat", count, "--delay", 80, 1)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 40, text)

    def screenshot(self, step):
        self.shot_number += 1
        path = os.path.join(self.shots, f"{self.shot_number:02d}-{step}.png")
        self.run(["import", "-display", self.display, "-window", "root", path], check=False)
        return path

    def window_name(self, xid):
        return self.run(["xdotool", "getwindowname", str(xid)], check=False).strip()

    def frame_extents(self, xid):
        out = self.run(["xprop", "-id", str(xid), "_NET_FRAME_EXTENTS"], check=False)
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def wm_state(self, xid):
        out = self.run(["xprop", "-id", str(xid), "_NET_WM_STATE"], check=False)
        return [atom.strip() for atom in out.split("=", 1)[1].split(",")] if "=" in out else []

    def client_geometry(self, xid):
        """The window's client area on the root window as xwininfo reports it: x, y, width, height."""
        out = self.run(["xwininfo", "-id", str(xid)], check=False)
        fields = {}
        for line in out.splitlines():
            if ":" in line:
                key, value = line.split(":", 1)
                fields[key.strip()] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                int(fields["Height"]))

    def frame_geometry(self, xid):
        """The window with the window manager's frame, from the client area and _NET_FRAME_EXTENTS."""
        x, y, w, h = self.client_geometry(xid)
        left, right, top, bottom = self.frame_extents(xid)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def stacking(self):
        """The client windows the window manager stacks, bottom to top."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
        return [int(v, 16) for v in out.split("#", 1)[1].split(",")] if "#" in out else []

    def active_window(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        return int(out.split("#", 1)[1].split(",")[0], 16) if "#" in out else 0

    def work_area(self):
        out = self.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
        if "=" not in out:
            return (0, 0, self.width, self.height)
        return tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4])

    # --- the program's probe -------------------------------------------------------------------------------

    def read_probe(self):
        try:
            with open(self.probe_path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def probe(self, fresh=True, timeout=30):
        """The newest snapshot; fresh: one begun after this call, so it shows what the input before it did."""
        if fresh and not self.program_alive():
            raise Failure(f"the program ended (status {self.program.poll()})")
        current = self.read_probe() if fresh else None
        after = current.get("sequence", 0) if current else 0
        if fresh:
            # Asked for, the next snapshot comes within a few hundredths instead of at the probe's interval.
            with open(self.probe_path + ".want", "w", encoding="utf-8"):
                pass

        def newer():
            snap = self.read_probe()
            if snap and snap.get("sequence", 0) > after:
                return snap
            if self.program is not None and not self.program_alive():
                raise Failure(f"the program ended (status {self.program.poll()})")
            return None

        self.snapshot = wait_for(newer, timeout, "the program's window probe to move on (a hang?)", interval=0.02)
        return self.snapshot

    def widgets(self, name=None, window=None, cls=None, text=None):
        found = []
        for w in self.snapshot.get("widgets", []):
            if name is not None and w["name"] != name:
                continue
            if window is not None and w["window"] != window:
                continue
            if cls is not None and w["class"] != cls:
                continue
            if text is not None and strip_mnemonic(w.get("text", "")) != text:
                continue
            found.append(w)
        return found

    def widget(self, name, window=None):
        found = self.widgets(name=name, window=window)
        return found[0] if found else None

    def wait_widget(self, name, timeout=30, enabled=True, window=None):
        def ready():
            self.probe()
            w = self.widget(name, window)
            return w if w and (w["enabled"] or not enabled) and w["rect"][2] > 0 else None
        return wait_for(ready, timeout, f"the control {name} to be shown" + (" and enabled" if enabled else ""))

    def click_widget(self, name, timeout=30, window=None):
        w = self.wait_widget(name, timeout, window=window)
        self.click_at(*center(w["rect"]))
        return w

    def main_window(self):
        for w in self.snapshot.get("windows", []):
            if w["class"] == "TMainForm":
                return w
        return None

    def dialogs(self):
        return [w for w in self.snapshot.get("windows", []) if w["class"] != "TMainForm"]

    def modal_dialogs(self):
        return [w for w in self.dialogs() if w["modal"]]

    def buttons_of(self, window):
        return [w for w in self.snapshot.get("widgets", [])
                if w["window"] == window["xid"] and "text" in w and w["class"].endswith("Button")
                and w["rect"][2] > 0]
