// The core's texts for the window, with the readers' names put together from their parts.
export function windowTexts(core) {
  const T = core.texts();
  const r = T.readers;
  const fill = (format, ...values) => values.reduce((text, value, i) => text.replace(`%${i + 1}`, value), format);
  // A caption without its leaders: "Estado final . . .   " and "Condición : " give their words.
  const captionOf = (text) => {
    const colon = text.indexOf(':');
    let caption = (colon >= 0 ? text.slice(0, colon) : text).replace(/\s+/g, ' ').trim();
    while (caption && ' .='.includes(caption[caption.length - 1])) caption = caption.slice(0, -1);
    return caption;
  };
  T.readers = {
    ...r,
    captionOf,
    tapeCell: (k, text, head) => fill(r.tapeCell, k, text) + (head ? r.head : ''),
    gridCell: (row, column, state, symbol, text, current, faulty, breakpoint) => {
      const place = state.trim() && symbol.trim() ? `${state.trim()}, ${symbol.trim()}` : fill(r.gridPlace, row, column);
      let name = `${place}: ${text}`.trim();
      if (current) name += r.current;
      if (faulty) name += r.faulty;
      if (breakpoint) name += r.breakpoint;
      return name;
    },
    value: (title, value) => `${captionOf(title)}: ${value.trim()}`.trim(),
    stateNode: (name, initial, final) => fill(r.state, name) + (initial ? r.initial : '') + (final ? r.final : ''),
  };
  return T;
}
