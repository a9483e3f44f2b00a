#!/usr/bin/env python3
"""The desktop test: the built program under Xvfb and openbox, driven with real X input (xdotool clicks, keys
and typing), judged by the window geometry the window manager reports, the program's window probe
(BROSK_UI_PROBE) and the files it writes.

    desktop_test.py --build BUILD --screen 1440x900 [--steps first-day,second-day,report-preview,menus,options,
        recreate] [--name N]

One line per check with PASS or FAIL and its figures; the status is non-zero when any check failed.
Screenshots of every step go to BUILD/desktop-screenshots/<name>/NN-step.png (the name is screen_WxH unless
given), the run's HOME is BUILD/desktop-home/<name>.
"""

import argparse
import json
import os
import re
import shutil
import sys
import time
import traceback

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Session, center, strip_mnemonic, wait_for  # noqa: E402

NEW_CELLAR = "My Cellar"
# A wine typed by hand: no winery of the generated reference data has a name like this.
OWN_WINE = {"winery": "Quillbrook Estate", "label": "Hilltop Reserve", "variety": "Pinot Noir", "vintage": "2019",
            "bottles": "4"}
CATALOGUE_BOTTLES = "6"
# The rack made in the Tag and Rack Wizard on the second day.
RACK_NAME = "Door"
# Least fully visible rows of the maximised Cellar grid, by screen height.
MIN_GRID_ROWS = {900: 15, 768: 8}
# Least width of a drop-down field of the Cellar page's details: room for a short entry beside its arrow.
MIN_FIELD_BOX_WIDTH = 60
# Least width of a date field's text box: room for a date such as "30 Sep 2020".
MIN_DATE_BOX_WIDTH = 70
# Buttons that answer a question as a new user who agrees does, and as one who declines.
AGREE = ("OK", "Yes", "Save", "Continue", "Open", "Close")
DECLINE = ("Cancel", "No", "Close", "OK")


class DesktopTest:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.width, self.height = (int(v) for v in args.screen.split("x"))
        self.label = args.name or f"screen_{self.width}x{self.height}"
        self.home = os.path.join(self.build, "desktop-home", self.label)
        self.shots = os.path.join(self.build, "desktop-screenshots", self.label)
        for folder in (self.home, self.shots):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        self.session = Session(self.build, self.width, self.height, self.home, self.shots)
        self.results = []
        self.wine = catalogue_wine(self.build)

    # --- reporting -----------------------------------------------------------------------------------------

    def check(self, name, function):
        started = time.monotonic()
        try:
            figures = function() or ""
            self.results.append((name, True, figures))
            print(f"PASS {self.label} {name}: {figures}  ({time.monotonic() - started:.1f} s)", flush=True)
        except Failure as failure:
            self.results.append((name, False, str(failure)))
            print(f"FAIL {self.label} {name}: {failure}  ({time.monotonic() - started:.1f} s)", flush=True)
            self.shot(f"{name}-failed")
        except Exception:  # a fault of the test itself: said as such, and the run goes on
            self.results.append((name, False, "test error"))
            print(f"FAIL {self.label} {name}: test error\n{traceback.format_exc()}", flush=True)
        if self.session.program is not None and self.session.program_alive():
            self.settle()

    def shot(self, step):
        return self.session.screenshot(step)

    # --- paths ---------------------------------------------------------------------------------------------

    def cellars(self):
        return os.path.join(self.home, "Documents", "Brosk", "Cellars")

    def cellar_file(self, name):
        return os.path.join(self.cellars(), name + ".clr")

    # --- driving the program -------------------------------------------------------------------------------

    def settle(self, timeout=20):
        """Closes what is left open (menus, dialogs) with Escape, as a user would, until the main window is alone."""
        s = self.session
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            snap = s.probe()
            if not snap.get("menus") and not s.dialogs():
                return
            s.key("Escape")
            time.sleep(0.2)

    def wait_placed(self, window, timeout=5):
        """Waits until a window just shown is active where the window manager put it, so that a click aimed from
        the probe's rectangles lands on its control (under load the window manager places it late)."""
        s = self.session

        def placed():
            shown = next((w for w in s.probe()["windows"] if w["xid"] == window["xid"]), None)
            if shown is None:
                return True
            try:
                return shown["active"] and tuple(shown["geometry"]) == s.client_geometry(shown["xid"])
            except (KeyError, ValueError):  # closed between the probe and xwininfo
                return True

        try:
            wait_for(placed, timeout, f"the window '{window['title']}' to be placed and active")
        except Failure:
            pass  # answered all the same: the click or key says whether it could be

    def answer_dialogs(self, preferred, until=None, timeout=30, limit=8):
        """Answers each dialog that comes up with the first of the preferred buttons it has, until the condition
        holds and no dialog is open. Returns the texts of the dialogs answered."""
        s = self.session
        asked = []
        end = time.monotonic() + timeout
        quiet_since = None
        while time.monotonic() < end:
            try:
                s.probe()
            except Failure:
                if until is not None and until():
                    return asked  # the program ended, as the condition asked
                raise
            dialogs = s.dialogs()
            if not dialogs:
                done = until() if until else True
                if done:
                    if quiet_since is None:
                        quiet_since = time.monotonic()
                    # A dialog may follow the one answered: stay a moment before saying none is left.
                    if time.monotonic() - quiet_since > 1.0:
                        return asked
                time.sleep(0.1)
                continue
            quiet_since = None
            if len(asked) >= limit:
                raise Failure(f"more than {limit} dialogs in a row: {asked}")
            dialog = dialogs[-1]
            self.wait_placed(dialog)
            texts = [w.get("text", "") for w in s.snapshot["widgets"]
                     if w["window"] == dialog["xid"] and w["class"] in ("QLabel", "QTextEdit", "QPlainTextEdit")]
            asked.append(f"{dialog['title']}: {' '.join(t for t in texts if t)}")
            buttons = {strip_mnemonic(b["text"]): b for b in s.buttons_of(dialog) if b["enabled"]}
            for wanted in preferred:
                if wanted in buttons:
                    s.click_at(*center(buttons[wanted]["rect"]))
                    break
            else:
                s.key("Escape" if preferred is DECLINE else "Return")
            wait_for(lambda: dialog["xid"] not in [w["xid"] for w in s.probe()["windows"]], 15,
                     f"the dialog '{dialog['title']}' to close")
        raise Failure(f"dialogs did not settle: {asked}")

    def open_menu(self, title):
        s = self.session
        s.probe()
        items = {strip_mnemonic(a["text"]): a for a in s.snapshot.get("menuBar", [])}
        if title not in items:
            raise Failure(f"the menu bar has no '{title}' (it has {sorted(items)})")
        s.click_at(*center(items[title]["rect"]))
        return wait_for(lambda: next((m for m in s.probe()["menus"] if strip_mnemonic(m["title"]) == title), None),
                        15, f"the {title} menu to open")

    def menu_item(self, title, item, answer_with=None):
        """Opens a menu of the menu bar with a click and clicks one of its items."""
        s = self.session
        menu = self.open_menu(title)
        actions = {strip_mnemonic(a["text"]): a for a in menu["actions"]}
        found = actions.get(item) or next((a for text, a in actions.items() if item in text), None)
        if found is None:
            s.key("Escape")
            raise Failure(f"the {title} menu has no '{item}' (it has {sorted(actions)})")
        s.click_at(*center(found["rect"]))

    def select_page(self, caption):
        s = self.session
        s.probe()
        pages = s.widget("WinePages")
        tabs = {strip_mnemonic(t["text"]): t for t in pages["tabs"]}
        tab = next((t for text, t in tabs.items() if caption.lower() in text.lower()), None)
        if tab is None:
            raise Failure(f"no page '{caption}' among {sorted(tabs)}")
        index = pages["tabs"].index(tab)
        s.click_at(*center(tab["rect"]))
        wait_for(lambda: s.probe() and s.widget("WinePages")["current"] == index, 15, f"the {caption} page")

    def type_into(self, name, text):
        """Clicks the box, selects what it holds and types the text over it."""
        s = self.session
        s.click_widget(name)
        try:
            wait_for(lambda: s.probe()["focus"] == name, 3, f"{name} to take the keyboard")
        except Failure:
            pass  # a box inside a combo takes the keyboard itself; the typed text shows whether it arrived
        s.key("ctrl+a")
        s.type_text(text)

    def grid(self, name="StringGridCellarWines"):
        return self.session.snapshot.get("grids", {}).get(name)

    def grid_row(self, text, name="StringGridCellarWines"):
        grid = self.grid(name)
        if not grid:
            return None
        return next((row for row in grid["rows"] if text in row["cells"]), None)

    def column(self, heading, name="StringGridCellarWines"):
        return self.grid(name)["headings"].index(heading)

    def main_xid(self):
        s = self.session
        window = wait_for(lambda: s.probe() and s.main_window(), 60, "the main window")
        return window["xid"]

    def cellar_shown_with(self, text, timeout=30):
        s = self.session
        return wait_for(lambda: s.probe() and self.grid_row(text), timeout, f"'{text}' in the cellar grid")

    # --- the checks ----------------------------------------------------------------------------------------

    def first_start(self):
        s = self.session
        s.start_program()
        asked = self.answer_dialogs(AGREE, until=lambda: s.main_window() and os.path.exists(
            self.cellar_file("Sample Cellar")), timeout=120)
        xid = self.main_xid()

        def within(frame):
            x, y, w, h = frame
            return x >= 0 and y >= 0 and x + w <= self.width and y + h <= self.height

        # The window manager places a new window a moment after it is mapped: the frame is judged once placed.
        end = time.monotonic() + 5
        frame = s.frame_geometry(xid)
        while not within(frame) and time.monotonic() < end:
            time.sleep(0.1)
            frame = s.frame_geometry(xid)
        self.shot("first-start")
        x, y, w, h = frame
        if not within(frame):
            raise Failure(f"the main window's frame {frame} is not within the {self.width}x{self.height} screen")
        return f"frame {w}x{h}+{x}+{y}; first-start dialogs answered: {asked or 'none'}"

    def maximise(self):
        s = self.session
        xid = self.main_xid()
        cx, cy, cw, ch = s.client_geometry(xid)
        left, right, top, bottom = s.frame_extents(xid)
        if top <= 0:
            raise Failure("the window manager drew no title bar")
        moved = ""
        if cy - top < 0:
            # The title bar is above the screen: openbox's Alt+drag brings it down first.
            s.xdotool("mousemove", "--sync", cx + cw // 2, cy + ch // 2)
            s.xdotool("keydown", "alt", "mousedown", 1)
            for step in range(1, 6):
                s.xdotool("mousemove", "--sync", cx + cw // 2, cy + ch // 2 + step * (top - cy + 10) // 5)
                time.sleep(0.05)
            s.xdotool("mouseup", 1, "keyup", "alt")
            cx, cy, cw, ch = wait_for(lambda: (lambda g: g if g[1] - top >= 0 else None)(s.client_geometry(xid)), 10,
                                      "the window's title bar to come onto the screen")
            moved = "title bar moved onto the screen with Alt+drag first; "
        # A double-click on the title bar, left of its buttons, toggles openbox's maximised state.
        s.click_at(cx + cw // 3, cy - top // 2, count=2)

        def maximised():
            state = s.wm_state(xid)
            return state if ("_NET_WM_STATE_MAXIMIZED_VERT" in state
                             and "_NET_WM_STATE_MAXIMIZED_HORZ" in state) else None
        try:
            wait_for(maximised, 15, "both maximised atoms in _NET_WM_STATE")
        finally:
            self.shot("maximised")
        # The window manager's state must hold while the program settles its layout.
        time.sleep(1.0)
        state = s.wm_state(xid)
        if not ("_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state):
            raise Failure(f"the program cleared the maximised state: _NET_WM_STATE = {state}")
        area = s.work_area()
        frame = wait_for(lambda: (lambda f: f if abs(f[2] - area[2]) <= 2 and abs(f[3] - area[3]) <= 2 else None)(
            s.frame_geometry(xid)), 10, f"the frame to fill the work area {area}")
        return f"{moved}frame {frame[2]}x{frame[3]}+{frame[0]}+{frame[1]} fills work area {area[2]}x{area[3]}"

    def grid_rows(self):
        s = self.session
        self.select_page("Cellar")
        time.sleep(0.5)
        s.probe()
        grid = self.grid()
        if grid is None:
            raise Failure("the Cellar grid is not shown")
        self.shot("cellar-page-maximised")
        least = MIN_GRID_ROWS.get(self.height, 8)
        figures = (f"{grid['fullyVisibleRows']} rows fully visible (room for {grid['rowCapacity']}), "
                   f"grid {grid['rect'][2]}x{grid['rect'][3]}; screenshot {s.screenshot('cellar-grid-rows')}")
        if grid["fullyVisibleRows"] < least:
            raise Failure(f"the maximised Cellar grid shows {figures}; at least {least} expected")
        boxes = [w for w in s.widgets(cls="QComboBox") if w["name"].lower().startswith(("sfieldcellar", "scellaroption"))]
        narrow = [f"{w['name']} {w['rect'][2]}px" for w in boxes if w["rect"][2] < MIN_FIELD_BOX_WIDTH]
        if not boxes or narrow:
            raise Failure(f"drop-down fields of the Cellar page narrower than {MIN_FIELD_BOX_WIDTH} pixels: "
                          f"{', '.join(narrow) or 'none shown'}; screenshot {s.screenshot('cellar-field-boxes')}")
        # A date field's text box holds a whole date, beside its picker and never under it.
        dates = []
        for picker in s.widgets(cls="QDateEdit"):
            if not picker["name"].startswith("CellarDateTimePicker"):
                continue
            edit = s.widget("sCellarOptionEdit" + picker["name"][len("CellarDateTimePicker"):])
            if edit is None:
                continue
            ex, ey, ew, eh = edit["rect"]
            px, py, pw, ph = picker["rect"]
            overlaps = px < ex + ew and ex < px + pw and py < ey + eh and ey < py + ph
            if ew < MIN_DATE_BOX_WIDTH or overlaps:
                raise Failure(f"{edit['name']} is {ew}px wide at x {ex}, its picker {pw}px at x {px}; "
                              f"screenshot {s.screenshot('cellar-date-boxes')}")
            dates.append(str(ew))
        return (f"{figures}; {len(boxes)} drop-down fields at least {MIN_FIELD_BOX_WIDTH} pixels wide: "
                f"{', '.join(str(w['rect'][2]) for w in boxes)}; date boxes {', '.join(dates) or 'none shown'}")

    def new_cellar(self):
        s = self.session
        self.menu_item("Cellar", "New Cellar")
        box = wait_for(lambda: s.probe() and next(iter(s.dialogs()), None), 20, "the New Cellar box")
        self.shot("new-cellar-box")
        edit = next((w for w in s.snapshot["widgets"] if w["window"] == box["xid"] and "LineEdit" in w["class"]),
                    None)
        if edit is not None:
            s.click_at(*center(edit["rect"]))
        s.key("ctrl+a")
        s.type_text(NEW_CELLAR)
        self.shot("new-cellar-typed")
        asked = self.answer_dialogs(AGREE, until=lambda: os.path.exists(self.cellar_file(NEW_CELLAR)), timeout=60)
        xid = self.main_xid()
        caption = wait_for(lambda: (lambda t: t if NEW_CELLAR in t else None)(s.window_name(xid)), 5,
                           f"the caption to name '{NEW_CELLAR}' (it is '{s.window_name(xid)}')")
        self.shot("new-cellar")
        return f"caption '{caption}'; dialogs: {asked or 'none'}"

    def add_catalogue_wine(self):
        s = self.session
        if not self.wine:
            raise Failure("the build's reference manifest names no wine to search for")
        self.select_page("Search")
        self.type_into("SearchFor", self.wine["words"])
        s.click_widget("ButtonSearchCountry")
        found = wait_for(lambda: s.probe() and self.grid_row(self.wine["label"], "StringGridAddWineWines"), 60,
                         f"'{self.wine['words']}' to find {self.wine['label']} in the reference")
        self.shot("search-found")
        s.click_at(found["rect"][0] + 20, center(found["rect"])[1])
        wait_for(lambda: s.probe() and (s.widget("sAddWineLabel2015") or {}).get("text") == self.wine["label"], 20,
                 "the picked wine on the Add-Wine page")
        self.type_into("sAddWineTotal", CATALOGUE_BOTTLES)
        s.key("Tab")
        self.shot("catalogue-wine-filled")
        s.click_widget("SpeedButtonAddAWine")
        asked = self.answer_dialogs(AGREE, timeout=60)
        self.select_page("Cellar")
        self.cellar_shown_with(self.wine["label"])
        self.shot("catalogue-wine-added")
        return f"{self.wine['winery']} {self.wine['label']}, {CATALOGUE_BOTTLES} bottles; dialogs: {asked}"

    def add_own_wine(self):
        s = self.session
        self.select_page("Add")
        for field, name in (("winery", "sAddWineWinery2015"), ("label", "sAddWineLabel2015"),
                            ("variety", "sAddWineVariety2015"),
                            ("vintage", "sAddWineVintage"), ("bottles", "sAddWineTotal")):
            self.type_into(name, OWN_WINE[field])
            s.key("Tab")
            # Leaving a box may ask about what was typed; a new collector goes on.
            self.answer_dialogs(AGREE, timeout=20)
        self.shot("own-wine-typed")
        s.probe()
        shown = {f: (s.widget(n) or {}).get("text") for f, n in (("winery", "sAddWineWinery2015"),
                                                                 ("label", "sAddWineLabel2015"))}
        button = s.widget("SpeedButtonAddAWine")
        if button is None or not button["enabled"]:
            raise Failure(f"'Add a Wine' is not enabled after typing an own wine (the boxes show {shown})")
        s.click_at(*center(button["rect"]))
        asked = self.answer_dialogs(AGREE, timeout=60)
        self.select_page("Cellar")
        self.cellar_shown_with(OWN_WINE["label"])
        self.shot("own-wine-added")
        return f"{OWN_WINE['winery']} {OWN_WINE['label']}, {OWN_WINE['bottles']} bottles; dialogs: {asked}"

    def take_out_undo_save_exit(self):
        s = self.session
        self.select_page("Cellar")
        row = self.cellar_shown_with(OWN_WINE["label"])
        stock = self.column("Stock")
        before = row["cells"][stock]
        s.click_at(row["rect"][0] + 20, center(row["rect"])[1])
        time.sleep(0.5)
        s.click_widget("SpeedButtonBroskOrModify")
        asked = self.answer_dialogs(AGREE, timeout=30)
        taken = wait_for(lambda: s.probe() and (lambda r: r and r["cells"][stock] != before and r)(
            self.grid_row(OWN_WINE["label"])), 20, f"the stock of {OWN_WINE['label']} to change from {before}")
        self.shot("taken-out")
        s.key("ctrl+z")
        self.answer_dialogs(AGREE, timeout=20)
        try:
            wait_for(lambda: s.probe() and (lambda r: r and r["cells"][stock] == before)(
                self.grid_row(OWN_WINE["label"])), 20, "Ctrl+Z to put the bottle back")
        finally:
            self.shot("undone")
            s.key("ctrl+s")
            self.answer_dialogs(AGREE, timeout=20)
            self.shot("saved")
            self.menu_item("Cellar", "Exit")
            self.answer_dialogs(AGREE, until=lambda: not s.program_alive(), timeout=60)
            status = s.wait_program_end(60)
            if status != 0:
                raise Failure(f"the program ended with status {status}")
        return f"stock {before} -> {taken['cells'][stock]} -> {before}; take-out dialogs: {asked}"

    def saved_file(self):
        path = self.cellar_file(NEW_CELLAR)
        records = read_cellar(path)
        expected = [(self.wine["label"], {"Winery": self.wine["winery"], "Qty": CATALOGUE_BOTTLES}),
                    (OWN_WINE["label"], {"Winery": OWN_WINE["winery"], "Label": OWN_WINE["label"],
                                         "Variety": OWN_WINE["variety"], "Vintage": OWN_WINE["vintage"],
                                         "Qty": OWN_WINE["bottles"]})]
        problems = []
        for label, fields in expected:
            found = [r for r in records if r.get("Label") == label]
            if len(found) != 1:
                problems.append(f"{len(found)} records labelled '{label}'")
                continue
            for field, value in fields.items():
                if found[0].get(field) != value:
                    problems.append(f"{label}: {field} is '{found[0].get(field)}', expected '{value}'")
        if problems:
            raise Failure(f"{os.path.basename(path)} ({len(records)} records): " + "; ".join(problems))
        return f"{os.path.basename(path)}: both wines, stock {CATALOGUE_BOTTLES} and {OWN_WINE['bottles']}"

    def start_again(self):
        s = self.session
        s.start_program()
        self.answer_dialogs(AGREE, until=lambda: s.main_window(), timeout=90)
        xid = self.main_xid()
        time.sleep(1.0)
        self.select_page("Cellar")
        self.shot("started-again")
        caption = s.window_name(xid)
        problems = []
        if NEW_CELLAR not in caption:
            problems.append(f"the caption '{caption}' does not name '{NEW_CELLAR}'")
        try:
            row = self.cellar_shown_with(OWN_WINE["label"], timeout=10)
            if row["cells"][self.column("Stock")] != OWN_WINE["bottles"]:
                problems.append(f"{OWN_WINE['label']} shows stock {row['cells'][self.column('Stock')]}")
        except Failure:
            problems.append(f"the grid does not show {OWN_WINE['label']} (the open cellar is another)")
        if problems:
            raise Failure("; ".join(problems))
        return f"caption '{caption}', {OWN_WINE['label']} with stock {OWN_WINE['bottles']}"

    def answer_input_box(self, text, over):
        """Types the answer into the input box that comes up over the window and confirms it with Return."""
        s = self.session
        box = wait_for(lambda: s.probe() and next((d for d in s.modal_dialogs() if d["xid"] != over["xid"]), None), 20,
                       f"the box asking for '{text}'")
        edit = next((w for w in s.snapshot["widgets"] if w["window"] == box["xid"] and "LineEdit" in w["class"]), None)
        if edit is not None:
            s.click_at(*center(edit["rect"]))
        s.key("ctrl+a")
        s.type_text(text)
        s.key("Return")

        def prompt_of(window):
            return [w.get("text") for w in s.snapshot["widgets"] if w["window"] == window["xid"] and w["class"] == "QLabel"]

        asked = prompt_of(box)
        # The next question may come in the same window: the box is done when its prompt is gone.
        wait_for(lambda: s.probe() and all(prompt_of(d) != asked for d in s.modal_dialogs()), 15,
                 f"the box of '{text}' to close")

    def pick_from_combo(self, name, item):
        """Opens a drop-down with a click, finds the item by typing its start and takes it with Return."""
        s = self.session
        s.click_widget(name)
        time.sleep(0.3)
        s.type_text(item)
        s.key("Return")
        wait_for(lambda: s.probe() and (s.widget(name) or {}).get("text") == item, 10, f"'{item}' in {name}")

    def rack_wizard_places(self):
        s = self.session
        self.select_page("Cellar")
        row = self.cellar_shown_with(OWN_WINE["label"])
        s.click_at(row["rect"][0] + 20, center(row["rect"])[1])
        wait_for(lambda: s.probe() and (s.widget("sFieldCellarlabel") or {}).get("text") == OWN_WINE["label"], 20,
                 "the own wine on the Cellar page")
        s.click_widget("SpeedButtonTags")
        wizard = wait_for(lambda: s.probe() and s.widget("RackLeftGrid") and next(iter(s.modal_dialogs()), None), 30,
                          "the Tag and Rack Wizard")
        # The whole window on the screen, so every control of it can be reached.
        frame, area = s.frame_geometry(wizard["xid"]), s.work_area()
        if frame[0] < area[0] or frame[1] < area[1] or frame[0] + frame[2] > area[0] + area[2] or \
                frame[1] + frame[3] > area[1] + area[3]:
            self.shot("rack-wizard-off-screen")
            raise Failure(f"the wizard's frame {frame[2]}x{frame[3]}+{frame[0]}+{frame[1]} leaves the work area "
                          f"{area[2]}x{area[3]}+{area[0]}+{area[1]}")
        self.pick_from_combo("sRackLeftProperName", "Create New Rack")
        for answer in (RACK_NAME, "4", "2", "1"):
            self.answer_input_box(answer, wizard)
        grid = wait_for(lambda: s.probe() and (lambda g: g if g and len(g["rows"]) >= 1 else None)(
            self.grid("RackLeftGrid")), 20, f"the {RACK_NAME} rack in the wizard")
        self.shot("rack-created")
        # A click on an empty place puts the next bottle without a place there.
        bottles = int(OWN_WINE["bottles"])
        places = {c["column"]: c["rect"] for c in grid["columns"]}
        first = grid["rows"][0]["rect"]
        for column in range(1, bottles + 1):
            if column not in places:
                raise Failure(f"column {column} of the new rack is not in sight (columns {sorted(places)})")
            s.click_at(center(places[column])[0], center(first)[1])
            wait_for(lambda: s.probe() and self.grid("RackLeftGrid")["rows"][0]["cells"][column] == "O", 10,
                     f"a bottle in place {column}-1")
        self.shot("rack-placed")
        s.click_widget("OKBtn", window=wizard["xid"])
        wait_for(lambda: wizard["xid"] not in [w["xid"] for w in s.probe()["windows"]], 20, "the wizard to close on OK")
        self.answer_dialogs(AGREE, timeout=20)
        s.key("ctrl+s")
        self.answer_dialogs(AGREE, timeout=20)
        path = self.current_cellar_file()
        found = [r for r in read_cellar(path) if r.get("Label") == OWN_WINE["label"]]
        expected = {"Rack Names": ";".join([RACK_NAME] * bottles),
                    "Rack Cols": ";".join(str(c) for c in range(1, bottles + 1)), "Rack Rows": ";".join(["1"] * bottles)}
        if len(found) != 1 or any(found[0].get(k) != v for k, v in expected.items()):
            got = {k: found[0].get(k) for k in expected} if len(found) == 1 else f"{len(found)} records"
            raise Failure(f"{os.path.basename(path)}: {OWN_WINE['label']} has {got}, expected {expected}")
        return (f"wizard frame {frame[2]}x{frame[3]}+{frame[0]}+{frame[1]} on the screen; {bottles} bottles placed in "
                f"{RACK_NAME}, saved in {os.path.basename(path)}")

    def report_preview_html(self):
        s = self.session
        html = os.path.join(self.home, "Inventory Check.html")
        self.menu_item("Cellar", "Print a Report")
        dialog = wait_for(lambda: s.probe() and s.widget("ComboReportName") and next(iter(s.modal_dialogs()), None),
                          30, "the print dialog")
        self.pick_from_combo("ComboReportName", "[ Inventory Check ]")
        s.click_widget("PreviewButton", window=dialog["xid"])
        export = wait_for(lambda: s.probe() and s.widget("ButtonExportHtml"), 30, "the report preview")
        preview = int(export["window"])

        def on_top():
            stack = s.stacking()
            return stack and stack[-1] == preview and s.active_window() == preview

        def stays_on_top(after):
            try:
                wait_for(on_top, 10, "the preview on top with the focus")
            except Failure:
                top = s.stacking()[-1:] or [0]
                raise Failure(f"{after} the preview is not on top with the focus: on top '{s.window_name(top[0])}', "
                              f"active '{s.window_name(s.active_window())}'")

        try:
            stays_on_top("opened,")
            # A click on the print dialog's title bar, where it is in sight, leaves the preview over it.
            spot = title_bar_point(s.frame_geometry(dialog["xid"]), s.frame_extents(dialog["xid"])[2],
                                   s.frame_geometry(preview))
            kept = "the preview on top with the focus" + (", also after a click on the print dialog" if spot else "")
            if spot is not None:
                s.click_at(*spot)
                time.sleep(0.5)
                stays_on_top("after a click on the print dialog")
        finally:
            self.shot("report-preview")
        s.click_widget("ButtonExportHtml")
        chooser = wait_for(lambda: s.probe() and next((d for d in s.modal_dialogs()
                                                       if d["xid"] not in (dialog["xid"], export["window"])), None),
                           20, "the file chooser of the HTML export")
        time.sleep(0.3)
        s.key("ctrl+a")
        s.type_text(html)
        s.key("Return")
        wait_for(lambda: chooser["xid"] not in [w["xid"] for w in s.probe()["windows"]], 20, "the file chooser to close")
        wait_for(lambda: os.path.exists(html), 20, f"{html} to be written")
        s.click_widget("ButtonClose")
        # Back in the print dialog, which takes input again: its Close button closes it.
        wait_for(lambda: s.probe() and not s.widget("ButtonExportHtml"), 20, "the preview to close")
        s.click_widget("CancelBtn", window=dialog["xid"])
        wait_for(lambda: dialog["xid"] not in [w["xid"] for w in s.probe()["windows"]], 20, "the print dialog to close")
        text = (read_bytes(html) or b"").decode("utf-8", "replace")
        missing = [label for label in (OWN_WINE["label"], self.wine["label"]) if label not in text]
        if missing:
            raise Failure(f"{os.path.basename(html)} ({len(text)} characters) lacks {missing}")
        return f"{kept}; {os.path.basename(html)}: {len(text)} characters, both wines"

    def menu_walk(self):
        s = self.session
        path = self.current_cellar_file()
        before = cellar_files(self.cellars())
        changed_by = {}
        s.probe()
        # Widget names look like identifiers (SpeedButtonGraph, MenuItem13, sAddWineTotal); plain words such as
        # the menu named Brosk are captions too.
        names = {n for n in s.snapshot.get("objectNames", []) if re.search(r"[a-z][A-Z]|[A-Za-z][0-9]|_", n)}
        titles = [strip_mnemonic(a["text"]) for a in s.snapshot.get("menuBar", []) if a["enabled"]]
        clicked, problems, skipped = [], [], []
        for title in titles:
            menu = self.open_menu(title)
            items = [strip_mnemonic(a["text"]) for a in menu["actions"] if not a["separator"]]
            s.key("Escape")
            self.settle()
            for item in items:
                if item in ("Exit", "Close Cellar", "Clear Cellar History") or item in CHANGES_WINES.values():
                    skipped.append(f"{title} › {item}")
                    continue
                problem = self.click_menu_item_once(title, item, names)
                clicked.append(f"{title} › {item}")
                if problem:
                    problems.append(f"{title} › {item}: {problem}")
                now = cellar_files(self.cellars())
                for name in sorted(set(before) | set(now)):
                    if now.get(name) != before.get(name) and name not in changed_by:
                        changed_by[name] = f"{title} › {item}"
                if not s.program_alive():
                    break
            if not s.program_alive():
                break
        if s.program_alive():
            # Closing the cellar comes last; ReOpen then brings it back for the checks that follow.
            problem = self.click_menu_item_once("Cellar", "Close Cellar", names)
            clicked.append("Cellar › Close Cellar")
            if problem:
                problems.append(f"Cellar › Close Cellar: {problem}")
            menu = self.open_menu("Cellar")
            reopen = next(a for a in menu["actions"] if strip_mnemonic(a["text"]) == "ReOpen Cellar")
            s.click_at(*center(reopen["rect"]))
            sub = wait_for(lambda: next((m for m in s.probe()["menus"] if "ReOpen" in strip_mnemonic(m["title"])),
                                        None), 10, "the ReOpen Cellar submenu")
            target = next((a for a in sub["actions"] if os.path.basename(path)[:-4] in a["text"]), None)
            if target is None:
                problems.append(f"ReOpen Cellar does not list {os.path.basename(path)}: "
                                f"{[a['text'] for a in sub['actions']]}")
                self.settle()
            else:
                s.click_at(*center(target["rect"]))
                self.answer_dialogs(AGREE, timeout=20)
            # Clearing the list of recent cellars comes after the reopen that needs the list.
            problem = self.click_menu_item_once("Cellar", "Clear Cellar History", names)
            clicked.append("Cellar › Clear Cellar History")
            if problem:
                problems.append(f"Cellar › Clear Cellar History: {problem}")
        self.shot("menus-walked")
        if not s.program_alive():
            problems.append(f"the program ended (status {s.program.poll()}) after {clicked[-1]}")
        else:
            # The sort commands reorder and renumber the wines, and a reopened cellar is saved again: the files
            # may differ in bytes, but every wine must still be there with every field as it was.
            for name in sorted(set(before) | set(cellar_files(self.cellars()))):
                was, now = wines_of(before.get(name)), wines_of(read_bytes(os.path.join(self.cellars(), name)))
                if was != now:
                    problems.append(f"the wines of {name} changed during the walk (its bytes first by "
                                    f"{changed_by.get(name, 'the reopen')}): {wine_changes(was, now)[:5]}")
            for title, item in CHANGES_WINES.items():
                # Its job is to change the wines: it runs after the check of the files, for crashes and names.
                problem = self.click_menu_item_once(title, item, names)
                clicked.append(f"{title} › {item}")
                if problem:
                    problems.append(f"{title} › {item}: {problem}")
        if problems:
            raise Failure(f"{len(problems)} problems in {len(clicked)} items: " + " | ".join(problems))
        return f"{len(clicked)} items clicked, skipped {skipped}"

    def click_menu_item_once(self, title, item, names):
        """One menu item, opened with real clicks, then whatever it opened closed declining; returns a problem."""
        s = self.session
        menu = self.open_menu(title)
        action = next((a for a in menu["actions"] if strip_mnemonic(a["text"]) == item), None)
        if action is None or not action["enabled"]:
            s.key("Escape")
            self.settle()
            return None
        s.click_at(*center(action["rect"]))
        time.sleep(0.3)
        s.probe()
        if s.snapshot.get("menus") and any(a["submenu"] for a in menu["actions"]
                                           if strip_mnemonic(a["text"]) == item):
            # A submenu: its items are clicked too, each from the top.
            sub = next(m for m in s.snapshot["menus"] if strip_mnemonic(m["title"]) == item)
            sub_items = [strip_mnemonic(a["text"]) for a in sub["actions"] if not a["separator"] and a["enabled"]]
            s.key("Escape")
            self.settle()
            problems = []
            for sub_item in sub_items:
                problem = self.click_submenu_item(title, item, sub_item, names)
                if problem:
                    problems.append(f"{sub_item}: {problem}")
            return "; ".join(problems) or None
        return self.close_what_opened(names, f"{title} › {item}")

    def click_submenu_item(self, title, item, sub_item, names):
        s = self.session
        menu = self.open_menu(title)
        action = next(a for a in menu["actions"] if strip_mnemonic(a["text"]) == item)
        s.click_at(*center(action["rect"]))
        sub = wait_for(lambda: next((m for m in s.probe()["menus"] if strip_mnemonic(m["title"]) == item), None), 10,
                       f"the submenu {item}")
        target = next((a for a in sub["actions"] if strip_mnemonic(a["text"]) == sub_item), None)
        if target is None:
            self.settle()
            return None
        s.click_at(*center(target["rect"]))
        return self.close_what_opened(names, f"{title} › {item} › {sub_item}")

    def close_what_opened(self, names, what):
        """Closes each dialog declining and checks every text shown for widget names; returns a problem."""
        s = self.session
        shown = []
        end = time.monotonic() + 40
        quiet = 0
        while time.monotonic() < end:
            snap = s.probe(timeout=20)
            shown += shown_texts(snap)
            dialogs = s.dialogs()
            if snap.get("menus"):
                s.key("Escape")
                time.sleep(0.2)
                continue
            if not dialogs:
                quiet += 1
                if quiet >= 2:
                    break
                continue
            quiet = 0
            dialog = dialogs[-1]
            self.shot(re.sub(r"[^A-Za-z0-9]+", "-", what).strip("-").lower())
            buttons = {strip_mnemonic(b["text"]): b for b in s.buttons_of(dialog) if b["enabled"]}
            for wanted in ("Cancel", "No", "Close", "OK"):
                if wanted in buttons:
                    s.click_at(*center(buttons[wanted]["rect"]))
                    break
            else:
                s.key("Escape")
            try:
                wait_for(lambda: dialog["xid"] not in [w["xid"] for w in s.probe()["windows"]], 15,
                         f"'{dialog['title']}' to close")
            except Failure:
                s.key("Escape")
        else:
            return "a dialog would not close"
        # Each text once, and the word match only where the name is in the text at all.
        texts = set(shown)
        leaked = sorted({n for n in names for t in texts if n in t and re.search(rf"\b{re.escape(n)}\b", t)})
        if leaked:
            return f"shows widget names {leaked}"
        return None

    def current_cellar_file(self):
        caption = self.session.window_name(self.main_xid())
        if NEW_CELLAR in caption and os.path.exists(self.cellar_file(NEW_CELLAR)):
            return self.cellar_file(NEW_CELLAR)
        ini = os.path.join(self.home, "Documents", "Brosk", "Config", "Brosk.ini")
        try:
            with open(ini, encoding="latin-1") as f:
                for line in f:
                    if line.startswith("Active Cellar="):
                        name = line.split("=", 1)[1].strip()
                        candidate = os.path.join(self.cellars(), name)
                        if os.path.exists(candidate):
                            return candidate
        except OSError:
            pass
        return self.cellar_file("Sample Cellar")

    def options_dialog(self):
        s = self.session
        self.menu_item("Tools", "Options")
        dialog = wait_for(lambda: s.probe() and next(iter(s.modal_dialogs()), None), 30, "the Options dialog")
        time.sleep(0.5)
        s.probe()
        frame = s.frame_geometry(dialog["xid"])
        path = self.shot("options-dialog")
        buttons = {strip_mnemonic(b["text"]): b for b in s.buttons_of(dialog)}
        ok = buttons.get("OK")
        x, y, w, h = frame
        figures = f"dialog frame {w}x{h}+{x}+{y} on {self.width}x{self.height}; screenshot {path}"
        problems = []
        if x < 0 or y < 0 or x + w > self.width or y + h > self.height:
            problems.append("the dialog's frame is not within the screen")
        if ok is None:
            problems.append(f"no OK button (buttons {sorted(buttons)})")
        else:
            bx, by = center(ok["rect"])
            if not (0 <= bx < self.width and 0 <= by < self.height):
                problems.append(f"OK is off-screen at {bx},{by}")
        if not problems:
            s.click_at(*center(ok["rect"]))
            wait_for(lambda: dialog["xid"] not in [w["xid"] for w in s.probe()["windows"]], 20,
                     "the Options dialog to close on OK")
        else:
            self.settle()
            raise Failure(f"{figures}: " + "; ".join(problems))
        return figures

    def recreate_sample_cancelled(self):
        s = self.session
        before = cellar_files(self.cellars())
        self.menu_item("Help", "Recreate the Sample Cellar")
        box = wait_for(lambda: s.probe() and next(iter(s.dialogs()), None), 20, "the box of Recreate the Sample Cellar")
        time.sleep(0.3)
        self.shot("recreate-sample-box")
        x, y, w, h = s.frame_geometry(box["xid"])
        left, right, top, bottom = s.frame_extents(box["xid"])
        # openbox's default theme puts the close button last at the right end of the title bar, as a square
        # as tall as the title bar less its padding.
        s.click_at(x + w - right - top // 2 - 1, y + top // 2)
        wait_for(lambda: box["xid"] not in [d["xid"] for d in s.probe()["windows"]], 15,
                 "the box to close on its close button")
        self.shot("recreate-sample-closed")
        time.sleep(2.0)
        self.answer_dialogs(DECLINE, timeout=20)
        now = cellar_files(self.cellars())
        changed = [name for name in sorted(set(before) | set(now)) if now.get(name) != before.get(name)]
        if changed:
            raise Failure(f"closing the box went ahead: {', '.join(changed)} changed")
        return f"{', '.join(sorted(before))} unchanged"

    def exit_program(self):
        s = self.session
        self.menu_item("Cellar", "Exit")
        self.answer_dialogs(AGREE, until=lambda: not s.program_alive(), timeout=60)
        status = s.wait_program_end(60)
        if status != 0:
            raise Failure(f"the program ended with status {status}")
        return "status 0"

    # --- the run -------------------------------------------------------------------------------------------

    def run(self, steps):
        started = time.monotonic()
        print(f"desktop test {self.label}: screenshots in {self.shots}", flush=True)
        try:
            self.session.start_x()
            self.check("first-start-on-screen", self.first_start)
            if not self.session.program_alive():
                return 1
            self.check("maximise", self.maximise)
            self.check("cellar-grid-rows", self.grid_rows)
            if "first-day" in steps:
                self.check("new-cellar-caption", self.new_cellar)
                self.check("search-add-catalogue-wine", self.add_catalogue_wine)
                self.check("add-own-wine", self.add_own_wine)
                self.check("take-out-undo-save-exit", self.take_out_undo_save_exit)
                if self.session.program_alive():
                    self.session.close_program()
                self.check("saved-cellar-file", self.saved_file)
                self.check("start-again-same-cellar", self.start_again)
            if "second-day" in steps and self.session.program_alive():
                self.check("rack-wizard-places", self.rack_wizard_places)
            if "report-preview" in steps and self.session.program_alive():
                self.check("report-preview-html", self.report_preview_html)
            if "menus" in steps and self.session.program_alive():
                self.check("every-menu-item", self.menu_walk)
            if "options" in steps and self.session.program_alive():
                self.check("options-dialog-ok", self.options_dialog)
            if "recreate" in steps and self.session.program_alive():
                self.check("recreate-sample-close-button", self.recreate_sample_cancelled)
            if self.session.program_alive():
                self.check("exit", self.exit_program)
        finally:
            self.session.close()
        failed = [name for name, ok, _ in self.results if not ok]
        print(f"desktop test {self.label}: {len(self.results) - len(failed)} passed, {len(failed)} failed"
              f" in {time.monotonic() - started:.0f} s; screenshots in {self.shots}", flush=True)
        return 1 if failed or not self.results else 0


def title_bar_point(frame, title_height, over):
    """A point of a window's title bar (frame: x, y, width, height) outside the rectangle over, away from the
    window menu at its left end and the buttons at its right; None when the window over hides all of it."""
    x, y, w, _ = frame
    ox, oy, ow, oh = over
    py = y + title_height // 2
    for px in range(x + 24, x + w - 80, 4):
        if not (ox <= px < ox + ow and oy <= py < oy + oh):
            return px, py
    return None


# --- files ---------------------------------------------------------------------------------------------------


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def cellar_files(folder):
    """The bytes of every cellar file of the folder, by name."""
    try:
        return {name: read_bytes(os.path.join(folder, name)) for name in os.listdir(folder) if name.endswith(".clr")}
    except OSError:
        return {}


# Menu items whose job is to change the wines (by menu): the walk clicks them after it has checked the files.
CHANGES_WINES = {"Tools": "Update Cellar Wine Information from Wine Guide"}
# Columns a walk may change without a wine being lost: the record number (the sort commands renumber), the
# winemaker notes with their date of change (a wine shown for the first time takes its variety's notes into
# its winemaker notes, once), and the maturity dates, which a catalogue wine shown with them empty takes from
# the guide's estimate when its cellar is saved again.
WALK_FREE_COLUMNS = ("Record ID", "Winemaker Notes", "Modified", "Taste Next", "Hold Until", "Drink By")


def wines_of(data):
    """The wines of a cellar file's bytes, every field but the walk's free columns, in a stable order."""
    if data is None:
        return None
    import csv
    lines = data.decode("latin-1").split("\n")
    headings = next(csv.reader([lines[1].rstrip("\r")]))
    wines = []
    for line in lines[2:]:
        line = line.rstrip("\r")
        if line == "EOF":
            break
        fields = dict(zip(headings, next(csv.reader([line]), [])))
        wines.append(tuple(sorted((k, v) for k, v in fields.items() if k not in WALK_FREE_COLUMNS)))
    return sorted(wines)


def wine_changes(before, after):
    """What differs between two lists of wines, for the failure message."""
    gone = [dict(w) for w in before or [] if w not in (after or [])]
    new = [dict(w) for w in after or [] if w not in (before or [])]
    changes = []
    for old, now in zip(gone, new):
        changes += [f"{k}: {old.get(k)!r} -> {now.get(k)!r}" for k in sorted(set(old) | set(now)) if old.get(k) != now.get(k)]
    return changes or [f"{len(gone)} wines gone, {len(new)} new"]


def read_cellar(path):
    """The records of a cellar file: line 1 its header, line 2 the headings, records until the line EOF."""
    import csv
    data = read_bytes(path)
    if data is None:
        raise Failure(f"{path} does not exist")
    lines = data.decode("latin-1").split("\n")
    headings = next(csv.reader([lines[1].rstrip("\r")]))
    records = []
    for line in lines[2:]:
        line = line.rstrip("\r")
        if line == "EOF":
            break
        records.append(dict(zip(headings, next(csv.reader([line])))))
    return records


def catalogue_wine(build):
    """A wine of the shipped reference data (the first USA wine of the generator's manifest with a label of its
    own) and the two words typed to find it."""
    try:
        with open(os.path.join(build, "refgen", "realistic", "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError):
        return None
    for country in manifest.get("countries", []):
        if country.get("code") != "USA":
            continue
        for wine in country.get("sampleWines", []):
            if wine.get("label") and wine.get("vintageRun"):
                return {"winery": wine["winery"], "label": wine["label"],
                        "words": wine["winery"].split(" ")[0] + " " + wine["label"].split(" ")[0]}
    return None


def shown_texts(snapshot):
    """Every text the user sees in the snapshot: window titles, labels, buttons, the status line."""
    texts = [w["title"] for w in snapshot.get("windows", [])]
    texts += [w.get("text", "") for w in snapshot.get("widgets", []) if w["class"] not in ("QLineEdit", "QComboBox")]
    texts += snapshot.get("status", [])
    return [t for t in texts if t]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--screen", default="1440x900")
    parser.add_argument("--steps", default="first-day,second-day,report-preview,menus,options,recreate")
    parser.add_argument("--name", default="", help="the run's name: its HOME and screenshot folder (screen_WxH)")
    args = parser.parse_args()
    return DesktopTest(args).run(set(args.steps.split(",")))


if __name__ == "__main__":
    sys.exit(main())
