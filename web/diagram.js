// The state diagram and the T(n) curve beside the window, drawn as SVG from the core's graph and
// layout, following the run: the current state yellow, the transition applied red.
import { download } from './storage.js';
import { pageTexts } from './page_texts.js';

const SVG = 'http://www.w3.org/2000/svg';
const YELLOW = '#ffff00';
const RED = '#ff0000';

function svg(tag, attributes = {}, text) {
  const element = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

export class DiagramView {
  constructor(host, session, texts) {
    this.host = host;
    this.session = session;
    this.T = texts;
    this.visible = false;
    host.hidden = true;
    const bar = document.createElement('div');
    bar.className = 'diagram-bar';
    const title = document.createElement('h2');
    title.textContent = texts.diagram.title;
    const svgButton = document.createElement('button');
    svgButton.type = 'button';
    svgButton.id = 'exportar-svg';
    svgButton.textContent = pageTexts.exportSvg;
    svgButton.addEventListener('click', () => this.exportSvg());
    const pngButton = document.createElement('button');
    pngButton.type = 'button';
    pngButton.id = 'exportar-png';
    pngButton.textContent = pageTexts.exportPng;
    pngButton.addEventListener('click', () => this.exportPng());
    bar.append(title, svgButton, pngButton);
    this.picture = document.createElement('div');
    this.picture.className = 'diagram-picture';
    this.curve = document.createElement('div');
    this.curve.className = 'curve-picture';
    host.append(bar, this.picture, this.curve);
  }

  toggle() {
    this.visible = !this.visible;
    this.host.hidden = !this.visible;
    if (this.visible) this.update(this.session.view(), ['machine']);
  }

  // Follows the session: a machine loaded, defined, stored or closed is laid out again; a step
  // only recolours.
  update(view, events) {
    if (!this.visible) return;
    if (events.includes('machine')) this.draw();
    this.highlight(view);
    if (!this.curveShown || events.includes('cases') || events.includes('fit')) this.drawCurve(view);
  }

  draw() {
    const graph = this.session.graph();
    this.graph = graph;
    const r = graph.radius;
    const root = svg('svg', {
      xmlns: SVG, width: Math.max(graph.width, 2 * r), height: Math.max(graph.height, 2 * r),
      viewBox: `0 0 ${Math.max(graph.width, 2 * r)} ${Math.max(graph.height, 2 * r)}`,
      role: 'img', 'aria-label': this.T.diagram.title, 'font-family': 'Arial, "Liberation Sans", sans-serif',
    });
    const defs = svg('defs');
    for (const [id, colour] of [['punta', '#000080'], ['punta-roja', RED]]) {
      const marker = svg('marker', { id, viewBox: '0 0 10 10', refX: 10, refY: 5, markerWidth: 7, markerHeight: 7, orient: 'auto-start-reverse' });
      marker.appendChild(svg('path', { d: 'M 0 0 L 10 5 L 0 10 z', fill: colour }));
      defs.appendChild(marker);
    }
    root.appendChild(defs);
    const background = svg('rect', { x: 0, y: 0, width: '100%', height: '100%', fill: '#ffffff' });
    root.appendChild(background);
    this.edgeParts = [];
    // How far the labels and loops reach, for the picture's bounds.
    const bounds = { left: 0, top: 0, right: Math.max(graph.width, 2 * r), bottom: Math.max(graph.height, 2 * r) };
    const reach = (x, y) => {
      bounds.left = Math.min(bounds.left, x - 50);
      bounds.right = Math.max(bounds.right, x + 50);
      bounds.top = Math.min(bounds.top, y - 4);
      bounds.bottom = Math.max(bounds.bottom, y + 18);
    };
    graph.edges.forEach((edge, e) => {
      const from = graph.states[edge.from];
      const to = graph.states[edge.to];
      const group = svg('g', { class: 'edge' });
      let d;
      let labelX;
      let labelY;
      if (edge.from === edge.to) {
        d = `M ${from.x - r * 0.6} ${from.y - r * 0.8} C ${from.x - r * 1.6} ${from.y - r * 3}, ${from.x + r * 1.6} ${from.y - r * 3}, ${from.x + r * 0.6} ${from.y - r * 0.8}`;
        labelX = from.x;
        labelY = from.y - r * 2.6;
      } else {
        // Two states with edges both ways, or in one column, get curves that keep apart.
        const dx = to.x - from.x;
        const dy = to.y - from.y;
        const length = Math.hypot(dx, dy) || 1;
        const bend = (dx < 0 || Math.abs(dx) < 1 || graph.edges.some((o) => o.from === edge.to && o.to === edge.from)) ? 0.25 : 0.08;
        const mx = (from.x + to.x) / 2 - (dy / length) * length * bend;
        const my = (from.y + to.y) / 2 + (dx / length) * length * bend;
        const start = [from.x + (dx / length) * r, from.y + (dy / length) * r];
        const endDx = to.x - mx;
        const endDy = to.y - my;
        const endLength = Math.hypot(endDx, endDy) || 1;
        const end = [to.x - (endDx / endLength) * r, to.y - (endDy / endLength) * r];
        d = `M ${start[0]} ${start[1]} Q ${mx} ${my} ${end[0]} ${end[1]}`;
        labelX = (start[0] + 2 * mx + end[0]) / 4;
        labelY = (start[1] + 2 * my + end[1]) / 4;
      }
      const path = svg('path', { d, fill: 'none', stroke: '#000080', 'stroke-width': 1.4, 'marker-end': 'url(#punta)' });
      group.appendChild(path);
      reach(labelX, labelY - edge.transitions.length * 13);
      const lines = edge.transitions.map((t, i) => {
        const text = svg('text', {
          x: labelX, y: labelY - (edge.transitions.length - 1 - i) * 13, 'font-size': 11, 'text-anchor': 'middle',
          fill: '#000000', 'paint-order': 'stroke', stroke: '#ffffff', 'stroke-width': 3,
        }, t.label);
        group.appendChild(text);
        return text;
      });
      root.appendChild(group);
      this.edgeParts[e] = { path, lines };
    });
    this.stateParts = graph.states.map((state) => {
      const names = {
        plain: this.T.readers.stateNode(state.name, state.initial, state.final, false),
        current: this.T.readers.stateNode(state.name, state.initial, state.final, true),
      };
      const group = svg('g', { class: 'state', role: 'img', 'aria-label': names.plain });
      const circle = svg('circle', { cx: state.x, cy: state.y, r, fill: '#ffffff', stroke: '#000080', 'stroke-width': 1.5 });
      group.appendChild(circle);
      if (state.final) group.appendChild(svg('circle', { cx: state.x, cy: state.y, r: r - 4, fill: 'none', stroke: '#000080', 'stroke-width': 1.2 }));
      if (state.initial) {
        group.appendChild(svg('path', { d: `M ${state.x - r - 28} ${state.y} L ${state.x - r} ${state.y}`, stroke: '#000080', 'stroke-width': 1.4, 'marker-end': 'url(#punta)' }));
      }
      group.appendChild(svg('text', { x: state.x, y: state.y + 5, 'text-anchor': 'middle', 'font-size': 15, 'font-weight': 'bold' }, state.name));
      root.appendChild(group);
      return { circle, group, state, names, on: false };
    });
    // Each transition's place in the grid, to find its edge and line at once.
    this.edgeAt = new Map();
    graph.edges.forEach((edge, e) => edge.transitions.forEach((t, i) => this.edgeAt.set(`${t.row},${t.column}`, [e, i])));
    const width = bounds.right - bounds.left;
    const height = bounds.bottom - bounds.top;
    root.setAttribute('viewBox', `${bounds.left} ${bounds.top} ${width} ${height}`);
    root.setAttribute('width', width);
    root.setAttribute('height', height);
    background.setAttribute('x', bounds.left);
    background.setAttribute('y', bounds.top);
    this.picture.replaceChildren(root);
    this.root = root;
    this.lit = null;
    this.litState = undefined;
  }

  // A step recolours the state it left and the state it reached, the edge it left lit and the one
  // it lights: nothing else of the picture changes.
  highlight(view) {
    if (!this.graph) return;
    const current = view.currentStateShown ? view.currentState : '';
    if (current !== this.litState) {
      for (const part of this.stateParts) {
        const on = part.state.name === current;
        if (on === part.on) continue;
        part.on = on;
        part.circle.setAttribute('fill', on ? YELLOW : '#ffffff');
        part.group.setAttribute('aria-label', on ? part.names.current : part.names.plain);
      }
      this.litState = current;
    }
    // The transition applied is the grid's yellow cell.
    const lit = view.highlightLit ? this.edgeAt.get(`${view.highlight.row},${view.highlight.column}`) || null : null;
    // One array for each place since the drawing, so the same edge line is the same array.
    if (lit !== this.lit) {
      if (this.lit) this.paintEdge(this.lit, false);
      if (lit) this.paintEdge(lit, true);
      this.lit = lit;
    }
  }

  paintEdge([e, i], on) {
    const part = this.edgeParts[e];
    part.path.setAttribute('stroke', on ? RED : '#000080');
    part.path.setAttribute('stroke-width', on ? 2.5 : 1.4);
    part.path.setAttribute('marker-end', on ? 'url(#punta-roja)' : 'url(#punta)');
    part.lines[i].setAttribute('fill', on ? RED : '#000000');
    part.lines[i].setAttribute('font-weight', on ? 'bold' : 'normal');
  }

  drawCurve(view) {
    this.curveShown = true;
    const width = 320;
    const height = 200;
    const pad = 36;
    const root = svg('svg', { xmlns: SVG, width, height, viewBox: `0 0 ${width} ${height}`, role: 'img', 'aria-label': this.T.diagram.curveName, 'font-family': 'Arial, "Liberation Sans", sans-serif' });
    root.appendChild(svg('rect', { x: 0, y: 0, width, height, fill: '#ffffff' }));
    const cases = view.cases;
    const fit = view.fit;
    root.appendChild(svg('text', { x: width / 2, y: 14, 'text-anchor': 'middle', 'font-size': 11 },
      fit ? view.fitFormula : this.T.diagram.noFit));
    root.appendChild(svg('text', { x: width / 2, y: height - 4, 'text-anchor': 'middle', 'font-size': 10 }, this.T.diagram.axisN));
    root.appendChild(svg('text', { x: 10, y: height / 2, 'font-size': 10, transform: `rotate(-90 10 ${height / 2})`, 'text-anchor': 'middle' }, this.T.diagram.axisT));
    root.appendChild(svg('path', { d: `M ${pad} ${pad - 14} L ${pad} ${height - pad} L ${width - 10} ${height - pad}`, stroke: '#000000', fill: 'none' }));
    if (cases.length === 0) {
      root.appendChild(svg('text', { x: width / 2, y: height / 2, 'text-anchor': 'middle', 'font-size': 10 }, this.T.diagram.noCases));
    } else {
      const maxN = Math.max(1, ...cases.map((c) => c.n)) * 1.15;
      const maxT = Math.max(1, ...cases.map((c) => c.T)) * 1.15;
      const X = (n) => pad + (n / maxN) * (width - pad - 14);
      const Y = (t) => height - pad - (t / maxT) * (height - 2 * pad);
      if (fit) {
        let d = '';
        for (let i = 0; i <= 60; i++) {
          const n = (maxN * i) / 60;
          const t = ((fit.a * n + fit.b) * n + fit.c) * n + fit.d;
          const y = Math.min(height - pad, Math.max(pad - 14, Y(t)));
          d += `${i ? 'L' : 'M'} ${X(n)} ${y} `;
        }
        root.appendChild(svg('path', { d, stroke: '#006a00', fill: 'none', 'stroke-width': 1.5 }));
      }
      for (const c of cases) {
        root.appendChild(svg('circle', { cx: X(c.n), cy: Y(c.T), r: 3.5, fill: '#000080' }));
        root.appendChild(svg('text', { x: X(c.n) + 5, y: Y(c.T) - 5, 'font-size': 10 }, c.label));
      }
    }
    this.curve.replaceChildren(root);
  }

  svgText() {
    return new XMLSerializer().serializeToString(this.root);
  }

  exportSvg() {
    if (!this.root) return;
    download(`${this.fileBase()}.svg`, new TextEncoder().encode(this.svgText()), 'image/svg+xml');
  }

  fileBase() {
    const name = this.session.view().machine.name || 'diagrama';
    return `Diagrama-${name}`;
  }

  async exportPng() {
    if (!this.root) return;
    const image = new Image();
    const url = URL.createObjectURL(new Blob([this.svgText()], { type: 'image/svg+xml' }));
    await new Promise((resolve, reject) => {
      image.onload = resolve;
      image.onerror = reject;
      image.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = image.width * 2;
    canvas.height = image.height * 2;
    const context = canvas.getContext('2d');
    context.scale(2, 2);
    context.drawImage(image, 0, 0);
    URL.revokeObjectURL(url);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    download(`${this.fileBase()}.png`, new Uint8Array(await blob.arrayBuffer()), 'image/png');
  }
}
