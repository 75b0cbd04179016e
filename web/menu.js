// A context menu of commands: each entry a caption, whether it can be used and what it does.
// Arrow keys move, Enter chooses, Esc closes.
export function showMenu(x, y, entries) {
  document.querySelector('.menu')?.remove();
  const menu = document.createElement('div');
  menu.className = 'menu';
  menu.setAttribute('role', 'menu');
  menu.style.left = `${x}px`;
  menu.style.top = `${y}px`;
  const previous = document.activeElement;
  const close = () => {
    menu.remove();
    document.removeEventListener('mousedown', outside, true);
    if (previous && previous.focus) previous.focus();
  };
  const outside = (event) => { if (!menu.contains(event.target)) close(); };
  const items = entries.map(({ caption, enabled, action, id }) => {
    const item = document.createElement('button');
    item.type = 'button';
    item.setAttribute('role', 'menuitem');
    item.id = id;
    item.textContent = caption;
    item.disabled = !enabled;
    item.addEventListener('click', () => {
      close();
      action();
    });
    menu.appendChild(item);
    return item;
  });
  menu.addEventListener('keydown', (event) => {
    const usable = items.filter((item) => !item.disabled);
    const at = usable.indexOf(document.activeElement);
    if (event.key === 'Escape') close();
    else if (event.key === 'ArrowDown' && usable.length) usable[(at + 1) % usable.length].focus();
    else if (event.key === 'ArrowUp' && usable.length) usable[(at + usable.length - 1) % usable.length].focus();
    else return;
    event.preventDefault();
    event.stopPropagation();
  });
  document.body.appendChild(menu);
  document.addEventListener('mousedown', outside, true);
  (items.find((item) => !item.disabled) || menu).focus();
}
