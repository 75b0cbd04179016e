// The main window in the page: a thin view of the core's session. Every command goes to the
// session; what it shows comes from the session's records, its events and the core's texts, and
// what a command's result says comes with the result.
import { buildWindow, cssColour } from './design_view.js';
import { dialogs } from './dialogs.js';
import { showMenu } from './menu.js';

const LINE_HEIGHT = 16;  // px, one line of the list

export class MainWindow {
  constructor(form, core, design, session, texts, storage) {
    this.core = core;
    this.session = session;
    this.T = texts;
    this.storage = storage;
    this.design = design;
    // What a reader names each designed value and field by.
    this.readerCaptions = Object.fromEntries(this.design.readerCaptions.map((reader) => [reader.control, reader]));
    const built = buildWindow(form, this.design);
    Object.assign(this, built);
    this.c = built.controls;
    this.form = form;
    this.helpShown = false;
    // The list shows the help text's lines when shown, then the session's lines of the run from
    // the run's line number firstRunLine on.
    this.helpLines = [];
    this.firstRunLine = 0;
    this.listeners = [];      // views that follow every change (the diagram)
    this.liveRegion = document.getElementById('anuncios');
    this.lastCondition = null;
    this.timer = null;
    this.busy = false;
    this.buildList();
    this.connect();
  }

  follow(listener) { this.listeners.push(listener); }

  // ------------------------------------------------------------------------ the one guard
  // Every command runs here: a failure that ends it is shown in the error box, and the window
  // then shows what the session holds.
  guard(command) {
    const done = (async () => {
      try {
        await command();
      } catch (failure) {
        await dialogs.error(String(failure && failure.message ? failure.message : failure));
      }
      this.render();
    })();
    // The command under way, for whoever waits for it (the tests).
    this.pending = done;
    return done;
  }

  call(name, ...args) {
    this.freshRunView = null;
    const result = this.session[name](...args);
    if (!result.ok) throw new Error(result.error);
    // The run's commands at once: the command may give one of them the focus next.
    this.showRunCommands();
    return result;
  }

  // ------------------------------------------------------------------------ list
  buildList() {
    const list = this.c.ListBox1;
    list.setAttribute('aria-label', this.T.captions.listCaption.trim());
    this.listSpacer = document.createElement('div');
    this.listSpacer.className = 'listspacer';
    this.listRows = document.createElement('div');
    this.listRows.className = 'listrows';
    list.append(this.listSpacer, this.listRows);
    list.addEventListener('scroll', () => this.renderListRows());
  }

  // The first run line the list shows: none the session dropped, and none past its newest, so
  // that a step taken back under the help leaves the help whole.
  runLinesShown() {
    const range = this.session.lineRange();
    this.firstRunLine = Math.min(Math.max(this.firstRunLine, range.first), range.end);
    return { first: this.firstRunLine, end: range.end };
  }

  lineCount() {
    const run = this.runLinesShown();
    return this.helpLines.length + run.end - run.first;
  }

  linesAt(from, count) {
    const help = this.helpLines.slice(from, from + count);
    const first = this.runLinesShown().first + Math.max(0, from - this.helpLines.length);
    return help.concat(this.session.lines(first, count - help.length));
  }

  // The help text in place of everything shown; the run's lines after it are those that come.
  showHelpLines(lines) {
    this.helpLines = lines;
    this.firstRunLine = this.session.lineRange().end;
  }

  // Every line the session keeps, without the help.
  showRunLines() {
    this.helpLines = [];
    this.firstRunLine = 0;
  }

  // The list's height inside its borders, which the design fixes: read once, as reading it asks
  // the browser for a layout.
  listClientHeight() {
    if (!this.listHeight) this.listHeight = this.c.ListBox1.clientHeight;
    return this.listHeight;
  }

  linesInSight() { return Math.ceil(this.listClientHeight() / LINE_HEIGHT) + 4; }

  // Only the lines in sight are made, and a row stays with its line while the line is in sight:
  // a list of 65,535 lines costs what a short one does, and a step changes a row or two.
  renderListRows(first = Math.max(0, Math.floor(this.c.ListBox1.scrollTop / LINE_HEIGHT) - 2),
    count = this.lineCount()) {
    const height = `${count * LINE_HEIGHT}px`;
    if (this.listSpacer.style.height !== height) this.listSpacer.style.height = height;
    const inSight = this.linesInSight();
    const lines = this.linesAt(first, inSight);
    const box = this.listRows;
    const shift = first - (this.rowsFirst ?? first);
    if (shift > 0 && shift < inSight) {
      for (let k = 0; k < shift && box.firstChild; k++) box.firstChild.remove();
    } else if (shift < 0 && -shift < inSight) {
      for (let k = 0; k < -shift; k++) box.prepend(this.newListRow());
    }
    this.rowsFirst = first;
    while (box.children.length > lines.length) box.lastChild.remove();
    while (box.children.length < lines.length) box.appendChild(this.newListRow());
    const top = `${first * LINE_HEIGHT}px`;
    if (box.style.top !== top) box.style.top = top;
    const rows = box.children;
    const size = String(count);
    lines.forEach((line, i) => {
      const row = rows[i];
      if (row.textContent !== line) row.textContent = line;
      const place = String(first + i + 1);
      if (row.ariaPosInSet !== place) row.ariaPosInSet = place;
      if (row.ariaSetSize !== size) row.ariaSetSize = size;
    });
  }

  newListRow() {
    const row = document.createElement('div');
    row.className = 'listline';
    row.setAttribute('role', 'option');
    return row;
  }

  // The last lines in sight. The scroll position is set last, after every other change of the
  // command: it is the one layout the browser must make before the frame.
  scrollListToEnd() {
    const count = this.lineCount();
    const top = Math.max(0, count * LINE_HEIGHT - this.listClientHeight());
    this.renderListRows(Math.max(0, Math.floor(top / LINE_HEIGHT) - 2), count);
    this.c.ListBox1.scrollTop = top;
  }

  // What the list shows now, all of it (for the tests and the readers).
  allListLines() { return this.linesAt(0, this.lineCount()); }

  // ------------------------------------------------------------------------ wiring
  connect() {
    const c = this.c;
    const on = (name, handler) => c[name].addEventListener('click', () => {
      if (c[name].disabled || this.isCovered(c[name])) return;
      this.pressed = c[name];
      this.guard(() => handler.call(this));
    });
    on('Button14', this.Button14Click); on('Button12', this.Button12Click);
    on('Button7', this.Button7Click); on('Button21', this.Button21Click);
    on('Button23', this.Button23Click); on('Button22', this.Button22Click);
    on('Button4', this.Button4Click); on('Button1', this.Button1Click);
    on('Button2', this.Button2Click); on('Button3', this.Button3Click);
    on('Button5', this.Button5Click); on('Button31', this.Button31Click);
    on('Button20', this.Button20Click); on('Button25', this.Button25Click);
    on('Button24', this.Button24Click); on('Button18', this.Button18Click);
    on('Button29', this.Button29Click); on('Button30', this.Button30Click);
    on('Button32', this.Button32Click); on('Button16', this.Button16Click);
    on('Button13', this.Button13Click); on('Button27', this.Button27Click);
    on('Button15', this.Button15Click); on('Button6', this.Button6Click);
    on('Button8', this.Button8Click); on('Button9', this.Button9Click);
    on('Button17', this.Button17Click); on('Button26', this.Button26Click);
    on('Button10', this.Button10Click); on('Button11', this.Button11Click);
    c.ListBox2.addEventListener('click', (event) => {
      const line = event.target.closest('.listline');
      if (!line) return;
      this.selectCatalogueLine(Number(line.dataset.index));
      this.guard(() => this.ListBox2Click());
    });
    c.ListBox2.addEventListener('keydown', (event) => this.catalogueKey(event));
    // The grid's menu: the breakpoint of the cell and the diagram; the tape's and the list's: the
    // run commands that have no button.
    for (let r = 1; r <= this.design.grid.rows; r++) {
      for (let col = 1; col <= this.design.grid.columns; col++) {
        this.cells[r][col].addEventListener('contextmenu', (event) => {
          event.preventDefault();
          const view = this.session.view();
          const inMachine = view.machine.loaded && r <= view.machine.stateCount && col <= view.machine.symbolCount;
          showMenu(event.clientX, event.clientY, [
            { id: 'menu-punto', caption: this.T.captions.breakpoint, enabled: inMachine,
              action: () => this.guard(() => this.toggleBreakpointAt(r, col)) },
            { id: 'menu-diagrama', caption: this.T.captions.diagram, enabled: true,
              action: () => this.onDiagram && this.onDiagram() },
          ]);
        });
      }
    }
    for (const area of [c.GroupBox1, c.ListBox1]) {
      area.addEventListener('contextmenu', (event) => {
        event.preventDefault();
        const commands = this.session.runCommands();
        showMenu(event.clientX, event.clientY, [
          { id: 'menu-atras', caption: this.T.captions.stepBack, enabled: commands.stepBack,
            action: () => this.guard(() => this.stepBack()) },
          { id: 'menu-final', caption: this.T.captions.runToEnd, enabled: commands.runToEnd,
            action: () => this.guard(() => this.runToEnd()) },
        ]);
      });
    }
  }

  // ------------------------------------------------------------------------ start-up
  async startUp() {
    const c = this.c;
    for (const name of ['GroupBox6', 'GroupBox7', 'GroupBox8', 'GroupBox10', 'GroupBox11', 'Button29',
                        'Button30', 'Button32', 'GroupBox3', 'Label74', 'Label75']) {
      this.hide(c[name]);
    }
    this.blankGrid();
    this.resetHeaders();
    this.nameFields();
    const result = this.call('startUp');
    if (result.settingsProblem) await dialogs.error(result.settingsProblem);
    this.timer = setInterval(() => this.tick(), this.core.tickMilliseconds);
    this.render();
    c.Button14.focus();
  }

  // ------------------------------------------------------------------------ view helpers
  // Showing or hiding a panel changes what can be reached at once, before the focus moves.
  show(element) { element.hidden = false; this.updateCoverage(); }
  hide(element) { element.hidden = true; this.updateCoverage(); }
  // A panel opens where the design puts it, unless told otherwise.
  showPanel(panel, left = this.designOf(panel.id).left, top = this.designOf(panel.id).top) {
    panel.style.left = `${left}px`;
    panel.style.top = `${top}px`;
    panel.hidden = false;
    this.updateCoverage();
    panel.openedBy = this.pressed || document.activeElement;
    this.panelToFocus = panel;
  }
  closePanel(panel) {
    panel.hidden = true;
    this.updateCoverage();
    const back = panel.openedBy;
    panel.openedBy = null;
    if (back && !back.disabled && !this.isCovered(back)) back.focus();
  }

  // A control under an open panel, the notice or the cover picture cannot be used.
  isCovered(element) {
    const rect = this.clientRect(element);
    if (!rect) return false;
    const coverNames = ['GroupBox10', 'GroupBox3', 'GroupBox7', 'GroupBox8', 'GroupBox9', 'GroupBox11', 'GroupBox6'];
    const own = element.closest('.groupbox');
    const ownLayer = own ? Number(own.style.zIndex || 0) : Number(element.style.zIndex || 0);
    for (const name of coverNames) {
      const cover = this.c[name];
      if (cover.hidden || cover === own || cover.contains(element)) continue;
      if (Number(cover.style.zIndex) <= ownLayer) continue;
      const r = this.clientRect(cover);
      if (rect.left < r.right && rect.right > r.left && rect.top < r.bottom && rect.bottom > r.top) return true;
    }
    const picture = this.c.Panel1;
    if (!picture.hidden && picture.parentElement === element.parentElement && element !== picture) {
      const r = this.clientRect(picture);
      if (rect.left < r.right && rect.right > r.left && rect.top < r.bottom && rect.bottom > r.top) return true;
    }
    return false;
  }

  // The place of an element in the window's client coordinates, from the design (not from the
  // browser's layout, which a scaled page changes).
  clientRect(element) {
    let left = 0;
    let top = 0;
    for (let e = element; e && e !== this.form; e = e.parentElement) {
      left += parseFloat(e.style.left || 0);
      top += parseFloat(e.style.top || 0);
    }
    const width = parseFloat(element.style.width || element.offsetWidth || 0);
    const height = parseFloat(element.style.height || element.offsetHeight || 0);
    return { left, top, right: left + width, bottom: top + height };
  }

  setText(element, text) { if (element.textContent !== text) element.textContent = text; }

  // The run's commands as the session's run phase leaves them.
  showRunCommands() {
    const commands = this.session.runCommands();
    const c = this.c;
    c.Button4.disabled = !commands.start;
    c.Button1.disabled = !commands.next;
    c.Button2.disabled = !commands.automatic;
    c.Button3.disabled = !commands.abort;
    this.setText(c.Button2, commands.automaticCaption);
    if (c.Panel1.hidden === commands.covered) {
      c.Panel1.hidden = !commands.covered;
      this.updateCoverage();
    }
  }

  // ------------------------------------------------------------------------ rendering
  // After every command: the status, the yellow cell and the list follow the session's events.
  // A step costs a few cells: the machine's whole view is read again only when it changed.
  render() {
    const events = this.session.takeEvents();
    const whole = !this.wholeView || events.includes('machine') || events.includes('breakpoints');
    if (whole) this.wholeView = this.session.view();
    const runView = this.freshRunView || this.session.runView();
    this.freshRunView = null;
    const view = whole ? this.wholeView
                       : Object.assign(runView, { machine: this.wholeView.machine, breakpoints: this.wholeView.breakpoints });
    this.view = view;
    if (events.includes('runPhase')) this.showRunCommands();
    if (events.includes('cases') && view.cases.length === 0) {
      // Forgotten cases leave the count as before the first one.
      this.setText(this.c.Label46, this.designedText('Label46'));
    }
    this.renderCondition(view);
    this.renderGridMarks(view, whole);
    this.nameTapeCells(view);
    this.nameValues(view);
    this.updateCoverage();
    for (const listener of this.listeners) listener.update(view, events);
    if (events.includes('descriptionsCleared')) this.showRunLines();
    if (events.some((e) => ['runStarted', 'step', 'stepUndone', 'advanced'].includes(e))) {
      this.scrollListToEnd();
      this.announceLine();
    } else {
      this.renderListRows();
    }
  }

  // What a panel, the notice or the cover picture hides can be neither reached with Tab nor read:
  // worked out again only when what is shown changes.
  updateCoverage() {
    const covers = ['GroupBox10', 'GroupBox3', 'GroupBox7', 'GroupBox8', 'GroupBox9', 'GroupBox11', 'GroupBox6', 'Panel1']
      .map((name) => `${name}:${this.c[name].hidden ? 0 : `${this.c[name].style.left},${this.c[name].style.top}`}`).join(' ');
    if (covers === this.shownCovers) return;
    this.shownCovers = covers;
    for (const control of this.form.querySelectorAll('button, input:not(.tapecell), .listbox')) {
      const covered = this.isCovered(control);
      control.inert = covered;
    }
    const focused = document.activeElement;
    if (focused && focused.inert && this.panelToFocus && !this.panelToFocus.hidden) {
      this.panelToFocus.querySelector('button:not([disabled]), input')?.focus();
    }
  }

  renderCondition(view) {
    const text = view.condition;
    this.setText(this.c.Label50, text);
    if (this.lastCondition !== null && this.lastCondition !== text) {
      this.announce(this.T.readers.value(this.readerCaptions.Label50.caption, text));
    }
    this.lastCondition = text;
  }

  // The yellow cell: all the grid after a change of machine or marks, else the cell that was lit
  // and the one lit now.
  renderGridMarks(view, whole) {
    const lit = view.highlightLit ? view.highlight : null;
    const grid = this.design.grid;
    const places = [];
    if (whole) {
      for (let r = 1; r <= grid.rows; r++) for (let c = 1; c <= grid.columns; c++) places.push([r, c]);
    } else {
      if (this.litPlace) places.push([this.litPlace.row, this.litPlace.column]);
      if (lit) places.push([lit.row, lit.column]);
    }
    for (const [r, c] of places) {
      const cell = this.cells[r][c];
      let mark = cell.dataset.mark || 'blank';
      if (mark === 'current') mark = 'plain';
      if (lit && lit.row === r && lit.column === c) mark = 'current';
      if (mark !== cell.dataset.mark) this.markCell(r, c, mark);
      cell.classList.toggle('breakpoint', view.breakpoints[r - 1][c - 1]);
      this.nameGridCell(r, c);
    }
    this.litPlace = lit ? { row: lit.row, column: lit.column } : null;
  }

  markCell(r, c, mark) {
    const cell = this.cells[r][c];
    cell.dataset.mark = mark;
    const colours = this.design.colours;
    const background = { blank: colours.white, plain: colours.white, current: colours.yellow, faulty: colours.red }[mark];
    cell.style.background = mark === 'blank' ? '#ffffff' : cssColour(background);
  }

  showTape(headMarked) {
    const view = this.session.runView();
    // What render reads next, unless another command comes first.
    this.freshRunView = view;
    this.shownHead = headMarked ? view.head : -1;
    view.tape.forEach((symbol, k) => {
      const cell = this.tapeCells[k];
      if (cell.value !== symbol) cell.value = symbol;
      const background = cssColour(k === this.shownHead ? this.design.colours.yellow : this.design.colours.white);
      if (cell.dataset.background !== background) {
        cell.dataset.background = background;
        cell.style.background = background;
      }
    });
    this.showStatusLine(view.status);
  }

  showStatusLine(status) {
    this.setText(this.c.Label3, status.currentState);
    this.setText(this.c.Label9, status.previousState);
    this.setText(this.c.Label11, status.head);
    this.setText(this.c.Label4, status.steps);
    this.setText(this.c.Label10, status.lastMove);
  }

  clearStatusLine() { this.showStatusLine(this.T.clearedStatus); }

  designOf(name) { return this.design.controls.find((control) => control.name === name); }
  designedText(name) { return this.designOf(name).text; }

  // ------------------------------------------------------------------------ grid
  setGridCell(r, c, text) { this.cells[r][c].value = text.slice(0, 7); }
  blankGrid() {
    const grid = this.design.grid;
    for (let r = 1; r <= grid.rows; r++) {
      for (let c = 1; c <= grid.columns; c++) {
        this.setGridCell(r, c, '       ');
        this.markCell(r, c, 'blank');
      }
    }
  }
  showTableInGrid(view) {
    const m = view.machine;
    for (let r = 1; r <= m.stateCount; r++) {
      for (let c = 1; c <= m.symbolCount; c++) {
        this.setGridCell(r, c, m.cells[r - 1][c - 1]);
        this.markCell(r, c, 'plain');
      }
    }
  }
  prefillGrid(view) {
    const m = view.machine;
    for (let r = 1; r <= m.stateCount; r++) {
      for (let c = 1; c <= m.symbolCount; c++) {
        this.setGridCell(r, c, '_, _, _');
        this.markCell(r, c, 'plain');
      }
    }
  }
  clearUnusedCells(view) {
    const m = view.machine;
    const grid = this.design.grid;
    for (let r = 1; r <= grid.rows; r++) {
      const firstUnused = r <= m.stateCount ? m.symbolCount + 1 : 1;
      for (let c = firstUnused; c <= grid.columns; c++) this.setGridCell(r, c, ' ');
    }
  }
  resetHeaders() {
    this.rowHeaders.forEach((h) => h && this.setText(h, ''));
    this.columnHeaders.forEach((h) => h && this.setText(h, ''));
  }
  showHeaders(view) {
    const m = view.machine;
    [...m.states].forEach((s, i) => this.setText(this.rowHeaders[i + 1], s));
    [...m.symbols].forEach((s, i) => this.setText(this.columnHeaders[i + 1], s));
  }
  typedCells() {
    const grid = this.design.grid;
    const rows = [];
    for (let r = 1; r <= grid.rows; r++) {
      const row = [];
      for (let c = 1; c <= grid.columns; c++) row.push(this.cells[r][c].value.slice(0, 7));
      rows.push(row);
    }
    return rows;
  }

  setMachineCaption(withName) {
    const caption = this.c.GroupBox5.querySelector('.caption');
    const name = this.session.view().machine.name;
    caption.textContent = this.T.machineCaption(withName, name);
  }

  // ------------------------------------------------------------------------ refusals, steps
  async showRefusal(result) {
    if (result.refusalMessage) await dialogs.message(result.refusalMessage);
  }

  async showStep(step) {
    if (step.result === 'Halted' || step.result === 'UndefinedEnd') await this.showEndOfRun(step.report);
    if (step.result === 'Aborted') await dialogs.message(this.T.messages.abortedByCell);
    // Automatic mode went round: on by hand from here.
    if (step.cycleMessage) await dialogs.message(step.cycleMessage);
  }

  async showEndOfRun(report) {
    const c = this.c;
    this.showPanel(c.GroupBox7);
    this.setText(c.Label37, report.finalState);
    this.setText(c.Label38, report.head);
    this.setText(c.Label39, report.traversal);
    this.setText(c.Label40, report.temporal);
    this.setText(c.Label41, report.spatial);
    this.setText(c.Label42, report.structural);
    if (report.caseRecorded) this.setText(c.Label46, String(this.session.view().cases.length));
    if (report.fitDue) await this.showComplexityFit();
    c.Button13.focus();
  }

  // ------------------------------------------------------------------------ notice, help, exit
  async Button14Click() {
    this.hide(this.c.GroupBox9);
    this.c.Button12.focus();
  }

  async Button12Click() {
    const c = this.c;
    if (!this.helpShown) {
      // Missing or unreadable: quietly nothing, and the list keeps its lines.
      const help = this.call('helpText');
      if (help.lines) this.showHelpLines(help.lines);
      this.helpShown = true;
      c.Button12.textContent = this.T.captions.closeHelp;
      c.GroupBox4.querySelector('.caption').textContent = this.T.captions.helpCaption;
    } else {
      // The run's lines come back: the session kept them while the help was shown.
      this.showRunLines();
      this.helpShown = false;
      c.Button12.textContent = this.T.captions.showHelp;
      c.GroupBox4.querySelector('.caption').textContent = this.T.captions.listCaption;
    }
    this.c.ListBox1.scrollTop = 0;
  }

  async Button7Click() {
    if (await dialogs.confirm(this.T.messages.exitQuestion)) {
      clearInterval(this.timer);
      this.closed = true;
      document.dispatchEvent(new CustomEvent('mtsim-closed'));
    }
  }

  // ------------------------------------------------------------------------ catalogue
  async Button5Click() {
    const opened = this.call('openCatalogue');
    if (opened.refusal) return this.showRefusal(opened);
    const lines = this.session.view().catalogue;
    const list = this.c.ListBox2;
    list.replaceChildren(...lines.map((line, i) => {
      const row = document.createElement('div');
      row.className = 'listline';
      row.setAttribute('role', 'option');
      row.dataset.index = i;
      row.id = `ListBox2-${i}`;
      row.textContent = line;
      return row;
    }));
    this.catalogueRow = lines.length === 1 ? 0 : -1;
    this.selectCatalogueLine(this.catalogueRow);
    this.showPanel(this.c.GroupBox3);
    list.focus();
  }

  selectCatalogueLine(index) {
    this.catalogueRow = index;
    [...this.c.ListBox2.children].forEach((row, i) => {
      row.classList.toggle('selected', i === index);
      row.setAttribute('aria-selected', i === index ? 'true' : 'false');
    });
    if (index >= 0) this.c.ListBox2.setAttribute('aria-activedescendant', `ListBox2-${index}`);
  }

  catalogueKey(event) {
    const count = this.c.ListBox2.children.length;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      const next = Math.min(count - 1, Math.max(0, this.catalogueRow + step));
      this.selectCatalogueLine(next);
      this.c.ListBox2.children[next]?.scrollIntoView({ block: 'nearest' });
    } else if (event.key === 'Enter' && this.catalogueRow >= 0) {
      event.preventDefault();
      event.stopPropagation();
      this.guard(() => this.ListBox2Click());
    }
  }

  async ListBox2Click() {
    const line = this.catalogueRow;
    const view = this.session.view();
    if (line < 0 || line >= view.catalogue.length) return;
    const c = this.c;
    if (this.call('loadFromCatalogue', line).loaded) {
      const loaded = this.session.view();
      this.setMachineCaption(true);
      this.showTableInGrid(loaded);
      this.showHeaders(loaded);
      this.show(c.Label74);
      this.setText(c.Label75, loaded.machine.description);
      this.show(c.Label75);
      this.show(c.Button30);
      c.Button30.disabled = false;
      this.show(c.Button32);
    } else {
      await dialogs.message(this.T.messages.machineNotLoaded);
    }
    this.closePanel(c.GroupBox3);
  }

  async Button31Click() { this.closePanel(this.c.GroupBox3); }

  // ------------------------------------------------------------------------ definition
  async Button20Click() {
    const c = this.c;
    if (this.call('beginNewMachine').refusal) {
      await dialogs.message(this.T.messages.machineEditing);
      return;
    }
    this.showPanel(c.GroupBox11);
    for (const button of [c.Button29, c.Button30]) {
      this.show(button);
      button.disabled = true;
    }
    for (const field of [c.Edit30, c.Edit31, c.Edit33, c.Edit34, c.Edit32, c.Edit38]) field.value = '';
    c.Edit30.focus();
    this.blankGrid();
  }

  async Button25Click() {
    const c = this.c;
    if (this.session.view().machine.loaded) {
      const renamed = this.call('renameMachine', c.Edit32.value);
      if (renamed.fault) return dialogs.message(renamed.faultMessage);
      this.closePanel(c.GroupBox11);
      this.hide(c.Label74);
      this.hide(c.Label75);
      c.Button29.disabled = false;
      this.show(c.Button29);
      this.hide(c.Button32);
      this.setMachineCaption(true);
      return;
    }
    const defined = this.call('defineMachine', {
      states: c.Edit30.value, symbols: c.Edit31.value, initial: c.Edit33.value, final: c.Edit34.value,
      name: c.Edit32.value, description: c.Edit38.value,
    });
    if (defined.fault) return dialogs.message(defined.faultMessage);
    const view = this.session.view();
    this.clearUnusedCells(view);
    this.prefillGrid(view);
    this.showHeaders(view);
    this.closePanel(c.GroupBox11);
    c.Button29.disabled = false;
    c.Button30.disabled = false;
    this.show(c.Label74);
    this.setText(c.Label75, view.machine.description);
    this.show(c.Label75);
    this.setMachineCaption(true);
    this.cells[1][1].focus();
  }

  closeMachine(closed) {
    const c = this.c;
    this.call('closeMachine', closed);
    // The report and the fit were the closed machine's.
    this.hide(c.GroupBox8);
    this.hide(c.GroupBox7);
    if (closed) this.showTape(false);
    this.setMachineCaption(false);
    for (const control of [c.GroupBox11, c.Button29, c.Button30, c.Button32, c.Label74, c.Label75]) this.hide(control);
    this.blankGrid();
    this.resetHeaders();
    this.clearStatusLine();
  }

  async Button24Click() { this.closeMachine(false); }

  async Button18Click() {
    const example = this.T.exampleDefinition;
    const c = this.c;
    c.Edit30.value = example.states;
    c.Edit31.value = example.symbols;
    c.Edit33.value = example.initial;
    c.Edit34.value = example.final;
    c.Edit32.value = example.name;
    c.Edit38.value = example.description;
  }

  async Button29Click() {
    const checked = this.call('checkAndStore', this.typedCells(), false, false);
    let faulty = 0;
    for (const check of checked.checks) {
      if (check.raised) this.setGridCell(check.row, check.column, check.text);
      if (check.fault) {
        await dialogs.message(check.message);
        this.markCell(check.row, check.column, 'faulty');
        faulty++;
      } else {
        this.markCell(check.row, check.column, 'plain');
      }
    }
    if (faulty) return;
    if (checked.storeRefusal) return dialogs.message(checked.storeRefusal);
    let replace = false;
    if (checked.wouldReplace) {
      replace = await dialogs.confirm(this.T.messages.replaceQuestion);
      if (!replace) return;
    }
    const stored = this.call('checkAndStore', this.typedCells(), true, replace).stored;
    await this.storage.persist();
    await dialogs.message(stored ? this.T.messages.stored : this.T.messages.notStored);
    if (stored && this.onStored) this.onStored();
  }

  async Button30Click() { this.closeMachine(true); }

  async Button32Click() {
    const c = this.c;
    const m = this.session.view().machine;
    c.Edit30.value = m.states;
    c.Edit31.value = m.symbols;
    c.Edit33.value = m.initialState;
    c.Edit34.value = m.finalState;
    c.Edit32.value = m.name;
    c.Edit38.value = m.description;
    // "Edita" opens it away from its designed place, as on the desktop.
    this.showPanel(c.GroupBox11, 30, 150);
    c.Edit30.focus();
  }

  // ------------------------------------------------------------------------ input and run
  async Button21Click() {
    const begun = this.call('beginInput');
    if (begun.refusal) return this.showRefusal(begun);
    this.c.Edit29.value = this.session.view().input;
    this.showPanel(this.c.GroupBox10);
    this.c.Edit29.focus();
  }

  async Button23Click() {
    const load = this.call('loadInput', this.c.Edit29.value).load;
    if (load === 0) return dialogs.message(this.T.messages.inputRefused);
    this.closePanel(this.c.GroupBox10);
    this.showTape(false);
    this.c.Button4.focus();
  }

  async Button22Click() { this.closePanel(this.c.GroupBox10); }

  async Button4Click() {
    const started = this.call('start');
    if (started.refusal) return this.showRefusal(started);
    this.showTape(true);
    this.hide(this.c.Button32);
    this.c.Button1.focus();
  }

  async Button1Click() {
    const command = this.call('stepByHand').command;
    if (command.refusal) return this.showRefusal(command);
    this.showTape(true);
    await this.showStep(command.step);
  }

  async Button2Click() {
    const command = this.call('toggleAutomatic').command;
    if (command.refusal) return this.showRefusal(command);
    this.showTape(true);
    await this.showStep(command.step);
  }

  async Button3Click() {
    const aborted = this.call('abort');
    if (aborted.refusal) return this.showRefusal(aborted);
    await dialogs.message(this.T.messages.aborted);
  }

  tick() {
    if (this.busy || this.closed) return;
    const step = this.session.tick();
    if (!step.ok) {
      this.guard(() => { throw new Error(step.error); });
      return;
    }
    if (!step.step) return;
    this.guard(async () => {
      // Stopped before a marked transition: on by hand from here.
      if (step.step.breakpoint) return;
      this.showTape(true);
      await this.showStep(step.step);
    });
  }

  async stepBack() {
    const back = this.call('stepBack');
    if (back.refusal) return this.showRefusal(back);
    if (back.reopened) {
      this.hide(this.c.GroupBox7);
      this.hide(this.c.GroupBox8);
    }
    this.showTape(true);
  }

  async runToEnd() {
    const run = this.call('runToEnd');
    if (run.refusal) return this.showRefusal(run);
    this.showTape(true);
    if (run.end === 'Ended' || run.end === 'Aborted') await this.showStep(run.last);
    if (run.cycleMessage) await dialogs.message(run.cycleMessage);
  }

  async toggleBreakpointAt(r, c) { this.call('toggleBreakpoint', r, c); }

  async toggleBreakpoint() {
    const cell = document.activeElement;
    if (cell && cell.classList.contains('gridcell')) {
      await this.toggleBreakpointAt(Number(cell.dataset.row), Number(cell.dataset.column));
    }
  }

  // ------------------------------------------------------------------------ report and fit
  async Button16Click() {
    const saved = this.call('saveInput').saved;
    await this.storage.persist();
    await dialogs.message(saved ? this.T.messages.inputSaved : this.T.messages.inputNotSaved);
    if (saved && this.onStored) this.onStored();
  }

  async Button13Click() {
    this.hide(this.c.GroupBox8);
    this.closePanel(this.c.GroupBox7);
  }

  async showComplexityFit() {
    const fitted = this.call('fit');
    if (fitted.message) return dialogs.message(fitted.message);
    const c = this.c;
    this.showPanel(c.GroupBox8);
    const texts = this.session.view().fitTexts;
    this.setText(c.Label63, texts[0]);
    this.setText(c.Label64, texts[1]);
    this.setText(c.Label65, texts[2]);
    this.setText(c.Label66, texts[3]);
    c.Edit36.value = this.T.captions.uncalculatedSize;
    this.setText(c.Label70, this.T.captions.uncalculatedTime);
  }

  async Button27Click() { await this.showComplexityFit(); }

  async Button15Click() {
    // The browser's language stands for the system's, whose separator the desktop reads with.
    const separator = new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal');
    const result = this.call('calculate', this.c.Edit36.value, separator ? separator.value : '.');
    if (result.value !== undefined) this.setText(this.c.Label70, result.value);
  }

  async Button6Click() { this.closePanel(this.c.GroupBox8); }

  // ------------------------------------------------------------------------ parameters
  async Button8Click() {
    const c = this.c;
    const p = this.session.view().parameters;
    c.Edit22.value = String(p.autoInterval);
    c.Edit23.value = String(p.stepLimit);
    c.Button26.textContent = p.decimalSymbol;
    c.Button9.textContent = p.inputKind;
    c.Button17.textContent = p.outputKind;
    this.showPanel(c.GroupBox6);
    c.Edit22.focus();
  }

  async Button9Click() {
    this.call('toggleParameter', 'input');
    this.c.Button9.textContent = this.session.view().parameters.inputKind;
  }

  async Button17Click() {
    this.call('toggleParameter', 'output');
    this.c.Button17.textContent = this.session.view().parameters.outputKind;
  }

  async Button26Click() {
    this.call('toggleParameter', 'decimal');
    this.c.Button26.textContent = this.session.view().parameters.decimalSymbol;
  }

  async Button10Click() {
    const saved = this.call('saveParameters', this.c.Edit22.value, this.c.Edit23.value).saved;
    await this.storage.persist();
    if (!saved) await dialogs.message(this.T.messages.configNotStored);
    this.closePanel(this.c.GroupBox6);
  }

  async Button11Click() { this.closePanel(this.c.GroupBox6); }

  // ------------------------------------------------------------------------ readers
  announce(text) {
    if (!this.liveRegion) return;
    this.liveRegion.textContent = '';
    this.liveRegion.textContent = text;
  }

  // After scrollListToEnd, whose rows reach the newest line.
  announceLine() {
    const now = performance.now();
    if (this.view && this.view.automatic && now - (this.lastAnnounced || 0) < 500) return;
    this.lastAnnounced = now;
    const newest = this.listRows.lastElementChild;
    if (newest) this.announce(newest.textContent);
  }

  // A name is asked of the core only when what it names changed: a step changes a cell or two.
  nameTapeCells() {
    this.tapeCells.forEach((cell, k) => {
      const head = k === this.shownHead;
      if (cell.namedValue === cell.value && cell.namedHead === head) return;
      cell.namedValue = cell.value;
      cell.namedHead = head;
      cell.setAttribute('aria-label', this.T.readers.tapeCell(k, cell.value, head));
    });
  }

  // The fields are named by their titles alone; the status line's values are live regions.
  nameFields() {
    for (const { control, caption, field } of this.design.readerCaptions) {
      if (field) this.c[control].setAttribute('aria-label', caption);
      if (this.c[control].parentElement === this.c.GroupBox1) this.c[control].setAttribute('role', 'status');
    }
  }

  // The values by their titles and the values they show.
  nameValues() {
    for (const { control, caption, field } of this.design.readerCaptions) {
      const element = this.c[control];
      const shown = element.textContent;
      if (field || element.namedValue === shown) continue;
      element.namedValue = shown;
      element.setAttribute('aria-label', this.T.readers.value(caption, shown));
    }
  }

  nameGridCell(r, c) {
    const cell = this.cells[r][c];
    const view = this.view;
    const rowHeader = this.rowHeaders[r].textContent;
    const columnHeader = this.columnHeaders[c].textContent;
    const current = view && view.highlightLit && view.highlight.row === r && view.highlight.column === c;
    const breakpoint = view && view.breakpoints[r - 1][c - 1];
    const name = this.T.readers.gridCell(r, c, rowHeader, columnHeader, cell.value, current,
                                         cell.dataset.mark === 'faulty', breakpoint);
    if (cell.getAttribute('aria-label') !== name) cell.setAttribute('aria-label', name);
  }
}
