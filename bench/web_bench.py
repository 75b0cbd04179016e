#!/usr/bin/python3
"""The browser page's budgets, in Debian's headless chromium: the single file's size and its first
usable paint from disk, a step with its drawing, "Hasta el final" of 65,535 steps shown, and the
diagram of a full 12 x 10 machine. Build the page first (scripts/web.sh --no-serve).

Usage: bench/web_bench.py [build-web folder] [runs]
"""
import gzip
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "build-web").resolve()
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
SINGLE = BUILD / "mtsim.html"
# Chromium's sandbox does not run as root.
AS_ROOT = hasattr(os, "geteuid") and os.geteuid() == 0
FLAGS = ["--headless", *(["--no-sandbox"] if AS_ROOT else []), "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=1400,800"]

# The page's own commands, through its buttons, each awaited to its end (boxes answered).
HELPERS = """
window.benchPress = async (name) => {
  document.getElementById(name).click();
  for (;;) {
    const box = document.querySelector('.veil');
    if (box) box.querySelector('button[data-answer="ok"]').click();
    const pending = window.mtsimPage.win.pending;
    const done = await Promise.race([pending.then(() => true), new Promise((r) => setTimeout(() => r(false), 1))]);
    if (done && !document.querySelector('.veil') && pending === window.mtsimPage.win.pending) return;
  }
};
window.benchType = (name, text) => { document.getElementById(name).value = text; };
// Defines and stores a machine through the definition panel and the grid; cells [row, column, text].
window.benchDefine = async (states, symbols, initial, final, name, cells) => {
  await benchPress('Button20');
  benchType('Edit30', states); benchType('Edit31', symbols); benchType('Edit33', initial);
  benchType('Edit34', final); benchType('Edit32', name); benchType('Edit38', 'banco');
  await benchPress('Button25');
  const win = window.mtsimPage.win;
  for (let r = 1; r <= states.length; r++) for (let c = 1; c <= symbols.length; c++) win.setGridCell(r, c, '-, -, -');
  for (const [r, c, text] of cells) win.setGridCell(r, c, text);
  await benchPress('Button29');
  await benchPress('Button30');
};
window.benchLoad = async (name, input) => {
  await benchPress('Button5');
  const win = window.mtsimPage.win;
  const line = window.mtsimPage.session.view().catalogue.findIndex((l) => l.endsWith('VedOD-' + name));
  win.selectCatalogueLine(line);
  await win.guard(() => win.ListBox2Click());
  await benchPress('Button21');
  benchType('Edit29', input);
  await benchPress('Button23');
};
// A frame drawn: layout and paint of what the command changed.
window.benchFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
"""


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in FLAGS + [f"--user-data-dir={tempfile.mkdtemp(prefix='mtsim-bench-')}"]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(300)
    return driver


def run(driver, script):
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        f"(async () => {{ {script} }})().then(done, (e) => done('failed: ' + e));")


def open_page(driver):
    driver.get(SINGLE.as_uri())
    for _ in range(400):
        if driver.execute_script("return document.body && document.body.dataset.ready"):
            break
        time.sleep(0.01)
    driver.execute_script(HELPERS)
    return float(driver.execute_script("return document.body.dataset.readyAt"))


def main():
    size = SINGLE.stat().st_size
    packed = len(gzip.compress(SINGLE.read_bytes(), 9))
    print(f"single file: {size / 1e6:.3f} MB, {packed / 1e3:.0f} KB compressed (gzip -9)")

    paints = []
    for _ in range(RUNS):
        driver = browser()
        paints.append(open_page(driver))
        driver.quit()
    print(f"first usable paint from disk: median {statistics.median(paints):.0f} ms, max {max(paints):.0f} ms")

    driver = browser()
    open_page(driver)
    run(driver, """
      await benchPress('Button14');
      await benchDefine('rcf', '012<>', 'r', 'f', 'Contador', [[1, 1, 'r, 0, D'], [1, 2, 'r, 1, D'],
        [1, 3, 'r, 2, D'], [1, 5, 'c, >, I'], [2, 1, 'r, 1, D'], [2, 2, 'r, 2, D'], [2, 3, 'c, 0, I'],
        [2, 4, 'r, <, D']]);
      const ring = [];
      const states = 'abcdefghijkl', symbols = '0123456789';
      for (let r = 1; r <= 12; r++) for (let c = 1; c <= 10; c++) ring.push([r, c, `${states[(r - 1 + c) % 12]}, ${symbols[c - 1]}, D`]);
      await benchDefine(states, symbols, 'a', 'l', 'Completa', ring);
      await benchPress('Button8');
      benchType('Edit23', '65535');
      await benchPress('Button10');
    """)
    # Hasta el final of 65,535 steps, the list and the window shown.
    to_end = []
    for _ in range(RUNS):
        to_end.append(run(driver, """
          await benchLoad('Contador', '<' + '0'.repeat(22) + '>');
          await benchPress('Button4');
          const win = window.mtsimPage.win;
          const start = performance.now();
          await win.guard(() => win.runToEnd());
          await benchFrame();
          const took = performance.now() - start;
          if (window.mtsimPage.session.view().status.steps !== '65535') throw new Error('not 65,535 steps');
          await benchPress('Button30');
          return took;
        """))
    print(f"Hasta el final, 65,535 steps shown: median {statistics.median(to_end):.1f} ms, max {max(to_end):.1f} ms")

    # A step by hand with its drawing, the diagram following.
    steps = run(driver, """
      await benchLoad('Contador', '<' + '0'.repeat(22) + '>');
      await benchPress('Button4');
      window.mtsimPage.diagram.toggle();
      const times = [];
      const win = window.mtsimPage.win;
      for (let k = 0; k < 300; k++) {
        const start = performance.now();
        await win.guard(() => win.Button1Click());
        document.body.offsetHeight;  // the layout of what the step changed
        times.push(performance.now() - start);
      }
      window.mtsimPage.diagram.toggle();
      await benchPress('Button30');
      return times;
    """)
    print(f"a step with its drawing (diagram shown): median {statistics.median(steps):.2f} ms, "
          f"90th percentile {sorted(steps)[int(len(steps) * 0.9)]:.2f} ms")

    diagrams = []
    for _ in range(RUNS):
        diagrams.append(run(driver, """
          await benchLoad('Completa', '<0>');
          const start = performance.now();
          window.mtsimPage.diagram.toggle();
          await benchFrame();
          const took = performance.now() - start;
          window.mtsimPage.diagram.toggle();
          await benchPress('Button30');
          return took;
        """))
    print(f"diagram of a full 12 x 10 machine: median {statistics.median(diagrams):.0f} ms, max {max(diagrams):.0f} ms")
    driver.quit()


if __name__ == "__main__":
    main()
