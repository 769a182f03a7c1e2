#!/usr/bin/python3
"""The game as a page in headless Chromium, against the served build/web (scripts/test-web starts
the servers and names them): the menu, whole autoplay runs of fixed frames against the desktop's
headless runs of the same seed, the progress after a reload, a touch drag, a refused song, and the
sound of a real-time run against its notes.

Environment: VROMTUNE_WEB_URL (the page), VROMTUNE_WEB_TAMPERED_URL (the same page from a server
whose copy of VROMTUNE_WEB_TAMPERED_SONG's content file is damaged), VROMTUNE_PROGRAM (the
desktop's program), VROMTUNE_ASSETS (its packaged assets), VROMTUNE_CONTENT_TOOL, VROMTUNE_ONSET_LAG.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

URL = os.environ.get('VROMTUNE_WEB_URL', 'http://127.0.0.1:8000/')
TAMPERED_URL = os.environ.get('VROMTUNE_WEB_TAMPERED_URL', '')
TAMPERED_SONG = os.environ.get('VROMTUNE_WEB_TAMPERED_SONG', 'peacherine-rag')
TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
PROGRAM = os.environ.get('VROMTUNE_PROGRAM', os.path.join(TOP, 'build', 'release', 'vromtune'))
ASSETS = os.environ.get('VROMTUNE_ASSETS', os.path.join(TOP, 'build', 'release', 'assets'))
CONTENT_TOOL = os.environ.get('VROMTUNE_CONTENT_TOOL',
                              os.path.join(TOP, 'build', 'release', 'vromtune-content'))
ONSET_LAG = os.environ.get('VROMTUNE_ONSET_LAG',
                           os.path.join(TOP, '..', 'shared', 'tools', 'onset-lag'))
FRAME = '0.016666666666666666'  # the headless clock's 1/60 s, as the page's query writes it
SEED = '4'
# The two shortest packaged songs.
SONGS = ['peacherine-rag', 'maple-leaf-rag']
WIDTH, HEIGHT = 540, 960
FIGURES = {}
# What a browser does when its page goes to the background.
HIDE_PAGE = """
Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
Object.defineProperty(document, 'hidden', {value: true, configurable: true});
document.dispatchEvent(new Event('visibilitychange'));
"""


class Page:
    """One browser with a profile of its own (so an IndexedDB of its own), at 540x960."""

    def __init__(self):
        options = Options()
        options.binary_location = '/usr/bin/chromium'
        for arg in ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
                    '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                    '--disable-gpu-sandbox', '--disable-background-timer-throttling',
                    '--disable-renderer-backgrounding', f'--window-size={WIDTH},{HEIGHT}']:
            options.add_argument(arg)
        self.profile = tempfile.mkdtemp(prefix='vromtune-web-')
        options.add_argument('--user-data-dir=' + self.profile)
        self.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': WIDTH, 'height': HEIGHT, 'deviceScaleFactor': 1, 'mobile': False})
        self.driver.set_script_timeout(120)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, query='', base=URL):
        self.driver.get(base + ('?' + query if query else ''))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, script, seconds, what):
        until = time.time() + seconds
        while time.time() < until:
            value = self.js(script)
            if value:
                return value
            time.sleep(0.2)
        raise AssertionError(f'{what} within {seconds} s; the page said:\n' + self.log_tail())

    def log(self):
        return self.js('return window.vromtuneLog || []')

    def log_tail(self, lines=25):
        return '\n'.join(self.log()[-lines:])

    def finished(self, seconds):
        self.wait('return window.vromtuneExit !== null', seconds, 'the run ends')
        return self.js('return window.vromtuneExit'), self.js('return window.vromtuneReport')

    def peek(self):
        return self.js('return window.vromtunePeek ? window.vromtunePeek() : {}')

    def touch(self, kind, x=None, y=None):
        points = [] if kind == 'touchEnd' else [{'x': x, 'y': y, 'id': 1}]
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})

    def screenshot(self, path):
        self.driver.save_screenshot(path)
        return path


def desktop_report(song, extra_args=(), assets=ASSETS):
    data = tempfile.mkdtemp(prefix='vromtune-desktop-')
    report = os.path.join(data, 'report.json')
    run = subprocess.run([PROGRAM, '--headless', '--autoplay', 'perfect', '--song', song, '--seed',
                          SEED, '--report', report, '--data-dir', data, '--assets', assets,
                          *extra_args], capture_output=True, text=True, timeout=600)
    try:
        with open(report) as file:
            return json.load(file), run.stderr
    except OSError:
        return None, run.stderr
    finally:
        shutil.rmtree(data, ignore_errors=True)


def load_png(path):
    """The pixels of an RGBA or RGB PNG (zlib only, no filters beyond the five of the format)."""
    import struct
    import zlib
    with open(path, 'rb') as file:
        data = file.read()
    at, chunks, width, height, kind = 8, [], 0, 0, 0
    while at < len(data):
        length, name = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b'IHDR':
            width, height, _, kind = struct.unpack('>IIBB', body[:10])
        elif name == b'IDAT':
            chunks.append(body)
        at += 12 + length
    raw = zlib.decompress(b''.join(chunks))
    step = 4 if kind == 6 else 3
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        kind_of_filter = raw[y * (stride + 1)]
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + left) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + up) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


def share(picture, region, test):
    """The share of a region's pixels (fractions of the picture, from the top left) that pass."""
    width, height, step, rows = picture
    x0, y0, x1, y1 = (int(region[0] * width), int(region[1] * height),
                      int(region[2] * width), int(region[3] * height))
    passed = sum(1 for y in range(y0, y1) for x in range(x0, x1)
                 if test(rows[y][x * step], rows[y][x * step + 1], rows[y][x * step + 2]))
    return passed / max(1, (x1 - x0) * (y1 - y0))


def ink_lines(picture, region, test):
    width, height, step, rows = picture
    x0, y0, x1, y1 = (int(region[0] * width), int(region[1] * height),
                      int(region[2] * width), int(region[3] * height))
    lines, gap, inside = 0, 0, False
    for y in range(y0, y1):
        ink = sum(1 for x in range(x0, x1) if test(*rows[y][x * step:x * step + 3]))
        if ink >= 3:
            lines += 0 if inside else 1
            inside, gap = True, 0
        else:
            gap += 1
            if gap >= 4:
                inside = False
    return lines


def ink(r, g, b):
    return min(r, g, b) >= 190


def accent(r, g, b):
    return r >= 200 and g <= 100 and 60 <= b <= 190


def drawn(r, g, b):
    return (r * 299 + g * 587 + b * 114) / 1000 >= 45


def key_figures(report):
    return {key: report[key] for key in ('result', 'score', 'stars', 'beats', 'perfects')}


class WebPageTest(unittest.TestCase):
    def setUp(self):
        self.page = Page()
        self.shots = tempfile.mkdtemp(prefix='vromtune-shots-')

    def tearDown(self):
        self.page.close()

    # Whole runs of two songs as the desktop plays them, then the progress and the menu after a
    # reload of the page.
    def test_perfect_runs_match_the_desktop_and_a_reload_keeps_the_progress(self):
        for song in SONGS:
            with self.subTest(song=song):
                desktop, _ = desktop_report(song)
                self.assertIsNotNone(desktop, 'the desktop run of ' + song)
                started = time.time()
                self.page.open(f'autoplay=perfect&song={song}&seed={SEED}&frameSeconds={FRAME}')
                code, report = self.page.finished(600)
                FIGURES[f'run of {song} (s)'] = round(time.time() - started, 1)
                self.assertEqual(code, 0, self.page.log_tail())
                web = json.loads(report)
                self.assertEqual(key_figures(web), key_figures(desktop))
                self.assertEqual(web['result'], 'win')
                self.assertEqual(web['stars'], 3)
        # A later launch: the menu, and the runs' progress read back from IndexedDB.
        opened = time.time()
        self.page.open()
        self.page.wait('return window.vromtuneTimes && window.vromtuneTimes.menu', 60, 'the menu')
        times = self.page.js('return window.vromtuneTimes')
        FIGURES['page open to the first frame (ms)'] = round(times['firstFrame'])
        FIGURES['page open to the menu (ms)'] = round(times['menu'])
        self.page.wait('return (window.vromtunePeek().songs || {})[' + json.dumps(SONGS[0]) + ']',
                       30, 'the profile')
        songs = self.page.peek()['songs']
        for song in SONGS:
            self.assertEqual((songs[song]['completed'], songs[song]['star']), (True, 3),
                             'the won run of ' + song + ' is in the profile after the reload')
        time.sleep(1.5)  # the menu's entrance
        shot = load_png(self.page.screenshot(os.path.join(self.shots, 'menu.png')))
        self.assertEqual((shot[0], shot[1]), (WIDTH, HEIGHT))
        self.assertGreater(share(shot, (0.1, 0, 0.9, 0.12), ink), 0.01, 'the title')
        self.assertGreater(share(shot, (0, 0.35, 1, 0.65), accent), 0.1, 'the quick-play button')
        self.assertGreaterEqual(ink_lines(shot, (0, 0.6, 0.6, 1), ink), 4, 'the song names')
        self.assertGreater(share(shot, (0.3, 0.2, 0.7, 0.45), drawn), 0.03, 'the rider')
        frames = self.page.js('return window.vromtuneFrames')
        recent = sorted(frames['recent'])
        FIGURES['menu frame, median (ms)'] = round(recent[len(recent) // 2], 2)
        FIGURES['menu frame, 95th percentile (ms)'] = round(recent[int(len(recent) * 0.95)], 2)
        del opened

    # A drag across a lane's share of the road moves the rider one lane, as on the desktop.
    def test_a_touch_drag_moves_the_rider_by_its_share_of_the_road(self):
        self.page.open()
        self.page.wait('return window.vromtunePeek && window.vromtunePeek().state === "TAP_TO_PLAY"',
                       60, 'the first launch\'s song at "tap to play"')
        self.page.touch('touchStart', 270, 700)
        self.page.touch('touchEnd')
        self.page.wait('return window.vromtunePeek().state === "PLAYING"', 10, 'the ride')
        peek = self.page.peek()
        road, lane = peek['roadCss'], peek['laneDistance']
        lane_share = lane / (2 * peek['roadHalfWidth'])
        start_x, y = 270.0, 300.0
        step = round(lane_share * road)
        self.page.touch('touchStart', start_x, y)
        time.sleep(0.2)
        self.page.touch('touchMove', start_x + step, y)
        time.sleep(0.3)
        expected = step / road * 2 * peek['roadHalfWidth']
        self.assertAlmostEqual(self.page.peek()['riderX'], expected, delta=1e-3)
        for i in range(1, 4):
            self.page.touch('touchMove', start_x + step * (1 - i * 2 / 3), y)
            time.sleep(0.1)
        self.page.touch('touchEnd')
        time.sleep(0.3)
        self.assertAlmostEqual(self.page.peek()['riderX'], -expected, delta=1e-3)
        # The page hidden (another tab, the phone's home screen) pauses the ride at once.
        self.assertFalse(self.page.peek()['paused'])
        self.page.js(HIDE_PAGE)
        self.assertTrue(self.page.peek()['paused'], 'the ride pauses when the page is hidden')

    # A song whose content file was tampered with on its server is refused, with the line the
    # desktop writes for the same file.
    @unittest.skipUnless(TAMPERED_URL, 'no server of a tampered song')
    def test_a_song_with_a_bad_signature_is_refused_as_on_the_desktop(self):
        assets = tempfile.mkdtemp(prefix='vromtune-tampered-')
        try:
            for entry in os.listdir(ASSETS):
                if entry != 'Audios':
                    os.symlink(os.path.join(ASSETS, entry), os.path.join(assets, entry))
            os.mkdir(os.path.join(assets, 'Audios'))
            for entry in os.listdir(os.path.join(ASSETS, 'Audios')):
                source = os.path.join(ASSETS, 'Audios', entry)
                target = os.path.join(assets, 'Audios', entry)
                if entry == TAMPERED_SONG + '.bin':
                    with open(source, 'rb') as file:
                        body = bytearray(file.read())
                    body[-1] ^= 0x5A
                    with open(target, 'wb') as file:
                        file.write(body)
                else:
                    os.symlink(source, target)
            _, stderr = desktop_report(TAMPERED_SONG, ('--setting', 'adFill=0'), assets)
        finally:
            shutil.rmtree(assets, ignore_errors=True)
        refusals = [line for line in stderr.splitlines()
                    if TAMPERED_SONG in line and re.search('signature|refus|reject', line, re.I)]
        self.assertTrue(refusals, 'the desktop says why it refuses the song:\n' + stderr[-2000:])
        self.page.open(f'autoplay=perfect&song={TAMPERED_SONG}&seed={SEED}&frameSeconds={FRAME}',
                       TAMPERED_URL)
        for line in refusals:
            text = re.sub(r'^\[\w+\] ', '', line)
            self.page.wait('return (window.vromtuneLog || []).some((l) => l.includes(' +
                           json.dumps(text) + '))', 60, 'the line "' + text + '"')

    # A real-time run's sound, as the page's sound card played it, sits on its notes.
    def test_the_sound_of_a_real_time_run_sits_on_its_notes(self):
        song = SONGS[0]
        self.page.open(f'autoplay=perfect&song={song}&seed={SEED}&captureAudio=1')
        _, report = self.page.finished(600)
        report = json.loads(report)
        start = report['sync']['songStartFrame']
        self.assertGreaterEqual(start, 0, 'the run heard its song')
        FIGURES['real-time run: heard vs obstacles, max (ms)'] = report['sync']['audioErrorMs']['max']
        wav = self.page.driver.execute_async_script(
            'const done = arguments[arguments.length - 1]; window.vromtuneCapture(arguments[0]).then(done);',
            start)
        self.assertTrue(wav, 'the page kept what it played')
        work = tempfile.mkdtemp(prefix='vromtune-sound-')
        try:
            wav_path = os.path.join(work, 'heard.wav')
            with open(wav_path, 'wb') as file:
                file.write(base64.b64decode(wav))
            notes_path = os.path.join(work, 'notes.json')
            with open(notes_path, 'w') as file:
                subprocess.run([CONTENT_TOOL, 'inspect', os.path.join(ASSETS, 'Audios', song + '.bin'),
                                '--json'], stdout=file, check=True, timeout=120,
                               cwd=os.path.dirname(ASSETS))
            lags = subprocess.run([sys.executable, ONSET_LAG, wav_path, notes_path],
                                  capture_output=True, text=True, check=True, timeout=300).stdout
        finally:
            shutil.rmtree(work, ignore_errors=True)
        # Each stretch that the page played whole (a run on a busy machine may end early: its
        # rider loses when the browser's frames come late, and the sound stops with the run).
        heard = (len(base64.b64decode(wav)) - 44) / 4 / 48000
        stretches = []
        for line in lags.splitlines()[1:]:
            words = line.replace('-', ' ', 1).split()
            if len(words) >= 4 and float(words[1]) <= heard:
                stretches.append(int(words[-1]))
        FIGURES['real-time run: seconds heard'] = round(heard, 1)
        FIGURES['real-time run: onset lag per stretch (ms)'] = stretches
        frames = sorted(self.page.js('return window.vromtuneFrames.recent'))
        FIGURES['ride frame, median (ms)'] = round(frames[len(frames) // 2], 2)
        FIGURES['ride frame, 95th percentile (ms)'] = round(frames[int(len(frames) * 0.95)], 2)
        self.assertGreaterEqual(len(stretches), 1, lags)
        for lag in stretches:
            self.assertLessEqual(abs(lag), 3, lags)


if __name__ == '__main__':
    result = unittest.main(exit=False, verbosity=2).result
    for name, value in FIGURES.items():
        print(f'figure: {name}: {value}')
    failed = len(result.failures) + len(result.errors)
    print(f'web: {result.testsRun - failed - len(result.skipped)} passed, {failed} failed, '
          f'{len(result.skipped)} skipped')
    sys.exit(1 if failed else 0)
