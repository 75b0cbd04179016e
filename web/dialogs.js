// The message box, the confirmation and the error box: modal over the page, one at a time, each
// a promise of its answer. The toolkit's own words ("Aceptar", "No") stand on their buttons.
import { pageTexts } from './page_texts.js';

let queue = Promise.resolve();
// Tests answer the boxes themselves: every box shown is recorded here.
export const shownBoxes = [];

function showBox(kind, text) {
  const run = () => new Promise((resolve) => {
    shownBoxes.push({ kind, text });
    const veil = document.createElement('div');
    veil.className = 'veil';
    const box = document.createElement('div');
    box.className = `dialog dialog-${kind}`;
    box.setAttribute('role', kind === 'message' ? 'dialog' : 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    const title = document.createElement('div');
    title.className = 'dialog-title';
    title.id = 'dialog-title';
    title.textContent = kind === 'confirmation' ? pageTexts.warningTitle
                       : kind === 'error' ? pageTexts.errorTitle : document.title;
    const body = document.createElement('p');
    body.className = 'dialog-text';
    body.id = 'dialog-text';
    body.textContent = text;
    box.setAttribute('aria-labelledby', 'dialog-title');
    box.setAttribute('aria-describedby', 'dialog-text');
    const buttons = document.createElement('div');
    buttons.className = 'dialog-buttons';
    const previousFocus = document.activeElement;
    const close = (answer) => {
      veil.remove();
      document.removeEventListener('keydown', onKey, true);
      if (previousFocus && previousFocus.focus) previousFocus.focus();
      resolve(answer);
    };
    const add = (caption, answer, name) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = caption;
      button.dataset.answer = name;
      button.addEventListener('click', () => close(answer));
      buttons.appendChild(button);
      return button;
    };
    let first;
    if (kind === 'confirmation') {
      first = add(pageTexts.no, false, 'no');
      add(pageTexts.ok, true, 'ok');
    } else {
      first = add(pageTexts.ok, true, 'ok');
    }
    const onKey = (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        close(false);
      }
      if (event.key === 'Tab') {
        // The focus stays inside the box.
        const all = [...buttons.querySelectorAll('button')];
        const at = all.indexOf(document.activeElement);
        event.preventDefault();
        all[(at + (event.shiftKey ? all.length - 1 : 1)) % all.length].focus();
      }
    };
    document.addEventListener('keydown', onKey, true);
    box.append(title, body, buttons);
    veil.appendChild(box);
    document.body.appendChild(veil);
    first.focus();
  });
  const answer = queue.then(run);
  queue = answer.catch(() => {});
  return answer;
}

export const dialogs = {
  message: (text) => showBox('message', text),
  error: (text) => showBox('error', text),
  confirm: (text) => showBox('confirmation', text),
  open: () => document.querySelector('.veil') !== null,
};
