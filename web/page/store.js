// The page's files in the browser's storage (IndexedDB): name -> bytes, kept across reloads.
// Names are paths below the page's folder, with '/' between folders ("pics/photo.bmp").
const kDatabase = 'voranex';
const kFiles = 'files';
// The names alone, kept where the page can read them at once as it starts (the store itself
// opens later): whether an example has a version of the visitor's.
const kNames = 'voranex.names';

export function storedNames() {
  try {
    return new Set(JSON.parse(localStorage.getItem(kNames) ?? '[]'));
  } catch {
    return new Set();
  }
}

function opened() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kFiles);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function done(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => reject(transaction.error);
  });
}

// Opens the store; a browser that keeps nothing (a private window that refuses IndexedDB)
// gets a store that lasts as long as the page, and `lasting` says so; so does the page exported
// as one file (`inMemory`, with the files it carries), a snapshot of its own.
// `onError(text)` hears of a change the storage refused (when it is full).
export async function openStore({inMemory = null, onError = () => {}} = {}) {
  const files = new Map(inMemory ?? []);
  let database = null;
  try {
    if (inMemory !== null) throw new Error('kept in memory');
    database = await opened();
    const transaction = database.transaction(kFiles, 'readonly');
    const objects = transaction.objectStore(kFiles);
    await new Promise((resolve, reject) => {
      const cursor = objects.openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          resolve();
          return;
        }
        files.set(at.key, new Uint8Array(at.value));
        at.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    });
    navigator.storage?.persist?.().catch(() => {});
    localStorage.setItem(kNames, JSON.stringify([...files.keys()]));
  } catch {
    database = null;
  }

  // Each change is a transaction of its own; the names are written down once it is done.
  const pending = new Set();
  const write = (action) => {
    if (database === null) return Promise.resolve();
    const transaction = database.transaction(kFiles, 'readwrite');
    action(transaction.objectStore(kFiles));
    const written = done(transaction).catch((error) => onError(`not kept in the browser: ${error?.message ?? error}`)).then(() => {
      pending.delete(written);
      localStorage.setItem(kNames, JSON.stringify([...files.keys()]));
    });
    pending.add(written);
    return written;
  };
  return {
    lasting: database !== null,
    files,  // read it, never change it: put and remove keep the storage in step
    // Resolves once every change made so far is in the storage.
    settled: () => Promise.all([...pending]),
    get writing() { return pending.size > 0; },
    put(name, bytes) {
      files.set(name, bytes);
      return write((objects) => objects.put(bytes, name));
    },
    remove(name) {
      files.delete(name);
      return write((objects) => objects.delete(name));
    },
  };
}
