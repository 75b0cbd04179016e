// Builds the main window's controls from the design table the core carries: names, places,
// sizes, captions, fonts and colours all come from there.

export function cssColour(argb) {
  const rgb = argb & 0xffffff;
  return '#' + rgb.toString(16).padStart(6, '0');
}

export function applyFont(element, font) {
  if (!font || !font.family) return;
  // Liberation fonts stand in for Arial and Courier New with the same metrics.
  const fallback = font.family.startsWith('Courier') ? '"Liberation Mono", monospace' : '"Liberation Sans", sans-serif';
  element.style.fontFamily = `"${font.family}", ${fallback}`;
  element.style.fontSize = `${font.size}px`;
  element.style.fontWeight = font.bold ? 'bold' : 'normal';
  element.style.fontStyle = font.italic ? 'italic' : 'normal';
}

function place(element, left, top, width, height) {
  element.style.left = `${left}px`;
  element.style.top = `${top}px`;
  if (width > 0) element.style.width = `${width}px`;
  if (height > 0) element.style.height = `${height}px`;
}

function createControl(design) {
  let element;
  switch (design.kind) {
    case 'GroupBox': {
      element = document.createElement('section');
      element.className = 'groupbox';
      const caption = document.createElement('span');
      caption.className = 'caption';
      caption.textContent = design.text;
      caption.id = `${design.name}-caption`;
      element.setAttribute('aria-labelledby', caption.id);
      element.appendChild(caption);
      break;
    }
    case 'Label':
      element = document.createElement('span');
      element.className = 'label';
      element.textContent = design.text;
      break;
    case 'LineEdit':
      element = document.createElement('input');
      element.type = 'text';
      element.className = 'edit';
      element.value = design.text;
      element.spellcheck = false;
      element.autocomplete = 'off';
      break;
    case 'Button':
      element = document.createElement('button');
      element.type = 'button';
      element.className = 'button';
      element.textContent = design.text;
      break;
    case 'ListBox':
      element = document.createElement('div');
      element.className = 'listbox';
      element.setAttribute('role', 'listbox');
      element.tabIndex = 0;
      break;
    case 'Panel':
      element = document.createElement('div');
      element.className = 'panel';
      break;
    case 'Picture':
      element = document.createElement('div');
      element.className = 'picture';
      element.setAttribute('aria-hidden', 'true');
      break;
    default:
      element = document.createElement('div');
  }
  element.id = design.name;
  element.dataset.name = design.name;
  place(element, design.left, design.top, design.width, design.height);
  applyFont(element, design.font);
  const foreground = design.foreground || 0xff000000;
  if (design.kind === 'GroupBox') {
    element.style.background = cssColour(design.background);
    element.querySelector('.caption').style.color = cssColour(foreground);
    element.querySelector('.caption').style.background = cssColour(design.background);
  } else {
    element.style.color = cssColour(foreground);
    if (design.background) element.style.background = cssColour(design.background);
  }
  return element;
}

// Every designed control by name, built into form (the window's client area) in stacking order.
export function buildWindow(form, design) {
  const controls = {};
  const win = design.window;
  form.style.background = cssColour(win.background);
  applyFont(form, win.font);
  const parentOf = (name) => (name === 'Form1' ? form : controls[name]);
  for (const control of design.controls) {
    const element = createControl(control);
    parentOf(control.parent).appendChild(element);
    controls[control.name] = element;
  }

  // The grid: the sixth row stands on the window, in line with the others.
  const grid = design.grid;
  const gridBox = controls.GroupBox5;
  const gridBoxDesign = design.controls.find((c) => c.name === 'GroupBox5');
  const cells = [];
  for (let r = 1; r <= grid.rows; r++) {
    cells[r] = [];
    for (let c = 1; c <= grid.columns; c++) {
      const cell = document.createElement('input');
      cell.type = 'text';
      cell.className = 'edit gridcell';
      cell.id = grid.cellNames[r - 1][c - 1];
      cell.dataset.row = r;
      cell.dataset.column = c;
      cell.spellcheck = false;
      cell.autocomplete = 'off';
      const onWindow = r === grid.rowOnWindow;
      place(cell, (onWindow ? gridBoxDesign.left : 0) + grid.columnLefts[c - 1],
            (onWindow ? gridBoxDesign.top : 0) + grid.rowTops[r - 1], grid.cellWidth, grid.cellHeight);
      applyFont(cell, grid.cellFont);
      cells[r][c] = cell;
    }
  }
  const rowHeaders = [];
  const columnHeaders = [];
  const headerFont = { family: 'Arial', size: grid.headerSize, bold: true, italic: false };
  for (let r = 1; r <= grid.rows; r++) {
    const header = document.createElement('span');
    header.className = 'label header';
    header.id = grid.rowHeaderNames[r - 1];
    place(header, grid.rowHeaderLeft, grid.rowHeaderTops[r - 1], grid.headerWidth, grid.headerHeight);
    applyFont(header, headerFont);
    gridBox.appendChild(header);
    rowHeaders[r] = header;
  }
  for (let c = 1; c <= grid.columns; c++) {
    const header = document.createElement('span');
    header.className = 'label header';
    header.id = grid.columnHeaderNames[c - 1];
    place(header, grid.columnHeaderLefts[c - 1], grid.columnHeaderTop, grid.headerWidth, grid.headerHeight);
    applyFont(header, headerFont);
    gridBox.appendChild(header);
    columnHeaders[c] = header;
  }
  for (let r = 1; r <= grid.rows; r++) {
    for (let c = 1; c <= grid.columns; c++) {
      (r === grid.rowOnWindow ? form : gridBox).appendChild(cells[r][c]);
    }
  }

  // The tape strip.
  const tape = design.tape;
  const tapeCells = [];
  tape.names.forEach((name, k) => {
    const cell = document.createElement('input');
    cell.type = 'text';
    cell.readOnly = true;
    cell.tabIndex = -1;
    cell.className = 'edit tapecell';
    cell.id = name;
    cell.value = tape.text;
    const last = k === tape.names.length - 1;
    place(cell, last ? tape.lastLeft : tape.left + tape.width * k, last ? tape.lastTop : tape.top,
          tape.width, tape.height);
    applyFont(cell, tape.font);
    controls.GroupBox1.appendChild(cell);
    tapeCells.push(cell);
  });

  // Fixed stacking: the areas, the grid's sixth row, then the floating panels in design order.
  let layer = 1;
  for (const name of ['GroupBox1', 'GroupBox2', 'GroupBox4', 'GroupBox5']) controls[name].style.zIndex = layer++;
  for (let c = 1; c <= grid.columns; c++) cells[grid.rowOnWindow][c].style.zIndex = layer;
  layer++;
  for (const name of ['GroupBox10', 'GroupBox3', 'GroupBox7', 'GroupBox8', 'GroupBox9', 'GroupBox11', 'GroupBox6']) {
    controls[name].style.zIndex = layer++;
  }
  return { controls, cells, rowHeaders, columnHeaders, tapeCells };
}
