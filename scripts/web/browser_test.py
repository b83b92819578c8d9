#!/usr/bin/python3
"""Browser tests of the web build (build/web) in Debian's headless Chromium, driven over the DevTools protocol.

Checks that the page loads without console errors, the splash leads to the menu and Play starts level 1, a touch
on the stick moves the hero, the canvas is drawn and follows the page's size and pixel ratio, and a reload keeps
the stored level; prints the frame time the page measured. Usage: browser_test.py BUILD_DIR (run by `bash scripts/test.sh web`).
"""
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket  # Debian's python3-websocket

TIMEOUT = 60


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    """One Chromium tab over the DevTools protocol: commands, and the console errors seen so far."""

    def __init__(self, url_of_socket):
        self.ws = websocket.create_connection(url_of_socket, timeout=TIMEOUT)
        self.next_id = 0
        self.errors = []
        self.log = []

    def send(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.note(message)

    def note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.log.append(text)
            if params.get("type") == "error":
                self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.errors.append(details.get("exception", {}).get("description") or details.get("text", "exception"))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            entry = params["entry"]
            if "favicon.ico" not in entry.get("url", ""):  # the page has none; not the game's fault
                self.errors.append(entry.get("text", ""))

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            return None
        return result.get("result", {}).get("value")

    def probe(self):
        text = self.evaluate("typeof Module !== 'undefined' && Module.calledRun ? "
                             "Module.ccall('lb_probe', 'string', [], []) : null")
        return json.loads(text) if text and text != "null" else None

    def command(self, line):
        ok = self.evaluate(f"Module.ccall('lb_command', 'number', ['string'], [{json.dumps(line)}])")
        if ok != 1:
            raise AssertionError(f"the page refused the command {line!r}")

    def wait_for(self, what, condition, timeout=TIMEOUT):
        end = time.time() + timeout
        state = None
        while time.time() < end:
            state = self.probe()
            if state and condition(state):
                return state
            time.sleep(0.2)
        raise AssertionError(f"timed out waiting for {what}; last state {state}")

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 0, "radiusX": 8, "radiusY": 8, "force": 1}]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def distinct_colours(self, keep_as):
        """Distinct colours of a screenshot of the page, which is kept as the PNG file `keep_as`."""
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])
        with open(keep_as, "wb") as f:
            f.write(data)
        return len(set(png_pixels(data)))


def png_pixels(data):
    """The RGB(A) pixels of an 8-bit truecolour PNG, as tuples (what Chromium's screenshots are)."""
    pos, chunks, width, height, channels = 8, [], 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        pixels.extend(tuple(line[i:i + 3]) for i in range(0, stride, channels))
        previous = line
    return pixels


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("browser tests: no chromium on PATH (scripts/web/setup installs Debian's)")


def open_browser(profile):
    flags = ["--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-quic", "--window-size=1280,720", "--remote-debugging-port=0", "--remote-allow-origins=*",
             f"--user-data-dir={profile}", "about:blank"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")  # Chromium refuses to start as root otherwise
    process = subprocess.Popen([chromium()] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    end = time.time() + TIMEOUT
    while not os.path.exists(port_file) or not open(port_file).read().strip():
        if time.time() > end or process.poll() is not None:
            raise SystemExit("browser tests: chromium did not start")
        time.sleep(0.1)
    port = int(open(port_file).read().split()[0])
    for target in json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json")):
        if target.get("type") == "page":
            return process, target["webSocketDebuggerUrl"]
    raise SystemExit("browser tests: chromium has no page")


def open_page(socket_url, url):
    page = Page(socket_url)
    for domain in ("Runtime", "Log", "Page"):
        page.send(f"{domain}.enable")
    # A phone: touch events, and the page tells the game it runs on a touch device.
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    page.send("Page.navigate", url=url)
    return page


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/web")
    server = serve(build)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="ledgeblade-browser-")
    process, socket_url = open_browser(profile)
    failures = []
    page = None

    def check(name, test):
        try:
            test()
            print(f"ok    {name}")
        except Exception as e:  # a failed check is reported and the others still run
            failures.append(name)
            print(f"FAIL  {name}: {e}")
            for line in page.log[-12:]:
                print(f"      page: {line}")

    try:
        page = open_page(socket_url, url)
        state = {}

        def loads_and_reaches_the_menu():
            page.wait_for("the splash", lambda s: s["scene"] == "Splash")
            state.update(page.wait_for("the main menu", lambda s: s["scene"] == "MainMenu"))

        def play_starts_level_one():
            page.command("ui press NameOkButton")
            page.wait_for("the name to be kept", lambda s: s["frame"] > state["frame"] + 10)
            page.command("ui press PlayButton")
            s = page.wait_for("the level scene", lambda s: s["scene"] == "Scene_1" and s["hero"] is not None)
            assert s["level"] == 0, f"a first game starts at level 1 (index 0), not at index {s['level']}"
            time.sleep(1.5)  # the hero lands and stands

        def touch_on_the_stick_moves_the_hero():
            before = page.probe()["hero"][0]
            width, height = page.evaluate("[window.innerWidth, window.innerHeight]")
            x, y = width * 0.12, height * 0.78
            page.touch("touchStart", x, y)
            for step in range(1, 11):
                page.touch("touchMove", x + step * 10, y)
                time.sleep(0.05)
            time.sleep(1.5)
            page.touch("touchEnd", 0, 0)
            after = page.probe()["hero"][0]
            assert after > before + 1.0, f"the hero moved from x={before:.2f} to x={after:.2f}"

        def the_canvas_is_drawn():
            shot = os.path.join(build, "browser_test.png")
            colours = page.distinct_colours(shot)
            assert colours > 64, f"only {colours} distinct colours on the page"
            print(f"      {colours} distinct colours in {shot}")

        def the_canvas_follows_the_page_and_its_pixel_ratio():
            page.send("Emulation.setDeviceMetricsOverride", width=900, height=500, deviceScaleFactor=2, mobile=True)
            try:
                page.wait_for("a 1800×1000 drawable", lambda s: s["screen"] == [1800, 1000], timeout=10)
            finally:
                page.send("Emulation.clearDeviceMetricsOverride")

        def frame_time():
            state = page.probe()
            if state:
                print(f"      frame time in the page: {state['frameMs']:.2f} ms (mean real time of a frame)")

        def a_reload_keeps_the_stored_level():
            # ?level=3 stores level index 2, as `--level 3` does; the plain page must find it after a reload.
            page.send("Page.navigate", url=url + "?level=3")
            page.wait_for("the stored level", lambda s: s["level"] == 2)
            page.wait_for("the browser storage", lambda s: (page.evaluate("Module.lbSyncs") or 0) > 0)
            page.send("Page.navigate", url=url)
            s = page.wait_for("the splash after the reload", lambda s: s["scene"] == "Splash")
            assert s["level"] == 2, f"the stored level is {s['level']} after a reload"

        def no_console_errors():
            time.sleep(1)
            page.probe()  # collects what arrived meanwhile
            assert not page.errors, "; ".join(page.errors)

        check("the page loads and the splash leads to the menu", loads_and_reaches_the_menu)
        check("Play starts level 1", play_starts_level_one)
        check("a touch on the stick moves the hero", touch_on_the_stick_moves_the_hero)
        check("the canvas is drawn", the_canvas_is_drawn)
        check("the canvas follows the page and its pixel ratio", the_canvas_follows_the_page_and_its_pixel_ratio)
        frame_time()
        check("a reload keeps the stored level", a_reload_keeps_the_stored_level)
        check("no console errors", no_console_errors)
    finally:
        process.terminate()
        process.wait(timeout=10)
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        print(f"browser tests: {len(failures)} failed")
        return 1
    print("browser tests: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
