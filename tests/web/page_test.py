#!/usr/bin/python3
"""The browser page in Debian's headless chromium, against the desktop's session.

Usage: page_test.py <build-web folder> <session_road program> <examples folder> <mtsim-lote program>
                    [unittest args]
"""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WEB_BUILD = Path(sys.argv[1]).resolve()
SESSION_ROAD = Path(sys.argv[2]).resolve()
EXAMPLES = Path(sys.argv[3]).resolve()
LOTE = Path(sys.argv[4]).resolve()
del sys.argv[1:5]
HERE = Path(__file__).resolve().parent
SINGLE = WEB_BUILD / "mtsim.html"
FOLDER = WEB_BUILD / "pagina"

# Chromium's sandbox does not run as root.
AS_ROOT = hasattr(os, "geteuid") and os.geteuid() == 0
CHROMIUM_FLAGS = ["--headless", *(["--no-sandbox"] if AS_ROOT else []), "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--window-size=1400,800"]

# Waits for the command under way, answering every box it shows with `answer` ('ok' or 'no'),
# and gives back the boxes' texts.
SETTLE = """
window.mtsimSettle = async (answer = 'ok') => {
  const texts = [];
  const win = window.mtsimPage.win;
  for (let rounds = 0; rounds < 4000; rounds++) {
    const box = document.querySelector('.veil');
    if (box) {
      texts.push(box.querySelector('.dialog-text').textContent);
      const button = box.querySelector(`button[data-answer="${answer}"]`) || box.querySelector('button');
      button.click();
    }
    const pending = win.pending;
    const done = await Promise.race([pending.then(() => true), new Promise((r) => setTimeout(() => r(false), 5))]);
    if (done && !document.querySelector('.veil') && pending === win.pending) return texts;
  }
  throw new Error('the command did not end');
};
window.mtsimPress = async (name, answer) => {
  document.getElementById(name).click();
  return window.mtsimSettle(answer);
};
window.mtsimScreen = () => {
  const text = (name) => document.getElementById(name).textContent;
  return {
    tape: window.mtsimPage.win.tapeCells.map((cell) => cell.value),
    head: Number(text('Label11')),
    currentState: text('Label3'), previousState: text('Label9'), stepCount: text('Label4'),
    lastMove: text('Label10'), condition: text('Label50'),
    lines: window.mtsimPage.win.allListLines(),
  };
};
"""


def new_browser(user_data: str, log_network: bool = False):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS + [f"--user-data-dir={user_data}"]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(120)
    return driver


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.roads = json.loads(subprocess.run([str(SESSION_ROAD), str(EXAMPLES)], check=True,
                                              capture_output=True, text=True).stdout)
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=str(FOLDER))
        handler.log_message = lambda *args: None
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.hosted = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix="mtsim-chromium-")
        self.driver = new_browser(self.profile)

    def tearDown(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, address, before_load=None):
        if before_load:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
        self.driver.get(address)
        for _ in range(300):
            state = self.driver.execute_script("return document.body && document.body.dataset.ready")
            if state:
                break
            time.sleep(0.05)
        self.assertEqual(state, "true", self.driver.execute_script("return document.getElementById('cerrado').textContent"))
        self.driver.execute_script(SETTLE)

    def run_js(self, script, *args):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            f"(async () => {{ {script} }})().then(done, (e) => done({{failed: String(e)}}));", *args)

    def press(self, name, answer="ok"):
        texts = self.run_js("return await window.mtsimPress(arguments[0], arguments[1]);", name, answer)
        self.assertNotIsInstance(texts, dict, texts)
        return texts

    def load_machine(self, machine):
        self.press("Button14")
        self.press("Button5")
        self.run_js("const win = window.mtsimPage.win; win.selectCatalogueLine(arguments[0]);"
                    "win.guard(() => win.ListBox2Click()); return await window.mtsimSettle();", self.line_of(machine))

    def line_of(self, machine):
        """The page's catalogue line of a machine (the browser's folder lists in its own order)."""
        lines = self.driver.execute_script("return window.mtsimPage.session.view().catalogue")
        matches = [i for i, line in enumerate(lines) if line.endswith(f" VedOD-{machine}")]
        self.assertEqual(len(matches), 1, lines)
        return matches[0]

    def folder_file(self, name):
        data = self.driver.execute_script(
            "const b = window.mtsimPage.storage.read(arguments[0]); let s = '';"
            "for (const x of b) s += String.fromCharCode(x); return btoa(s);", name)
        return base64.b64decode(data)

    # ------------------------------------------------------------------ the roads
    def test_every_example_walks_the_desktop_road_step_by_step(self):
        self.assertGreater(len(self.roads), 0)
        for road in self.roads:
            with self.subTest(machine=road["machine"]):
                # Each road from a fresh start, as the desktop's.
                self.open(SINGLE.as_uri())
                self.press("Button14")
                self.press("Button5")
                self.run_js("const win = window.mtsimPage.win; win.selectCatalogueLine(arguments[0]);"
                            "win.guard(() => win.ListBox2Click()); return await window.mtsimSettle();",
                            self.line_of(road["machine"]))
                self.press("Button21")
                self.assertEqual(self.driver.execute_script("return document.getElementById('Edit29').value"), road["input"])
                self.press("Button23")
                self.press("Button4")
                screens = [self.driver.execute_script("return window.mtsimScreen()")]
                boxes = []
                for _ in range(len(road["screens"]) - 1):
                    boxes += self.press("Button1")
                    screens.append(self.driver.execute_script("return window.mtsimScreen()"))
                for i, (page, desktop) in enumerate(zip(screens, road["screens"])):
                    desktop = dict(desktop, head=desktop["head"])
                    self.assertEqual(page, desktop, f"{road['machine']}: screen {i}")
                if "report" in road:
                    shown = {key: self.driver.execute_script(f"return document.getElementById('{label}').textContent")
                             for key, label in [("finalState", "Label37"), ("head", "Label38"), ("traversal", "Label39"),
                                                ("temporal", "Label40"), ("spatial", "Label41"), ("structural", "Label42")]}
                    self.assertEqual(shown, road["report"], road["machine"])
                    self.assertFalse(self.driver.execute_script("return document.getElementById('GroupBox7').hidden"))
                    self.press("Button13")
                if road.get("aborted"):
                    self.assertEqual(len(boxes), 1, road["machine"])
                self.press("Button30")
                self.assertEqual(self.driver.execute_script("return window.mtsimPage.session.view().machine.loaded"), False)

    # ------------------------------------------------------------------ files
    def test_a_machine_stored_in_the_page_has_the_desktops_bytes(self):
        self.open(SINGLE.as_uri())
        name = self.roads[0]["machine"]
        self.load_machine(name)
        desktop = (EXAMPLES / f"VedOD-{name}.trn").read_bytes()
        # Stored again under a new name ("Edita", "Define transiciones", "Confirma"): the record is
        # the one the desktop wrote for the same machine.
        self.press("Button32")
        self.driver.execute_script("document.getElementById('Edit32').value = arguments[0];", "Copia_web")
        self.press("Button25")
        boxes = self.press("Button29")
        self.assertEqual(boxes, ["Máquina resguardada OK"])
        stored = self.folder_file("VedOD-Copia_web.trn")
        self.assertEqual(len(stored), len(desktop))
        # The desktop session stores the same machine under the same name byte for byte.
        expected = subprocess.run([str(SESSION_ROAD), "--store", str(EXAMPLES), "Copia_web"], check=True,
                                  capture_output=True).stdout
        self.assertEqual(stored, expected)

    def test_a_new_machine_is_defined_checked_cell_by_cell_and_stored(self):
        self.open(SINGLE.as_uri())
        self.press("Button14")
        self.press("Button20")
        self.press("Button18")
        self.assertEqual(self.press("Button25"), [])
        self.assertEqual(self.driver.execute_script("return document.getElementById('Edit40').value"), "_, _, _")
        cells = {(1, 1): "q, 1, D", (1, 2): "p, 9, D", (2, 1): "u, 2, p", (3, 3): "r, 3, €"}
        set_cell = "window.mtsimPage.win.setGridCell(arguments[0], arguments[1], arguments[2]);"
        for (r, c), text in cells.items():
            self.driver.execute_script(set_cell, r, c, text)
        boxes = self.press("Button29")
        self.assertEqual(boxes, ["ERROR: Símbolo inválido", "ERROR: Movimiento inválido"])
        colour = lambda name: self.driver.execute_script(f"return document.getElementById('{name}').dataset.mark")
        self.assertEqual([colour("Edit40"), colour("Edit41"), colour("Edit62")], ["plain", "faulty", "faulty"])
        # A lower-case movement letter is raised, as on the desktop.
        self.assertEqual(self.driver.execute_script("return document.getElementById('Edit50').value"), "u, 2, P")
        self.driver.execute_script(set_cell, 1, 2, "p, 1, D")
        self.driver.execute_script(set_cell, 3, 3, "r, 3, N")
        self.assertEqual(self.press("Button29"), ["Máquina resguardada OK"])
        self.assertTrue(self.driver.execute_script("return window.mtsimPage.storage.exists('/trabajo/VedOD-Ejemplo_007.trn')"))

    def test_a_file_opened_by_the_picker_joins_the_working_folder(self):
        self.open(SINGLE.as_uri())
        self.press("Button14")
        source = EXAMPLES / "VedOD-Palindromo.trn"
        chosen = Path(self.profile) / "Abierta.trn"
        shutil.copyfile(source, chosen)
        self.driver.find_element(By.ID, "selector-archivo").send_keys(str(chosen))
        texts = self.run_js("await new Promise((r) => setTimeout(r, 300)); return await window.mtsimSettle();")
        self.assertEqual(len(texts), 1, texts)
        self.assertIn("VedOD-Abierta.trn", texts[0])
        self.assertEqual(self.folder_file("VedOD-Abierta.trn"), source.read_bytes())
        self.press("Button5")
        lines = self.driver.execute_script("return window.mtsimPage.session.view().catalogue")
        self.assertTrue(any(line.endswith("VedOD-Abierta") for line in lines), lines)
        # What is no machine is refused with its reason, and nothing is stored.
        junk = Path(self.profile) / "Basura.trn"
        junk.write_bytes(b"no soy una maquina")
        self.driver.find_element(By.ID, "selector-archivo").send_keys(str(junk))
        texts = self.run_js("await new Promise((r) => setTimeout(r, 300)); return await window.mtsimSettle();")
        self.assertEqual(texts, ['El archivo "Basura.trn" no pudo abrirse: no es un archivo de máquina (.trn, .txt o .jff)'])
        self.assertFalse(self.driver.execute_script("return window.mtsimPage.storage.exists('/trabajo/VedOD-Basura.trn')"))

    # ------------------------------------------------------------------ JFLAP
    def open_bytes(self, name, data):
        """A file handed to the page as the picker and a drop hand it, and the boxes it shows."""
        return self.run_js("const p = window.mtsimPage; const file = new File([new Uint8Array(arguments[1])], arguments[0]);"
                           "p.win.guard(() => p.openFile(file)); return await window.mtsimSettle();", name, list(data))

    def convierte(self, jff):
        """mtsim-lote's import of the same file: its exit code, the machine it writes and what it tells."""
        target = jff.parent / f"VedOD-{jff.stem}.trn"
        target.unlink(missing_ok=True)
        ran = subprocess.run([str(LOTE), "convierte", str(jff), str(target)], capture_output=True, text=True)
        return ran.returncode, target.read_bytes() if target.exists() else None, ran.stderr

    def test_a_jff_opens_as_mtsim_lote_imports_it_and_says_what_changed(self):
        # JFLAP's layout: blocks with their tags; 'b' and '<' are mtsim's own characters, renamed.
        states = [(0, "q0", True, False), (1, "q1", False, False), (2, "fin", False, True)]
        moves = [(0, 0, "a", "a", "R"), (0, 0, "b", "b", "R"), (0, 1, "", "", "L"), (1, 1, "a", "a", "L"),
                 (1, 1, "b", "&lt;", "L"), (1, 2, "", "", "R")]
        xml = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?><!--Created with JFLAP 6.4.--><structure>\n'
               "<type>turing</type>\n<automaton>\n")
        for sid, name, initial, final in states:
            xml += (f'<block id="{sid}" name="{name}"><tag>Machine{sid}</tag><x>1.0</x><y>2.0</y>'
                    f'{"<initial/>" if initial else ""}{"<final/>" if final else ""}</block>&#13;\n')
        for src, dst, read, write, move in moves:
            read_xml = f"<read>{read}</read>" if read else "<read/>"
            write_xml = f"<write>{write}</write>" if write else "<write/>"
            xml += f"<transition><from>{src}</from><to>{dst}</to>{read_xml}{write_xml}<move>{move}</move></transition>\n"
        xml += "".join(f"<Machine{sid}/>" for sid, *_ in states) + "</automaton></structure>"
        jff = Path(self.profile) / "vuelta.jff"
        jff.write_text(xml, encoding="utf-8")
        code, desktop, told = self.convierte(jff)
        self.assertEqual(code, 0, told)
        self.open(SINGLE.as_uri())
        self.press("Button14")
        self.driver.find_element(By.ID, "selector-archivo").send_keys(str(jff))
        texts = self.run_js("await new Promise((r) => setTimeout(r, 300)); return await window.mtsimSettle();")
        self.assertEqual(len(texts), 1, texts)
        lines = texts[0].split("\n")
        self.assertEqual(lines[0], 'La máquina de JFLAP "vuelta.jff" quedó en la carpeta de trabajo como '
                                   '"VedOD-vuelta.trn". Así pasó al simulador:')
        # Each of mtsim-lote's notes, said as a sentence.
        notes = told.strip().split("\n")
        self.assertEqual(lines[1:], [f"• {note[0].upper()}{note[1:]}." for note in notes])
        for said in ["• El símbolo 'b' de JFLAP es 'B'.", "• El símbolo '<' de JFLAP es '['.",
                     "• El estado 'fin' de JFLAP es 'n' (el final)."]:
            self.assertIn(said, lines)
        # The machine the page stored is the one mtsim-lote writes, and it is in the window.
        self.assertEqual(self.folder_file("VedOD-vuelta.trn"), desktop)
        view = self.driver.execute_script("return window.mtsimPage.session.view().machine")
        self.assertEqual((view["loaded"], view["name"]), (True, "vuelta"))
        self.assertIn("vuelta", self.driver.execute_script("return document.querySelector('#GroupBox5 .caption').textContent"))
        # Dropped on the page: the same file asks before it replaces the machine stored; a file whose
        # name is no machine's is refused with the rule.
        drop = ("const files = new DataTransfer(); files.items.add(new File([new Uint8Array(arguments[1])], arguments[0]));"
                "document.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true}));"
                "await new Promise((r) => setTimeout(r, 50)); return await window.mtsimSettle(arguments[2]);")
        texts = self.run_js(drop, "vuelta.jff", list(jff.read_bytes()), "no")
        self.assertEqual(texts, ['Ya existe "VedOD-vuelta.trn" en la carpeta de trabajo. ¿Reemplazarlo?'])
        texts = self.run_js(drop, "ej1.jff", list(jff.read_bytes()), "ok")
        self.assertEqual(texts, ['El archivo "ej1.jff" no pudo abrirse: su nombre no sirve como nombre de una máquina '
                                 '(de 5 a 20 caracteres de Windows-1252, sin punto, barra ni barra invertida): '
                                 'cámbielo y ábralo de nuevo'])
        self.assertNotIn("VedOD-ej1.trn", self.driver.execute_script("return window.mtsimPage.storage.list()"))

    def test_hostile_and_broken_jff_files_are_refused_with_mtsim_lotes_reasons(self):
        body = ("<structure><type>turing</type><automaton><state id=\"0\" name=\"q0\"><initial/></state>"
                "<transition><from>0</from><to>0</to><read>{read}</read><write>x</write><move>R</move></transition>"
                "</automaton></structure>")
        laughs = '<?xml version="1.0"?><!DOCTYPE structure [<!ENTITY l0 "ha">'
        for k in range(1, 10):
            laughs += f'<!ENTITY l{k} "{("&l%d;" % (k - 1)) * 10}">'
        deep = "<structure><type>turing</type>" + "<a>" * 200 + "</a>" * 200 + "</structure>"
        rows = [
            ("entities that grow", laughs + "]>" + body.format(read="&l9;")),
            ("an external entity", '<?xml version="1.0"?><!DOCTYPE structure [<!ENTITY e SYSTEM "/etc/passwd">]>' +
             body.format(read="&e;")),
            ("an undefined entity", '<?xml version="1.0" standalone="no"?><!DOCTYPE structure SYSTEM "x.dtd">' +
             body.format(read="&nada;")),
            ("an undefined entity, no document type", body.format(read="&nada;")),
            ("an entity holding a line end", '<?xml version="1.0"?><!DOCTYPE structure [<!ENTITY n "&#10;ERROR: x">]>'
             "<structure><type>fa&n;</type></structure>"),
            ("not XML", "<structure><type>turing</type>"),
            ("nested past the bound", deep),
            ("a finite automaton", body.format(read="a").replace("turing", "fa")),
        ]
        rows = [(name, xml.encode()) for name, xml in rows]
        rows.append(("not UTF-8", body.format(read="a").encode().replace(b">a<", b">\xff<")))
        self.open(SINGLE.as_uri())
        self.press("Button14")
        for name, data in rows:
            with self.subTest(row=name):
                jff = Path(self.profile) / "m.jff"
                jff.write_bytes(data)
                code, written, told = self.convierte(jff)
                self.assertEqual((code, written), (2, None), told)
                prefix = f"ERROR: no se puede convertir '{jff}': "
                self.assertTrue(told.startswith(prefix), told)
                texts = self.open_bytes("m.jff", jff.read_bytes())
                self.assertEqual(texts, [f'El archivo "m.jff" no pudo abrirse: {told[len(prefix):].strip()}'])
        files = self.driver.execute_script("return window.mtsimPage.storage.list()")
        self.assertNotIn("VedOD-m.trn", files)
        self.assertFalse(self.driver.execute_script("return window.mtsimPage.session.view().machine.loaded"))

    # ------------------------------------------------------------------ links
    def test_a_shared_link_carries_the_machine_there_and_back(self):
        self.open(SINGLE.as_uri())
        self.load_machine(self.roads[1]["machine"])
        # A machine of this folder alone: stored again under a new name.
        name = "Compartida"
        self.press("Button32")
        self.driver.execute_script("document.getElementById('Edit32').value = arguments[0];", name)
        self.press("Button25")
        self.assertEqual(self.press("Button29"), ["Máquina resguardada OK"])
        texts = self.run_js("const p = window.mtsimPage; p.win.guard(() => p.shareLink(false));"
                            "return await window.mtsimSettle();")
        link = self.driver.execute_script("return window.mtsimPage.lastLink")
        self.assertIn(link, texts[0])
        record = self.driver.execute_script("return [...window.mtsimPage.session.machineRecord(false)]")
        # Another browser, another profile: the link stores the machine in its folder.
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        self.profile = tempfile.mkdtemp(prefix="mtsim-chromium-")
        self.driver = new_browser(self.profile)
        self.open(link)
        texts = self.run_js("await new Promise((r) => setTimeout(r, 300)); return await window.mtsimSettle();")
        self.assertEqual(texts, [f'Máquina "{name}" del enlace guardada en la carpeta de trabajo. Use "Lee Máquina" para cargarla.'])
        self.assertEqual(list(self.folder_file(f"VedOD-{name}.trn")), record)
        self.assertNotIn("#", self.driver.current_url)
        self.assertEqual(self.driver.execute_script("return window.mtsimPage.session.view().machine.name"), name)
        # Opened again, the link asks before it replaces the machine of the same name.
        self.driver.get(link)
        self.driver.execute_script(SETTLE)
        texts = self.run_js("await new Promise((r) => setTimeout(r, 500)); return await window.mtsimSettle('no');")
        self.assertEqual(texts, [f'Ya existe "VedOD-{name}.trn" en la carpeta de trabajo. ¿Reemplazarlo?'])

    def test_the_share_link_carries_the_input_only_when_asked(self):
        self.open(SINGLE.as_uri())
        self.load_machine("Palindromo")
        self.press("Button21")
        self.driver.execute_script("document.getElementById('Edit29').value = '<0110>';")
        self.press("Button23")
        box = self.driver.find_element(By.ID, "enlace-con-entrada")
        self.assertTrue(box.is_selected())
        records = {}
        for with_input in (True, False):
            if box.is_selected() != with_input:
                box.click()
            self.press("compartir-enlace")
            link = self.driver.execute_script("return window.mtsimPage.lastLink")
            packed = link.split("#m=", 1)[1]
            payload = zlib.decompress(base64.urlsafe_b64decode(packed + "=" * (-len(packed) % 4)), -15)
            self.assertEqual(payload[:2 + 10], bytes([1, 10]) + b"Palindromo")
            records[with_input] = list(payload[12:])
            expected = self.driver.execute_script("return [...window.mtsimPage.session.machineRecord(arguments[0])]",
                                                  with_input)
            self.assertEqual(records[with_input], expected)
        self.assertNotEqual(records[True], records[False])
        # Opened elsewhere, the machine comes with the input only from the link that carries it.
        for with_input, shown in ((True, "<0110>"), (False, "")):
            self.driver.quit()
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = tempfile.mkdtemp(prefix="mtsim-chromium-")
            self.driver = new_browser(self.profile)
            fragment = base64.urlsafe_b64encode(zlib.compress(bytes([1, 6]) + b"Enlace" + bytes(records[with_input]))[2:-4])
            self.open(SINGLE.as_uri() + "#m=" + fragment.decode().rstrip("="))
            self.run_js("await new Promise((r) => setTimeout(r, 300)); return await window.mtsimSettle();")
            self.assertEqual(self.driver.execute_script("return window.mtsimPage.session.view().machine.name"), "Enlace")
            self.press("Button14")
            self.press("Button21")
            self.assertEqual(self.driver.execute_script("return document.getElementById('Edit29').value").strip(), shown)

    def test_damaged_and_hostile_links_are_refused_with_their_reason(self):
        bomb = zlib.compressobj(9, zlib.DEFLATED, -15)
        payload = bomb.compress(bytes([1, 5]) + b"Bomba" + bytes(10_000_000)) + bomb.flush()
        bad_name = zlib.compressobj(9, zlib.DEFLATED, -15)
        bad_name_payload = bad_name.compress(bytes([1, 9]) + b"../../etc" + bytes(3401)) + bad_name.flush()
        short = zlib.compressobj(9, zlib.DEFLATED, -15)
        short_payload = short.compress(bytes([1, 5]) + b"Corta" + bytes(100)) + short.flush()
        encode = lambda data: base64.urlsafe_b64encode(data).decode().rstrip("=")
        cases = [
            ("m=!!!", "el enlace está dañado (no es un texto base64url válido)"),
            ("m=AAAA", "el enlace está dañado (no es un texto base64url válido)"),
            (f"m={encode(payload)}", "el enlace es demasiado largo"),
            (f"m={encode(bad_name_payload)}", "el nombre de la máquina del enlace no es válido"),
            (f"m={encode(short_payload)}", "el enlace no contiene una máquina válida"),
        ]
        self.open(SINGLE.as_uri())
        self.press("Button14")
        for fragment, reason in cases:
            with self.subTest(reason=reason, fragment=fragment[:20]):
                texts = self.run_js("const p = window.mtsimPage; p.win.guard(() => p.openLink(arguments[0]));"
                                    "return await window.mtsimSettle();", "#" + fragment)
                self.assertEqual(texts, [f"El enlace no pudo abrirse: {reason}"])
        files = self.driver.execute_script("return window.mtsimPage.storage.list()")
        self.assertFalse([f for f in files if "Bomba" in f or "Corta" in f or "etc" in f], files)

    # ------------------------------------------------------------------ deployments
    def test_the_hosted_folder_works_offline_after_its_first_load(self):
        self.open(self.hosted)
        for _ in range(100):
            if self.driver.execute_script("return !!navigator.serviceWorker.controller"):
                break
            self.driver.refresh()
            time.sleep(0.2)
        self.assertTrue(self.driver.execute_script("return !!navigator.serviceWorker.controller"))
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                                    {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.open(self.hosted)
        self.assertEqual(self.driver.execute_script("return document.getElementById('Label50').textContent"), "No cargada")
        manifest = self.driver.execute_script("return document.querySelector('link[rel=manifest]').href")
        self.assertTrue(manifest.endswith("manifest.webmanifest"))

    # ------------------------------------------------------------------ keyboard
    def test_the_keyboard_road_reaches_the_report(self):
        self.open(SINGLE.as_uri())
        keys = ActionChains(self.driver)
        settle = lambda: self.run_js("await new Promise((r) => setTimeout(r, 50)); return await window.mtsimSettle();")
        focused = lambda: self.driver.execute_script("return document.activeElement.id")
        self.assertEqual(focused(), "Button14")
        # Under the notice only "Cierra simulador" of the command column can be reached.
        inert = lambda name: self.driver.execute_script(f"return document.getElementById('{name}').inert")
        self.assertEqual([inert(name) for name in ["Button5", "Button12", "Button7"]], [True, True, False])
        keys.send_keys(Keys.ENTER).perform(); settle()
        self.assertEqual([inert(name) for name in ["Button5", "Button12", "Button7"]], [False, False, False])
        self.assertEqual(focused(), "Button12")
        keys.send_keys(Keys.F2).perform(); settle()
        self.assertFalse(self.driver.execute_script("return document.getElementById('GroupBox3').hidden"))
        palindrome = next(road for road in self.roads if road["machine"] == "Palindromo")
        for _ in range(self.line_of("Palindromo") + 1):
            keys.send_keys(Keys.ARROW_DOWN).perform()
        keys.send_keys(Keys.ENTER).perform(); settle()
        self.assertTrue(self.driver.execute_script("return window.mtsimPage.session.view().machine.loaded"))
        keys.send_keys(Keys.F4).perform(); settle()
        keys.send_keys(Keys.ENTER).perform(); settle()
        keys.send_keys(Keys.F5).perform(); settle()
        keys.send_keys(Keys.F6).perform(); settle()
        self.assertEqual(self.driver.execute_script("return document.getElementById('Label4').textContent"), "1")
        keys.key_down(Keys.SHIFT).send_keys(Keys.F6).key_up(Keys.SHIFT).perform(); settle()
        self.assertEqual(self.driver.execute_script("return document.getElementById('Label4').textContent"), "0")
        keys.key_down(Keys.SHIFT).send_keys(Keys.F7).key_up(Keys.SHIFT).perform(); settle()
        self.assertFalse(self.driver.execute_script("return document.getElementById('GroupBox7').hidden"))
        self.assertEqual(self.driver.execute_script("return document.getElementById('Label37').textContent"),
                         palindrome["report"]["finalState"])
        self.assertEqual(self.driver.execute_script("return window.mtsimPage.win.allListLines()"),
                         palindrome["screens"][-1]["lines"])
        keys.send_keys(Keys.ESCAPE).perform(); settle()
        self.assertTrue(self.driver.execute_script("return document.getElementById('GroupBox7').hidden"))

    def test_the_menus_step_back_mark_a_breakpoint_and_run_to_the_end(self):
        self.open(SINGLE.as_uri())
        self.load_machine("Palindromo")
        self.press("Button21")
        self.press("Button23")
        self.press("Button4")
        self.press("Button1")
        self.press("Button1")
        step_count = lambda: self.driver.execute_script("return document.getElementById('Label4').textContent")
        settle = lambda: self.run_js("await new Promise((r) => setTimeout(r, 50)); return await window.mtsimSettle();")
        menu = lambda over, entry: (ActionChains(self.driver).context_click(self.driver.find_element(By.ID, over)).perform(),
                                    self.driver.find_element(By.ID, entry).click(), settle())
        self.assertEqual(step_count(), "2")
        menu("Edit5", "menu-atras")
        self.assertEqual(step_count(), "1")
        marked = lambda: self.driver.execute_script("return window.mtsimPage.session.view().breakpoints[0][1]")
        self.assertFalse(marked())
        menu("Edit41", "menu-punto")
        self.assertTrue(marked())
        self.assertIn("breakpoint", self.driver.find_element(By.ID, "Edit41").get_attribute("class"))
        self.assertTrue(self.driver.find_element(By.ID, "Edit41").get_attribute("aria-label").endswith(", punto de parada"))
        menu("Edit41", "menu-punto")
        self.assertFalse(marked())
        menu("ListBox1", "menu-final")
        self.assertFalse(self.driver.execute_script("return document.getElementById('GroupBox7').hidden"))
        palindrome = next(road for road in self.roads if road["machine"] == "Palindromo")
        self.assertEqual(self.driver.execute_script("return window.mtsimPage.win.allListLines()"),
                         palindrome["screens"][-1]["lines"])
        # Once the run has ended there is nothing left to run to.
        ActionChains(self.driver).context_click(self.driver.find_element(By.ID, "Edit5")).perform()
        self.assertFalse(self.driver.find_element(By.ID, "menu-final").is_enabled())

    def test_automatic_mode_steps_on_the_timer_to_the_desktops_end(self):
        self.open(SINGLE.as_uri())
        name = "Copia_unaria"
        road = next(road for road in self.roads if road["machine"] == name)
        self.load_machine(name)
        # The fastest interval: the 100 ms timer steps on each tick.
        self.press("Button8")
        self.driver.execute_script("document.getElementById('Edit22').value = '0';")
        self.press("Button10")
        self.press("Button21")
        self.press("Button23")
        self.press("Button4")
        # As on the desktop, automatic mode is there from the first step on.
        self.assertTrue(self.driver.execute_script("return document.getElementById('Button2').disabled"))
        self.press("Button1")
        self.press("Button2")
        self.assertEqual(self.driver.execute_script("return document.getElementById('Button2').textContent"), "Manual")
        self.assertEqual(self.driver.execute_script("return document.getElementById('Label50').textContent"), "Automático")
        for _ in range(200):
            if not self.driver.execute_script("return document.getElementById('GroupBox7').hidden"):
                break
            time.sleep(0.1)
        self.assertFalse(self.driver.execute_script("return document.getElementById('GroupBox7').hidden"))
        self.assertEqual(self.driver.execute_script("return window.mtsimScreen()"), road["screens"][-1])
        self.assertEqual(self.driver.execute_script("return document.getElementById('Label37').textContent"),
                         road["report"]["finalState"])

    def test_the_help_text_takes_the_list_and_gives_it_back_empty(self):
        self.open(SINGLE.as_uri())
        self.press("Button14")
        self.press("Button12")
        help_lines = (EXAMPLES / "RE_Duvodizid_Ayuda.txt").read_bytes().decode("cp1252").splitlines()
        self.assertEqual(self.driver.execute_script("return window.mtsimPage.win.allListLines()"), help_lines)
        self.assertEqual(self.driver.execute_script("return document.getElementById('Button12').textContent"), "Cierra ayuda")
        self.assertEqual(self.driver.execute_script("return document.querySelector('#GroupBox4 .caption').textContent"),
                         " Instrucciones de operación ")
        self.press("Button12")
        self.assertEqual(self.driver.execute_script("return window.mtsimPage.win.allListLines()"), [])
        self.assertEqual(self.driver.execute_script("return document.querySelector('#GroupBox4 .caption').textContent"),
                         " Arbol de Descripciones Inst. ")

    def test_the_diagram_follows_the_run_and_exports_svg_and_png(self):
        downloads = Path(self.profile) / "descargas"
        downloads.mkdir()
        self.open(SINGLE.as_uri())
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
        self.load_machine("Palindromo")
        self.driver.find_element(By.ID, "diagrama-boton").click()
        states = lambda: self.driver.execute_script(
            "return [...document.querySelectorAll('#diagrama g.state')].map((g) => [g.getAttribute('aria-label'),"
            " g.querySelector('circle').getAttribute('fill')])")
        shown = states()
        self.assertIn(["Estado p, inicial", "#ffffff"], shown)
        self.assertIn(["Estado f, final", "#ffffff"], shown)
        self.press("Button21")
        self.press("Button23")
        self.press("Button4")
        self.assertIn(["Estado p, inicial, actual", "#ffff00"], states())
        self.press("Button1")
        red = self.driver.execute_script(
            "return [...document.querySelectorAll('#diagrama g.edge text')].filter((t) => t.getAttribute('fill') === '#ff0000')"
            ".map((t) => t.textContent)")
        # Red is the transition the grid marks yellow: its column's symbol, then what its cell writes
        # and how it moves.
        lit = self.driver.execute_script(
            "const v = window.mtsimPage.session.view(); const cell = v.machine.cells[v.highlight.row - 1][v.highlight.column - 1];"
            "return [v.machine.symbols[v.highlight.column - 1], cell[3], cell[6]];")
        self.assertEqual(red, [f"{lit[0]} \u2192 {lit[1]}, {lit[2]}"])
        svg_text = self.driver.execute_script("return window.mtsimPage.diagram.svgText()")
        self.assertTrue(svg_text.startswith("<svg"), svg_text[:40])
        current = self.driver.execute_script("return window.mtsimPage.session.view().currentState")
        self.assertIn(f'aria-label="Estado {current}, actual"', svg_text)
        # Everything drawn lies inside the picture, the labels of loops included.
        inside = self.driver.execute_script(
            "const svg = document.querySelector('#diagrama .diagram-picture svg'); const box = svg.viewBox.baseVal;"
            "return [...svg.querySelectorAll('text, circle, path')].every((e) => { const b = e.getBBox();"
            " return b.x >= box.x - 1 && b.y >= box.y - 1 && b.x + b.width <= box.x + box.width + 1"
            " && b.y + b.height <= box.y + box.height + 1; });")
        self.assertTrue(inside)
        self.driver.find_element(By.ID, "exportar-svg").click()
        self.driver.find_element(By.ID, "exportar-png").click()
        for _ in range(100):
            done = sorted(p.name for p in downloads.iterdir() if not p.name.endswith(".crdownload"))
            if len(done) == 2:
                break
            time.sleep(0.1)
        self.assertEqual(done, ["Diagrama-Palindromo.png", "Diagrama-Palindromo.svg"])
        self.assertEqual((downloads / "Diagrama-Palindromo.png").read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual((downloads / "Diagrama-Palindromo.svg").read_text(encoding="utf-8"), svg_text)

    def test_closing_asks_and_only_ok_ends_the_simulator(self):
        self.open(SINGLE.as_uri())
        self.assertEqual(self.press("Button7", "no"), ["Cierra dorevadev od Arodiru de Zivodi?"])
        self.assertFalse(self.driver.execute_script("return document.getElementById('aplicacion').hidden"))
        self.assertEqual(self.press("Button7", "ok"), ["Cierra dorevadev od Arodiru de Zivodi?"])
        self.assertTrue(self.driver.execute_script("return document.getElementById('aplicacion').hidden"))
        self.assertFalse(self.driver.execute_script("return document.getElementById('cerrado').hidden"))

    def test_readers_names_and_announcements(self):
        self.open(SINGLE.as_uri())
        self.load_machine(self.roads[0]["machine"])
        self.press("Button21")
        self.press("Button23")
        self.press("Button4")
        label = lambda element: self.driver.execute_script(f"return document.getElementById('{element}').getAttribute('aria-label')")
        self.assertEqual(label("Edit2"), f"Celda 1: {self.roads[0]['screens'][0]['tape'][1]}, cabezal")
        self.assertEqual(label("Edit1"), "Celda 0: <")
        self.assertEqual(label("Edit140"), "Fila 11, columna 1:")
        self.assertEqual(label("Label50"), "Condición: Inicia")
        self.assertEqual(label("Label3"), f"Estado actual: {self.roads[0]['screens'][0]['currentState']}")
        self.assertTrue(label("Edit40").endswith(", transición actual"), label("Edit40"))
        self.assertEqual(self.driver.execute_script("return document.getElementById('anuncios').textContent"),
                         self.roads[0]["screens"][0]["lines"][0])

    def start_palindrome(self):
        """A fresh page with the palindrome machine started on its stored input; the desktop's road."""
        self.open(SINGLE.as_uri())
        self.load_machine("Palindromo")
        self.press("Button21")
        self.press("Button23")
        self.press("Button4")
        return next(road for road in self.roads if road["machine"] == "Palindromo")

    def test_fields_and_values_are_named_by_the_titles_the_design_gives_them(self):
        # As the desktop names them: a field by its title alone, a value with the value it shows.
        road = self.start_palindrome()
        self.run_js("const win = window.mtsimPage.win; win.guard(() => win.runToEnd()); return await window.mtsimSettle();")
        report = road["report"]
        rows = [
            ("Edit29", "Cadena de Entrada"), ("Edit30", "Alfabeto Estados"), ("Edit31", "Alfabeto de Cinta"),
            ("Edit33", "Estado inicial"), ("Edit34", "Estado final"), ("Edit32", "Nombre"), ("Edit38", "Objetivo"),
            ("Edit22", 'Intervalo tiempo modo "auto"'), ("Edit23", "Cantidad máxima intervalos"), ("Edit36", "n"),
            ("ListBox2", "Selección de Máquinas"),
            ("Label37", f"Estado final: {report['finalState']}"), ("Label38", f"Posición de cabezal: {report['head']}"),
            ("Label39", f"Cadena de entrada: {report['traversal']}"),
            ("Label42", f"Complejidad Estructural: {report['structural']}"),
            ("Label41", f"Complejidad Espacial: {report['spatial']}"),
            ("Label40", f"Complejidad Temporal: {report['temporal']}"),
            ("Label46", "Cantidad de casos: 1"), ("Label70", "T(n): 0000"), ("Label50", "Condición: Disponible"),
        ]
        for control, name in rows:
            with self.subTest(control=control):
                self.assertEqual(self.driver.execute_script(
                    "return document.getElementById(arguments[0]).getAttribute('aria-label')", control), name)

    def define_machine(self, cells, description=None):
        """A new machine from "Completa de ejemplo" (states pqrstu, symbols 1234><), with another
        description when given and these cells, then "Confirma": the boxes it shows."""
        self.press("Button20")
        self.press("Button18")
        if description is not None:
            self.driver.execute_script("document.getElementById('Edit38').value = arguments[0];", description)
        self.assertEqual(self.press("Button25"), [])
        for (r, c), text in cells.items():
            self.driver.execute_script("window.mtsimPage.win.setGridCell(arguments[0], arguments[1], arguments[2]);",
                                       r, c, text)
        return self.press("Button29")

    def run_commands(self):
        """The run commands as the page shows them, checked against the session's: enabled
        "Inicia", "Próximo", the third and "Aborta", the third's caption, the cover."""
        shown = self.driver.execute_script(
            "const e = (id) => document.getElementById(id);"
            "return [!e('Button4').disabled, !e('Button1').disabled, !e('Button2').disabled, !e('Button3').disabled,"
            " e('Button2').textContent, !e('Panel1').hidden];")
        told = self.driver.execute_script(
            "const c = window.mtsimPage.session.runCommands();"
            "return [c.start, c.next, c.automatic, c.abort, c.automaticCaption, c.covered];")
        self.assertEqual(shown, told)
        return tuple(shown)

    def test_the_run_commands_follow_the_sessions_phase_to_a_cycle_in_automatic_mode(self):
        self.open(SINGLE.as_uri())
        self.press("Button14")
        # p reads 1 and moves right, q reads > and moves back: the run goes round for ever.
        self.assertEqual(self.define_machine({(1, 1): "q, 1, D", (2, 5): "p, >, I"}), ["Máquina resguardada OK"])
        self.press("Button8")
        self.driver.execute_script("document.getElementById('Edit22').value = '0';")
        self.press("Button10")
        win = "const win = window.mtsimPage.win;"
        # The test ticks the timer itself, so that no tick comes between a command and the look at
        # what it left, however slow the machine.
        self.run_js(win + "clearInterval(win.timer); return null;")
        until_a_box = (win + "for (let k = 0; k < 250 && !document.querySelector('.veil'); k++) {"
                       " win.tick(); await new Promise((r) => setTimeout(r, 5)); } return await window.mtsimSettle();")
        cycle = r"CUIDADO: La máquina repite en el paso (\d+) la configuración del paso \d+ y no se detendrá"

        def load_input():
            self.press("Button21")
            self.driver.execute_script("document.getElementById('Edit29').value = '<1>';")
            return self.press("Button23")

        # What is done, what it tells, and then Inicia, Próximo, the third, Aborta, its caption, the cover.
        on_by_hand = (False, True, True, True, "Automático", False)
        rows = [
            ("defined", lambda: [], None, (True, True, True, True, "Automático", True)),
            ("input loaded", load_input, None, (True, False, False, False, "Automático", False)),
            ("started", lambda: self.press("Button4"), None, (False, True, False, True, "Automático", False)),
            ("a step by hand", lambda: self.press("Button1"), None, on_by_hand),
            ("automatic", lambda: self.press("Button2"), None, (False, False, True, True, "Manual", False)),
            ("the timer finds the cycle", lambda: self.run_js(until_a_box), cycle, on_by_hand),
            ("a step back", lambda: self.run_js(win + "win.guard(() => win.stepBack()); return await window.mtsimSettle();"),
             None, on_by_hand),
            ("the run to the end finds it too",
             lambda: self.run_js(win + "win.guard(() => win.runToEnd()); return await window.mtsimSettle();"), cycle,
             on_by_hand),
        ]
        for road, command, told, expected in rows:
            with self.subTest(road=road):
                boxes = command()
                if told is None:
                    self.assertEqual(boxes, [])
                else:
                    self.assertEqual(len(boxes), 1, boxes)
                    self.assertRegex(boxes[0], told)
                    # The configuration of the step on show is the earlier one's.
                    self.assertEqual(re.match(told, boxes[0]).group(1), self.driver.execute_script(
                        "return document.getElementById('Label4').textContent"))
                    self.assertEqual(self.driver.execute_script("return document.getElementById('Label50').textContent"),
                                     "En ciclo")
                self.assertEqual(self.run_commands(), expected)

    def test_a_machine_the_output_kind_cannot_hold_is_not_stored_and_the_reason_is_told(self):
        self.open(SINGLE.as_uri())
        self.press("Button14")
        self.press("Button8")
        for _ in range(3):
            if self.driver.execute_script("return document.getElementById('Button17').textContent") == "T":
                break
            self.press("Button17")
        self.press("Button10")
        self.assertEqual(self.driver.execute_script("return window.mtsimPage.session.view().parameters.outputKind"), "T")
        self.assertEqual(self.define_machine({(1, 1): "q, 1, D"}, description="uno; dos"),
                         ["Máquina NO pudo ser resguardada: un archivo de texto no puede guardar ';' en el "
                          "comentario, que allí termina el comentario"])
        self.assertFalse(self.driver.execute_script("return window.mtsimPage.storage.exists('/trabajo/VedOD-Ejemplo_007.txt')"))

    def test_the_help_leaves_the_runs_lines_as_they_were(self):
        road = self.start_palindrome()
        self.press("Button1")
        self.press("Button1")
        lines = lambda: self.driver.execute_script("return window.mtsimPage.win.allListLines()")
        run = road["screens"][2]["lines"]
        self.assertEqual(lines(), run)
        help_lines = (EXAMPLES / "RE_Duvodizid_Ayuda.txt").read_bytes().decode("cp1252").splitlines()
        self.press("Button12")
        self.assertEqual(lines(), help_lines)
        # A step taken back under the help leaves the help whole; the steps after it follow it.
        self.run_js("const win = window.mtsimPage.win; win.guard(() => win.stepBack()); return await window.mtsimSettle();")
        self.assertEqual(lines(), help_lines)
        self.press("Button1")
        self.assertEqual(lines(), help_lines + run[-1:])
        self.press("Button12")
        self.assertEqual(lines(), run)

    def test_closing_the_machine_closes_its_report_and_another_machine_forgets_the_cases(self):
        self.start_palindrome()
        self.run_js("const win = window.mtsimPage.win; win.guard(() => win.runToEnd()); return await window.mtsimSettle();")
        text = lambda name: self.driver.execute_script(f"return document.getElementById('{name}').textContent")
        hidden = lambda name: self.driver.execute_script(f"return document.getElementById('{name}').hidden")
        self.assertFalse(hidden("GroupBox7"))
        self.assertEqual(text("Label46"), "1")
        self.press("Button30")
        self.assertTrue(hidden("GroupBox7"))
        self.assertTrue(hidden("GroupBox8"))
        self.press("Button5")
        self.run_js("const win = window.mtsimPage.win; win.selectCatalogueLine(arguments[0]);"
                    "win.guard(() => win.ListBox2Click()); return await window.mtsimSettle();", self.line_of("Copia_unaria"))
        self.assertEqual(text("Label46"), "X")

    # ------------------------------------------------------------------ the fit
    def test_calcula_reads_the_coefficients_with_the_decimal_symbol_and_the_browsers_separator(self):
        # As on the desktop against the system's separator: the browser's language stands for it.
        # Presses of "." / "," from the unset symbol (none, one: ',', two: '.'), and whether the
        # coefficients then read.
        rows = {"en-US": [(0, True), (1, False), (2, True)], "es-ES": [(0, False), (1, True)]}
        values = set()
        for locale, cases in rows.items():
            self.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {"locale": locale})
            self.open(SINGLE.as_uri())
            self.load_machine("Palindromo")
            for word in ["<00>", "<000>", "<0000>", "<00000>"]:
                self.press("Button21")
                self.driver.execute_script("document.getElementById('Edit29').value = arguments[0];", word)
                self.press("Button23")
                self.press("Button4")
                self.run_js("const win = window.mtsimPage.win; win.guard(() => win.runToEnd()); return await window.mtsimSettle();")
                self.press("Button13")
            self.press("Button27")
            self.assertFalse(self.driver.execute_script("return document.getElementById('GroupBox8').hidden"))
            pressed = 0
            for presses, reads in cases:
                with self.subTest(locale=locale, presses=presses):
                    self.press("Button8")
                    for _ in range(presses - pressed):
                        self.press("Button26")
                    pressed = presses
                    self.press("Button11")
                    self.driver.execute_script("document.getElementById('Edit36').value = '7';"
                                               "document.getElementById('Label70').textContent = '0000';")
                    boxes = self.press("Button15")
                    shown = self.driver.execute_script("return document.getElementById('Label70').textContent")
                    if reads:
                        self.assertEqual(boxes, [])
                        self.assertNotEqual(shown, "0000")
                        values.add(shown)
                    else:
                        self.assertEqual(len(boxes), 1, boxes)
                        self.assertTrue(boxes[0].endswith("is not a valid floating point value."), boxes)
                        self.assertEqual(shown, "0000")
        # Every row that reads gives the same value.
        self.assertEqual(len(values), 1, values)

    # ------------------------------------------------------------------ storage
    def test_a_storage_that_fails_is_told_and_the_session_goes_on(self):
        self.open(SINGLE.as_uri(), before_load="globalThis.mtsimStorageFailure = 'QuotaExceededError';")
        boxes = self.driver.execute_script("return window.mtsimBoxes.map((b) => b.text)")
        self.assertEqual(len(boxes), 1, boxes)
        self.assertIn("El almacenamiento del navegador está lleno", boxes[0])
        self.run_js("return await window.mtsimSettle();")
        self.load_machine(self.roads[0]["machine"])
        self.assertTrue(self.driver.execute_script("return window.mtsimPage.session.view().machine.loaded"))
        # A machine stored in the session is kept there though the browser refuses it.
        self.press("Button32")
        self.driver.execute_script("document.getElementById('Edit32').value = 'Sin_lugar';")
        self.press("Button25")
        self.assertEqual(self.press("Button29"), ["Máquina resguardada OK"])
        self.assertTrue(self.driver.execute_script("return window.mtsimPage.storage.exists('/trabajo/VedOD-Sin_lugar.trn')"))

    # ------------------------------------------------------------------ accessibility
    def test_axe_finds_no_serious_or_critical_violation(self):
        axe = (HERE / "node_modules" / "axe-core" / "axe.min.js").read_text(encoding="utf-8")
        self.open(SINGLE.as_uri())
        for step in ["notice", "catalogue", "machine", "run", "diagram"]:
            with self.subTest(step=step):
                if step == "catalogue":
                    self.press("Button14")
                    self.press("Button5")
                if step == "machine":
                    self.run_js("const win = window.mtsimPage.win; win.selectCatalogueLine(0);"
                                "win.guard(() => win.ListBox2Click()); return await window.mtsimSettle();")
                if step == "run":
                    self.press("Button21")
                    self.press("Button23")
                    self.press("Button4")
                    self.press("Button1")
                if step == "diagram":
                    self.driver.find_element(By.ID, "diagrama-boton").click()
                self.driver.execute_script(axe)
                result = self.run_js("return await axe.run(document);")
                serious = [(v["id"], v["impact"], [n["target"] for n in v["nodes"]][:3]) for v in result["violations"]
                           if v["impact"] in ("serious", "critical")]
                self.assertEqual(serious, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
