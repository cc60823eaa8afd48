// The page's files as the visitor handles them: opened from the disk (files, a folder, a
// dropped folder or zip, each keeping its paths so that a script finds `pics\photo.bmp`
// beside it), listed with their sizes, downloaded one by one or all as a zip, deleted.
import {unzipSync, zipSync} from 'fflate';

export const isScript = (name) => /\.(scr|txt|bas)$/i.test(name);

// Hands `bytes` to the browser as a download named after the last part of `name`.
export function download(name, bytes, type = 'application/octet-stream') {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name.slice(name.lastIndexOf('/') + 1);
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

export function zipOf(files) {
  const entries = {};
  for (const [name, bytes] of files) entries[name] = [bytes, {level: 6}];
  return zipSync(entries);
}

// A zip's files: below a folder named after the zip unless they all are in one folder already.
function unzipped(zipName, bytes) {
  const entries = Object.entries(unzipSync(bytes)).filter(([name]) => !name.endsWith('/'));
  const tops = new Set(entries.map(([name]) => (name.includes('/') ? name.split('/')[0] : '')));
  const prefix = tops.size === 1 && !tops.has('') ? '' : `${zipName.replace(/\.zip$/i, '')}/`;
  return entries.map(([name, content]) => ({name: prefix + name, bytes: content}));
}

async function entryFiles(entry) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    return [{name: entry.fullPath.replace(/^\//, ''), file}];
  }
  const reader = entry.createReader();
  const found = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) break;
    for (const child of batch) found.push(...await entryFiles(child));
  }
  return found;
}

// What was dropped: files, folders (with their paths), zips (unpacked).
export async function droppedFiles(dataTransfer) {
  const entries = [...dataTransfer.items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
  const found = [];
  if (entries.length > 0) {
    for (const entry of entries) found.push(...await entryFiles(entry));
  } else {
    for (const file of dataTransfer.files) found.push({name: file.name, file});
  }
  return readAll(found);
}

// Files from an <input type=file>, with the folder's paths when a folder was picked.
export function pickedFiles(fileList) {
  return readAll([...fileList].map((file) => ({name: file.webkitRelativePath || file.name, file})));
}

async function readAll(found) {
  const files = [];
  for (const {name, file} of found) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (/\.zip$/i.test(name)) files.push(...unzipped(name, bytes));
    else files.push({name, bytes});
  }
  return files;
}

function sizeText(bytes) {
  return bytes < 1024 ? `${bytes} B` : bytes < 1024 * 1024 ? `${(bytes / 1024).toFixed(1)} KB` : `${(bytes / 1048576).toFixed(1)} MB`;
}

// The list of files in `element`: the visitor's (from `store`), then the examples (names,
// whose bytes `readExample(name)` gives); each can be downloaded, opened in the editor (a
// script) and, the visitor's, deleted.
export function createFileList({element, store, examples, readExample, onOpen, onDelete}) {
  function row(name, bytes, own) {
    const item = document.createElement('li');
    item.dataset.name = name;
    const label = document.createElement(isScript(name) ? 'button' : 'span');
    label.className = 'file-name';
    label.textContent = name;
    if (isScript(name)) {
      label.title = 'open in the editor';
      label.addEventListener('click', () => onOpen(name));
    }
    const size = document.createElement('span');
    size.className = 'file-size';
    size.textContent = bytes === null ? '' : sizeText(bytes.length);
    const save = document.createElement('button');
    save.className = 'download';
    save.textContent = '⤓';
    save.title = `download ${name}`;
    save.addEventListener('click', async () => download(name, bytes ?? await readExample(name)));
    item.append(label, size, save);
    if (own) {
      const remove = document.createElement('button');
      remove.className = 'delete';
      remove.textContent = '✕';
      remove.title = `delete ${name}`;
      remove.addEventListener('click', () => {
        if (confirm(`Delete ${name}?`)) onDelete(name);
      });
      item.append(remove);
    }
    return item;
  }

  return {
    render() {
      const own = [...store.files.keys()].sort();
      const list = document.createElement('ul');
      list.id = 'own-files';
      for (const name of own) list.append(row(name, store.files.get(name), true));
      if (own.length === 0) {
        const none = document.createElement('li');
        none.className = 'none';
        none.textContent = 'none yet: Run, Save and Open put files here';
        list.append(none);
      }
      const bundled = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = `examples (${examples().length})`;
      const exampleList = document.createElement('ul');
      for (const name of [...examples()].sort()) {
        if (!store.files.has(name)) exampleList.append(row(name, null, false));
      }
      bundled.append(summary, exampleList);
      element.replaceChildren(list, bundled);
    },
  };
}
