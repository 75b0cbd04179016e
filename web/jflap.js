// A .jff opened in the page: the core decodes its bytes and weighs its entities, the browser's XML
// parser reads its elements, and the core maps them as mtsim-lote does.

const XHTML = 'http://www.w3.org/1999/xhtml';

// The document's elements, text and comments in the order of the file, as the core reads them
// ("o" name count names-and-values, "t" text, "m" comment, "c"), walked without recursion so
// that a deep document costs no stack.
function documentEvents(doc) {
  const events = [];
  const visit = (node) => {
    switch (node.nodeType) {
      case Node.ELEMENT_NODE:
        events.push('o', node.nodeName, node.attributes.length);
        for (const attribute of node.attributes) events.push(attribute.name, attribute.value);
        return true;
      case Node.TEXT_NODE:
      case Node.CDATA_SECTION_NODE:
        events.push('t', node.data);
        return false;
      case Node.COMMENT_NODE:
        events.push('m', node.data);
        return false;
      default:
        return false;
    }
  };
  let node = doc.firstChild;
  while (node) {
    const opened = visit(node);
    if (opened && node.firstChild) {
      node = node.firstChild;
      continue;
    }
    if (opened) events.push('c');
    while (node !== doc && !node.nextSibling) {
      node = node.parentNode;
      if (node !== doc) events.push('c');
    }
    node = node === doc ? null : node.nextSibling;
  }
  return events;
}

// {refusal} or what the core made of the file: {name, fileName, bytes, notes} (see importJflap).
export function importJflap(core, session, fileName, bytes) {
  const prepared = core.Session.jflapText(bytes);
  if (prepared.refusal) return { refusal: prepared.refusal };
  const doc = new DOMParser().parseFromString(prepared.text, 'application/xml');
  const error = doc.getElementsByTagNameNS(XHTML, 'parsererror')[0];
  const line = error ? Number((/line (\d+)/.exec(error.textContent) || [0, 0])[1]) : -1;
  const imported = session.importJflap(fileName, error ? [] : documentEvents(doc), line);
  if (!imported.ok) throw new Error(imported.error);
  return imported;
}
