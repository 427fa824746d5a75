# SPDX-License-Identifier: MIT
"""Headless Chromium driven over the DevTools protocol, with the standard library only.

The browser reads commands from file descriptor 3 and writes replies and events to file
descriptor 4 (--remote-debugging-pipe), each message a JSON text ended by a NUL byte.
"""

import base64
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

CHROMIUM_FLAGS = [
    "--headless=new",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--remote-debugging-pipe",
]


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no Chromium on PATH (Debian: apt-get install chromium)")


class Browser:
    """One headless browser with a fresh profile, closed when the `with` block ends."""

    def __init__(self, timeout=30.0):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="layerwind-chromium-")
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def give_pipes():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        self.process = subprocess.Popen(
            [find_chromium(), *flags, "about:blank"],
            pass_fds=(3, 4),
            preexec_fn=give_pipes,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        if self.process.poll() is None:
            try:
                self.call("Browser.close")
            except (BrowserError, OSError):
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for descriptor in (self._to_browser, self._from_browser):
            try:
                os.close(descriptor)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                data = os.read(self._from_browser, 1 << 20)
                if not data:
                    raise BrowserError("the browser closed its pipe")
                self._buffer += data
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self._next_id += 1
        command = {"id": self._next_id, "method": method, "params": params}
        if session:
            command["sessionId"] = session
        os.write(self._to_browser, json.dumps(command).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def call_all(self, commands, session=None, batch=64):
        """Sends the commands (method, params) without waiting for each reply, a batch at a
        time, and waits for all the replies: the browser takes them as fast as it can."""
        for start in range(0, len(commands), batch):
            ids = []
            for method, params in commands[start:start + batch]:
                self._next_id += 1
                ids.append(self._next_id)
                command = {"id": self._next_id, "method": method, "params": params}
                if session:
                    command["sessionId"] = session
                os.write(self._to_browser, json.dumps(command).encode() + b"\0")
            waiting = set(ids)
            deadline = time.monotonic() + self.timeout
            while waiting:
                message = self._read_message(deadline)
                if message.get("id") in waiting:
                    if "error" in message:
                        raise BrowserError(f"{message['error']}")
                    waiting.discard(message["id"])
                else:
                    self.events.append(message)

    def new_page(self, width=1280, height=900, mobile=False):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, session, target)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.call("Emulation.setFocusEmulationEnabled", enabled=True)
        page.set_viewport(width, height, mobile)
        return page


class Page:
    """One tab: load a page, evaluate script in it, type real key events, tap, capture."""

    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def call(self, method, **params):
        return self.browser.call(method, session=self.session, **params)

    def set_viewport(self, width, height, mobile=False):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=mobile)
        self.call("Emulation.setTouchEmulationEnabled", enabled=mobile)

    def load(self, url):
        self.call("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete'")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20.0):
        """Polls until `expression` is true in the page; fails after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            if self.evaluate(f"Boolean({expression})"):
                return
            if time.monotonic() > deadline:
                raise BrowserError(f"still false after {timeout} s: {expression}")
            time.sleep(0.01)

    def key(self, key, code, text="", key_code=0, modifiers=0):
        """One press and release of a key, as the keyboard would send it."""
        for method, params in key_events(key, code, text, key_code, modifiers):
            self.call(method, **params)

    def type_text(self, text):
        """Each character as a real key press: letters, digits, blanks, Enter, Esc."""
        for character in text:
            self.key(*key_of_character(character))

    def type_burst(self, text):
        """The same key presses without waiting for the page between them, as keys typed
        ahead or a held key arrive."""
        events = []
        for character in text:
            events += key_events(*key_of_character(character))
        self.browser.call_all(events, session=self.session)

    def tap(self, x, y):
        for kind in ("touchStart", "touchEnd"):
            points = [{"x": x, "y": y}] if kind == "touchStart" else []
            self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def screenshot(self, selector=None):
        params = {"format": "png"}
        if selector:
            box = self.evaluate(
                f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
            params["clip"] = {"x": box[0], "y": box[1], "width": box[2], "height": box[3],
                              "scale": 1}
        return base64.b64decode(self.call("Page.captureScreenshot", **params)["data"])

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)


SHIFT = 8


def key_events(key, code, text="", key_code=0, modifiers=0):
    """The DevTools commands for a key going down and up."""
    down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
            "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
    if text:
        down["text"] = text
        down["unmodifiedText"] = text
    up = {"type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": key_code,
          "modifiers": modifiers}
    return [("Input.dispatchKeyEvent", down), ("Input.dispatchKeyEvent", up)]

NAMED_CHARACTERS = {
    "\r": ("Enter", "Enter", "\r", 13),
    "\x1b": ("Escape", "Escape", "", 27),
    "\b": ("Backspace", "Backspace", "", 8),
    "\t": ("Tab", "Tab", "", 9),
    " ": (" ", "Space", " ", 32),
}

PUNCTUATION_CODES = {
    ".": ("Period", 190), "-": ("Minus", 189), "+": ("Equal", 187), "[": ("BracketLeft", 219),
    "]": ("BracketRight", 221), ",": ("Comma", 188), "$": ("Digit4", 52), "/": ("Slash", 191),
    ";": ("Semicolon", 186), "=": ("Equal", 187), "\\": ("Backslash", 220),
}


def key_of_character(character):
    """The DevTools key event fields (key, code, text, key code, modifiers) of a character
    typed on a US keyboard."""
    if character in NAMED_CHARACTERS:
        key, code, text, key_code = NAMED_CHARACTERS[character]
        return key, code, text, key_code, 0
    if character.isalpha() and character.isascii():
        shift = SHIFT if character.isupper() else 0
        return character, f"Key{character.upper()}", character, ord(character.upper()), shift
    if character.isdigit():
        return character, f"Digit{character}", character, ord(character), 0
    code, key_code = PUNCTUATION_CODES.get(character, ("", 0))
    shift = SHIFT if character in "+$" else 0
    return character, code, character, key_code, shift
