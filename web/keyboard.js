// The desktop's keys in the page, where the browser lets the page have them, with documented
// alternatives (Alt+letter) for those some browsers keep.

const COMMAND_KEYS = {
  F1: 'Button12', F2: 'Button5', F3: 'Button20', F4: 'Button21', F5: 'Button4', F6: 'Button1',
  F7: 'Button2', F8: 'Button3', F9: 'Button27', F11: 'Button8',
};

// Each floating panel: its main button (Enter) and its way out (Esc).
const PANEL_KEYS = [
  ['GroupBox6', 'Button10', 'Button11'],
  ['GroupBox11', 'Button25', 'Button24'],
  ['GroupBox9', 'Button14', null],
  ['GroupBox8', 'Button15', 'Button6'],
  ['GroupBox7', 'Button13', 'Button13'],
  ['GroupBox3', null, 'Button31'],
  ['GroupBox10', 'Button23', 'Button22'],
];

export function installKeys(win, diagram) {
  const c = win.c;
  const press = (button) => { if (button && !button.hidden && !button.disabled) button.click(); };
  document.addEventListener('keydown', (event) => {
    if (document.querySelector('.veil') || win.closed) return;
    const key = event.key;
    if (!event.ctrlKey && !event.altKey && !event.shiftKey && COMMAND_KEYS[key]) {
      event.preventDefault();
      press(c[COMMAND_KEYS[key]]);
      return;
    }
    if (event.shiftKey && !event.ctrlKey && (key === 'F6' || key === 'F7')) {
      event.preventDefault();
      win.guard(() => (key === 'F6' ? win.stepBack() : win.runToEnd()));
      return;
    }
    const letter = key.length === 1 ? key.toLowerCase() : '';
    if ((event.ctrlKey && letter === 'b') || (event.altKey && letter === 'b')) {
      event.preventDefault();
      win.guard(() => win.toggleBreakpoint());
      return;
    }
    if ((event.ctrlKey || event.altKey) && letter === 'd') {
      event.preventDefault();
      diagram.toggle();
      return;
    }
    if ((event.ctrlKey || event.altKey) && letter === 'q') {
      event.preventDefault();
      press(c.Button7);
      return;
    }
    if (event.altKey && letter === 'p') {
      event.preventDefault();
      press(c.Button8);
      return;
    }
    if (key === 'Enter' || key === 'Escape') {
      // The top-most open panel answers: the focused button, else its main one; Esc its way out.
      for (const [panel, main, out] of PANEL_KEYS) {
        if (c[panel].hidden) continue;
        if (key === 'Enter' && document.activeElement && document.activeElement.tagName === 'BUTTON') return;
        const target = key === 'Enter' ? main : out;
        if (!target) return;
        event.preventDefault();
        press(c[target]);
        return;
      }
    }
  });
}
