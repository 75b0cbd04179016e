// The core's texts for the window: its words, and the readers' names and captions the core's text
// layer puts together from what the page shows.
export function windowTexts(core) {
  const T = core.texts();
  T.readers = {
    tapeCell: (k, text, head) => core.tapeCellName(k, text, head),
    gridCell: (row, column, state, symbol, text, current, faulty, breakpoint) =>
      core.gridCellName(row, column, state, symbol, text, current, faulty, breakpoint),
    value: (caption, value) => core.valueName(caption, value),
    stateNode: (name, initial, final, current) => core.stateNodeName(name, initial, final, current),
  };
  T.machineCaption = (withName, name) => core.machineCaption(withName, name);
  return T;
}
