// A machine in a link: its binary record and name (and, when asked, its input) compressed and
// written as base64url in the link's fragment, which never leaves the browser.
import { pageTexts } from './page_texts.js';

const LINK_VERSION = 1;
const MAX_FRAGMENT = 16384;  // characters: a record compresses to a few hundred
const MAX_PAYLOAD = 8192;    // bytes once inflated: a name and one record

async function pipe(bytes, stream) {
  const response = new Response(new Blob([bytes]).stream().pipeThrough(stream));
  return new Uint8Array(await response.arrayBuffer());
}

export function toBase64Url(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
  try {
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(plain, (ch) => ch.charCodeAt(0));
  } catch {
    return null;
  }
}

// Inflates at most MAX_PAYLOAD bytes: a hostile link that inflates to gigabytes stops there.
async function inflateBounded(bytes) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > MAX_PAYLOAD) {
      await reader.cancel();
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// payload: version, name length, the name in UTF-8, the record.
export async function makeFragment(name, record) {
  const nameBytes = new TextEncoder().encode(name);
  const payload = new Uint8Array(2 + nameBytes.length + record.length);
  payload[0] = LINK_VERSION;
  payload[1] = nameBytes.length;
  payload.set(nameBytes, 2);
  payload.set(record, 2 + nameBytes.length);
  return `m=${toBase64Url(await pipe(payload, new CompressionStream('deflate-raw')))}`;
}

// {name, record} or {refused: reason}.
export async function readFragment(fragment) {
  const text = fragment.replace(/^#/, '');
  if (!text.startsWith('m=')) return null;
  if (text.length > MAX_FRAGMENT) return { refused: pageTexts.linkTooLong };
  const packed = fromBase64Url(text.slice(2));
  if (!packed || packed.length === 0) return { refused: pageTexts.linkDamaged };
  let payload;
  try {
    payload = await inflateBounded(packed);
  } catch {
    return { refused: pageTexts.linkDamaged };
  }
  if (!payload) return { refused: pageTexts.linkTooLong };
  if (payload.length < 2) return { refused: pageTexts.linkNotMachine };
  if (payload[0] !== LINK_VERSION) return { refused: pageTexts.linkVersion };
  const nameLength = payload[1];
  if (payload.length < 2 + nameLength) return { refused: pageTexts.linkNotMachine };
  let name;
  try {
    name = new TextDecoder('utf-8', { fatal: true }).decode(payload.subarray(2, 2 + nameLength));
  } catch {
    return { refused: pageTexts.linkBadName };
  }
  return { name, record: payload.subarray(2 + nameLength) };
}
