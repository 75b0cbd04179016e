// The page: the core in WebAssembly, the working folder in the browser, the designed window
// scaled to fit, the diagram beside it, the bar above it and the keys.
import { MainWindow } from './window.js';
import { DiagramView } from './diagram.js';
import { WorkingFolder, FOLDER, download } from './storage.js';
import { installKeys } from './keyboard.js';
import { makeFragment, readFragment } from './share.js';
import { windowTexts } from './texts.js';
import { pageTexts } from './page_texts.js';
import { dialogs, shownBoxes } from './dialogs.js';
import { importJflap } from './jflap.js';

// The diagram beside the window takes at least this, or this share of the browser's width.
const DIAGRAM_WIDTH = 400;
const DIAGRAM_SHARE = 0.3;
const GAP = 8;

// The designed window scaled to fit; the diagram beside it while the window keeps half its designed
// size there, below it otherwise (a phone), the zone then scrolling.
function fitToBrowser(frame, design) {
  const bar = document.getElementById('barra');
  const zone = document.getElementById('zona');
  const diagram = document.getElementById('diagrama');
  const height = window.innerHeight - bar.offsetHeight - GAP;
  const fit = (width) => Math.max(0.3, Math.min(width / design.window.width, height / design.window.height));
  const diagramWidth = Math.max(DIAGRAM_WIDTH, Math.round(window.innerWidth * DIAGRAM_SHARE));
  const besideRoom = window.innerWidth - diagramWidth - 3 * GAP;
  const beside = !diagram.hidden && fit(besideRoom) >= 0.5;
  const stacked = !diagram.hidden && !beside;
  const scale = beside ? fit(besideRoom) : fit(window.innerWidth - 2 * GAP);
  zone.classList.toggle('apilada', stacked);
  zone.style.height = `${height}px`;
  diagram.style.width = beside ? `${window.innerWidth - design.window.width * scale - 3 * GAP}px` : '';
  diagram.style.maxHeight = beside ? `${height - GAP}px` : '';
  frame.style.transform = `scale(${scale})`;
  frame.parentElement.style.width = `${design.window.width * scale}px`;
  frame.parentElement.style.height = `${design.window.height * scale}px`;
}

function buildBar(page) {
  const bar = document.getElementById('barra');
  const add = (id, caption, handler) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    button.textContent = caption;
    button.addEventListener('click', () => page.win.guard(handler));
    bar.appendChild(button);
    return button;
  };
  add('abrir-archivo', pageTexts.openFile, () => page.pickFile());
  add('guardar-copia', pageTexts.saveCopy, () => page.saveCopy());
  add('compartir-enlace', pageTexts.shareLink, () => page.shareLink());
  // Whether the link carries the loaded input too.
  const withInput = document.createElement('label');
  withInput.className = 'opcion';
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = 'enlace-con-entrada';
  box.checked = true;
  withInput.append(box, pageTexts.linkWithInput);
  bar.appendChild(withInput);
  page.linkWithInput = box;
  add('diagrama-boton', pageTexts.diagram, () => { page.diagram.toggle(); page.refit(); });
  add('ayuda', pageTexts.help, () => page.showKeys());
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.id = 'selector-archivo';
  picker.accept = '.trn,.txt,.jff';
  picker.hidden = true;
  picker.addEventListener('change', () => page.win.guard(async () => {
    for (const file of picker.files) await page.openFile(file);
    picker.value = '';
  }));
  bar.appendChild(picker);
  page.picker = picker;
}

class Page {
  async start() {
    const core = await globalThis.MtsimCore();
    this.core = core;
    this.storage = new WorkingFolder(core);
    await this.storage.open();
    this.session = new core.Session(FOLDER);
    this.texts = windowTexts(core);
    const design = core.design();
    document.title = design.window.caption.trim();
    document.getElementById('titulo').textContent = design.window.caption;
    const form = document.getElementById('Form1');
    this.win = new MainWindow(form, core, design, this.session, this.texts, this.storage);
    this.diagram = new DiagramView(document.getElementById('diagrama'), this.session, this.texts);
    this.win.follow(this.diagram);
    // What the session stores in the folder is also offered as a download.
    this.win.onStored = () => this.saveCopy();
    this.win.onDiagram = () => { this.diagram.toggle(); this.refit(); };
    buildBar(this);
    installKeys(this.win, { toggle: () => { this.diagram.toggle(); this.refit(); } });
    this.frame = document.getElementById('marco');
    this.design = design;
    this.refit();
    window.addEventListener('resize', () => this.refit());
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      this.win.guard(async () => {
        for (const file of event.dataTransfer.files) await this.openFile(file);
      });
    });
    document.addEventListener('mtsim-closed', () => {
      document.getElementById('aplicacion').hidden = true;
      const closed = document.getElementById('cerrado');
      closed.textContent = pageTexts.closed;
      closed.hidden = false;
    });
    await this.win.startUp();
    // The first usable paint: the frame after start-up (the benchmarks read it).
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    document.body.dataset.readyAt = String(performance.now());
    document.body.dataset.ready = 'true';
    if (location.hash.length > 1) await this.win.guard(() => this.openLink(location.hash));
    window.addEventListener('hashchange', () => this.win.guard(() => this.openLink(location.hash)));
  }

  refit() { fitToBrowser(this.frame, this.design); }

  pickFile() { this.picker.click(); }

  // A machine file from the computer goes into the working folder, checked by the core first.
  async openFile(file) {
    const { kind, name } = this.core.Session.machineFileOf(file.name);
    if (!kind) return dialogs.message(pageTexts.fileNotOpened(file.name, pageTexts.notMachineFile));
    if (file.size > this.core.Session.openedFileLimit(kind)) {
      return dialogs.message(pageTexts.fileNotOpened(file.name, pageTexts.fileTooLarge));
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (kind === 'J') return this.openJflap(file.name, bytes);
    const checked = this.win.call('checkMachineFile', name, kind, bytes);
    if (checked.reason) {
      const reason = checked.reason === 'nombre' ? pageTexts.fileBadName(this.texts.messages.machineNameRule)
                                                 : pageTexts.notMachineFile;
      return dialogs.message(pageTexts.fileNotOpened(file.name, reason));
    }
    await this.store(checked.fileName, bytes, pageTexts.fileOpened(checked.fileName));
  }

  // A JFLAP machine is stored as the machine mtsim-lote's convierte makes of it, told what the
  // mapping changed, and loaded when the window has none.
  async openJflap(fileName, bytes) {
    const imported = importJflap(this.core, this.session, fileName, bytes);
    if (imported.refusal || imported.reason) {
      const reason = imported.refusal || pageTexts.fileBadName(this.texts.messages.machineNameRule);
      return dialogs.message(pageTexts.fileNotOpened(fileName, reason));
    }
    const told = pageTexts.jflapOpened(fileName, imported.fileName, imported.notes);
    if (await this.store(imported.fileName, imported.bytes, told)) await this.loadWhenFree(imported.fileName);
  }

  // With no machine in the window, a machine just stored in the folder is loaded at once.
  async loadWhenFree(fileName) {
    const line = this.session.catalogueLineOf(fileName);
    if (!this.session.view().machine.loaded && line >= 0) {
      this.win.selectCatalogueLine(line);
      await this.win.ListBox2Click();
    }
  }

  // Stores a file in the folder, asking before it replaces one of the same name.
  async store(fileName, bytes, told) {
    if (this.storage.exists(`${FOLDER}/${fileName}`) &&
        !(await dialogs.confirm(pageTexts.replaceQuestion(fileName)))) {
      return false;
    }
    await this.storage.write(fileName, bytes);
    this.win.call('scanCatalogue');
    await dialogs.message(told);
    return true;
  }

  // The loaded machine's file as stored in the folder, offered as a download.
  async saveCopy() {
    const view = this.session.view();
    if (!view.machine.loaded) return dialogs.message(pageTexts.nothingToSave);
    const kinds = [view.parameters.outputKind, view.parameters.inputKind, 'B', 'T'];
    for (const kind of kinds) {
      const fileName = this.session.machineFileName(kind);
      if (fileName && this.storage.exists(`${FOLDER}/${fileName}`)) {
        download(fileName, this.storage.read(fileName));
        return;
      }
    }
    return dialogs.message(pageTexts.nothingToSave);
  }

  async shareLink(withInput = this.linkWithInput.checked) {
    const view = this.session.view();
    if (!view.machine.loaded) return dialogs.message(pageTexts.noMachineToShare);
    const record = this.session.machineRecord(withInput && view.input.length > 1);
    const fragment = await makeFragment(view.machine.name, record);
    const link = `${location.href.split('#')[0]}#${fragment}`;
    this.lastLink = link;
    try {
      await navigator.clipboard.writeText(link);
    } catch {
      // The link is shown below in any case.
    }
    await dialogs.message(`${pageTexts.linkCopied}\n${link}`);
  }

  async openLink(hash) {
    const read = await readFragment(hash);
    if (!read) return;
    history.replaceState(null, '', location.href.split('#')[0]);
    if (read.refused) return dialogs.message(pageTexts.linkRefused(read.refused));
    const checked = this.win.call('checkMachineFile', read.name, 'B', read.record);
    if (checked.reason) {
      return dialogs.message(pageTexts.linkRefused(checked.reason === 'nombre' ? pageTexts.linkBadName : pageTexts.linkNotMachine));
    }
    if (await this.store(checked.fileName, read.record, pageTexts.linkLoaded(read.name))) {
      await this.loadWhenFree(checked.fileName);
    }
  }

  async showKeys() {
    const text = pageTexts.keys.map(([key, command]) => `${key}: ${command}`).join('\n');
    await dialogs.message(`${pageTexts.keysTitle}\n${text}`);
  }
}

const page = new Page();
globalThis.mtsimPage = page;
globalThis.mtsimBoxes = shownBoxes;
page.start().catch((failure) => {
  document.body.dataset.ready = 'failed';
  const closed = document.getElementById('cerrado');
  closed.textContent = String(failure && failure.message ? failure.message : failure);
  closed.hidden = false;
});

if ('serviceWorker' in navigator && location.protocol.startsWith('http') && !globalThis.mtsimNoWorker) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
