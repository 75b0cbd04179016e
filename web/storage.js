// The working folder in the browser: the core's files live in /trabajo, kept in the browser's
// IndexedDB and seeded with the example machines on the first start. A storage that refuses or
// is full is told in Spanish once; the session goes on in memory and nothing is lost there.
import { pageTexts } from './page_texts.js';
import { dialogs } from './dialogs.js';

export const FOLDER = '/trabajo';
const SEEDED_MARK = '.sembrada';
const EXAMPLES = '/ejemplos';

export class WorkingFolder {
  constructor(core) {
    this.core = core;
    this.FS = core.FS;
    this.available = true;
    this.toldFailure = false;
    // Tests make the storage fail through this.
    this.failWith = globalThis.mtsimStorageFailure || null;
  }

  sync(populate) {
    return new Promise((resolve, reject) => {
      if (this.failWith) {
        reject(new DOMException('storage', this.failWith));
        return;
      }
      this.FS.syncfs(populate, (error) => (error ? reject(error) : resolve()));
    });
  }

  async open() {
    const FS = this.FS;
    FS.mkdir(FOLDER);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
      await this.sync(true);
    } catch (failure) {
      this.available = false;
      this.tellFailure(failure);
    }
    if (!this.exists(`${FOLDER}/${SEEDED_MARK}`)) this.seed();
    await this.persist();
  }

  exists(path) {
    try {
      this.FS.stat(path);
      return true;
    } catch {
      return false;
    }
  }

  // The examples and the help text, never over a file the user already has.
  seed() {
    const FS = this.FS;
    for (const name of FS.readdir(EXAMPLES)) {
      if (name === '.' || name === '..') continue;
      const target = `${FOLDER}/${name}`;
      if (!this.exists(target)) FS.writeFile(target, FS.readFile(`${EXAMPLES}/${name}`));
    }
    FS.writeFile(`${FOLDER}/${SEEDED_MARK}`, '');
  }

  // Everything the session wrote goes to the browser's storage.
  async persist() {
    if (!this.available) return false;
    try {
      await this.sync(false);
      return true;
    } catch (failure) {
      this.tellFailure(failure);
      return false;
    }
  }

  // Told once, without waiting for the answer: the session goes on meanwhile.
  tellFailure(failure) {
    if (this.toldFailure) return;
    this.toldFailure = true;
    const full = failure && (failure.name === 'QuotaExceededError' || failure.message === 'QuotaExceededError');
    dialogs.message(full ? pageTexts.storageFull : pageTexts.storageRefused);
  }

  list() {
    return this.FS.readdir(FOLDER).filter((name) => !name.startsWith('.'));
  }

  read(name) { return this.FS.readFile(`${FOLDER}/${name}`); }

  async write(name, bytes) {
    this.FS.writeFile(`${FOLDER}/${name}`, bytes);
    return this.persist();
  }
}

// A file offered as a download, its bytes as they are.
export function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
