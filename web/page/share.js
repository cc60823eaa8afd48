// Sharing a script: a link that carries it (compressed, in the fragment, which the browser
// never sends to a server), a snippet that embeds the page in a compact mode (the screen and
// Run), and the whole page as one HTML file that runs offline.

const kFragment = 's=';

async function through(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function base64url(bytes) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64(text) {
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The page's address with the script `name` and `text` in its fragment; `query` ("embed=1")
// for the compact page.
export async function scriptLink(name, text, query = '') {
  const packed = await through(new TextEncoder().encode(JSON.stringify({name, text})), new CompressionStream('deflate-raw'));
  const base = `${location.origin}${location.pathname}`;
  return `${base}${query ? `?${query}` : ''}#${kFragment}${base64url(packed)}`;
}

// The script a link carries, {name, text}, or null when its fragment holds none (or a
// damaged one).
export async function linkedScript(fragment) {
  if (!fragment.startsWith(`#${kFragment}`)) return null;
  try {
    const bytes = await through(fromBase64(fragment.slice(1 + kFragment.length)), new DecompressionStream('deflate-raw'));
    const {name, text} = JSON.parse(new TextDecoder().decode(bytes));
    if (typeof name !== 'string' || typeof text !== 'string') return null;
    return {name: safeName(name), text};
  } catch {
    return null;
  }
}

// A name from elsewhere kept inside the page's folder: no absolute path, no "..".
export function safeName(name) {
  const parts = name.replaceAll('\\', '/').split('/').filter((part) => part !== '' && part !== '.' && part !== '..');
  return parts.length > 0 ? parts.join('/') : 'shared.scr';
}

export function embedSnippet(link) {
  const escaped = link.replaceAll('&', '&amp;').replaceAll('"', '&quot;');
  return `<iframe src="${escaped}" width="680" height="560" style="border:0" allow="fullscreen" ` +
         `title="a VORANEX script"></iframe>`;
}

// The page as one HTML file: its style, its code, the worker and the module inlined, and the
// script `script` ({name, text}) with the files `files` (name -> bytes) ready in it.
export async function exportedPage(script, files) {
  const get = async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`cannot read ${name} (${response.status})`);
    return response;
  };
  const [html, style, code, worker, module, wasm, data] = await Promise.all([
    get('index.html').then((r) => r.text()), get('style.css').then((r) => r.text()),
    get('page.js').then((r) => r.text()), get('worker.js').then((r) => r.text()),
    get('voranex.js').then((r) => r.text()), get('voranex.wasm').then((r) => r.arrayBuffer()),
    get('voranex.data').then((r) => r.arrayBuffer()),
  ]);
  const bundle = {
    worker, module, wasm: base64url(new Uint8Array(wasm)), data: base64url(new Uint8Array(data)), script,
    files: [...files].map(([name, bytes]) => [name, base64url(bytes)]),
  };
  // Nothing inlined may end the element it stands in.
  const json = JSON.stringify(bundle).replaceAll('<', '\\u003c');
  return html
      .replace(/<script>\n\/\/ The emulated PC starts[^]*?<\/script>\n/, '')
      .replace('<link rel="stylesheet" href="style.css">', () => `<style>\n${style.replaceAll('</style', '<\\/style')}</style>`)
      .replace('<script src="page.js"></script>', () =>
        `<script type="application/json" id="bundle">${json}</script>\n` +
        `<script>\n${code.replaceAll('</script', '<\\/script')}</script>`);
}

// In the exported page: the bundle it carries, with the worker's code as an address to start
// it from; null in the page served as usual.
export function carriedBundle() {
  const element = document.getElementById('bundle');
  if (element === null) return null;
  const bundle = JSON.parse(element.textContent);
  const url = (text) => URL.createObjectURL(new Blob([text], {type: 'text/javascript'}));
  return {
    workerUrl: url(bundle.worker),
    module: bundle.module,
    wasm: fromBase64(bundle.wasm).buffer,
    data: fromBase64(bundle.data).buffer,
    script: bundle.script,
    files: bundle.files.map(([name, bytes]) => [name, fromBase64(bytes)]),
  };
}
