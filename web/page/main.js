// The page: the screen, the editor, the messages, the files and the buttons. The emulated PC
// runs in a worker (worker.js, through machine.js); the page hands it the visitor's keys,
// mouse and files and shows its frames.
// Addresses: ?example=NAME loads one of the examples (desktop without one) and runs it,
// &run=0 only loads it; #s=... (a copied link) loads the script it carries; ?embed=1 is the
// compact page (the screen and Run) that the embed snippet shows.
import {createAccess} from './access.js';
import {createEditor} from './editor.js';
import {createFileList, download, droppedFiles, isScript, pickedFiles, zipOf} from './files.js';
import {createMachine, isRunning} from './machine.js';
import {createMessages} from './messages.js';
import {createScreen} from './screen.js';
import {createShareMenu} from './share-menu.js';
import {carriedBundle, linkedScript, safeName} from './share.js';
import {createSound} from './sound.js';
import {openStore, storedNames} from './store.js';

// The examples' menu: examples/NAME.scr, with what each shows.
const kExamples = [
  ['desktop', 'desktop: windows, buttons, drawing'],
  ['clock', 'clock: the time, drawn'],
  ['paint', 'paint: colour buttons and a canvas'],
  ['slideshow', 'slideshow: pictures, one a click'],
  ['calculator', 'calculator: buttons that count'],
  ['adventure', 'adventure: a text adventure'],
  ['lights', 'lights: a game on the desktop'],
  ['bakery', 'bakery: scripts sharing through exclusive sections'],
  ['typist', 'typist: keys, colours and the clock'],
  ['gallery', 'gallery: the example pictures'],
  ['multitask', 'multitask: three scripts side by side'],
  ['hello', 'hello: print, colours, a loop'],
];
const kRemembered = 'voranex.editing';
const kWarn = 'voranex.warn';
const kSpeed = 'voranex.speed';

const $ = (id) => document.getElementById(id);
const parameters = new URLSearchParams(location.search);
const embedded = parameters.get('embed') === '1';
if (embedded) document.body.classList.add('embed');
const bundle = carriedBundle();

const statusText = $('status');
const nameField = $('name');
const warnBox = $('warn');
const exampleMenu = $('example');
for (const [name, title] of kExamples) exampleMenu.append(new Option(title, name));
// --warn costs speed (the run's lines take the slower way through the interpreter): asked for.
warnBox.checked = localStorage.getItem(kWarn) === 'yes';
// --speed: lines a second of all scripts together, for scripts that time themselves by
// counting; 0 (or nothing) runs them as fast as they go. Kept for the next visit.
const speedBox = $('speed');
speedBox.value = localStorage.getItem(kSpeed) ?? '';
const speed = () => Math.max(0, Math.floor(Number(speedBox.value) || 0));

let store = null;
let examples = [];
let savedText = null;  // the editor's text as its file holds it (null: no such file yet)
let runningName = null;
let noteShown = null;
let checkedText = null;  // the text the checker's findings shown are of
let saidEnding = 0;  // the run whose end the screen reader's switch has said

function setStatus(text) {
  if (statusText.textContent !== text) statusText.textContent = text;
}

// ---- the screen and the emulated PC

const sound = createSound();
const access = createAccess({
  $,
  post: (message) => machine.post(message),
  input: (message) => machine.input(message),
  onZoom: (steps) => screen.setZoom(steps),
  onContrast: () => {},
});
const machine = createMachine({
  files: () => store?.files ?? new Map(),
  bundle,
  greeting: () => [{type: 'access', ...access.switches}],
  on: {
    heard: (message) => access.heard(message),
    ready: (names) => {
      examples = names;
      $('run').disabled = false;
      fileList?.render();
      if (!machine.running && statusText.textContent === 'loading…') setStatus('ready');
    },
    frame: (message) => screen.show(message),
    state: showState,
    beep: () => sound.beep(),
    message: ({text}) => messages.add(text),
    warnings: ({text}) => {
      for (const line of text.split('\n')) if (line !== '') messages.add(line);
    },
    files: ({changed, deleted}) => {
      for (const {name, bytes} of changed) store.put(name, bytes);
      for (const name of deleted) store.remove(name);
      fileList.render();
    },
    saved: ({name, bytes}) => {
      store.put(name, bytes);
      fileList.render();
      download(name, bytes, name.endsWith('.gif') ? 'image/gif' : 'image/png');
      note(`saved ${name}`);
    },
    note: ({text}) => note(text),
  },
});

const screen = createScreen({
  canvas: $('screen'),
  area: $('screen-area'),
  keyRow: $('key-row'),
  input: (message) => machine.input(message),
  actions: {
    fullScreen: () => screen.toggleFullScreen(), screenshot, record,
    mouseKeys: () => access.toggle('mouseKeys'),
    highContrast: () => access.toggle('highContrast'),
    zoomIn: () => access.zoomBy(1),
    zoomOut: () => access.zoomBy(-1),
    zoomOff: () => access.zoomBy(-4),
  },
  onFirstTouch: () => sound.allow(),
  onBlur: () => machine.post({type: 'blur'}),
});
screen.setZoom(access.zoom);

// What the page opens with. An example that runs starts at once, before the editor and the
// storage are up, unless the visitor has a version of it of their own (which the storage
// holds).
const linkGiven = bundle !== null || location.hash.startsWith('#s=');
const rememberedName = localStorage.getItem(kRemembered);
const askedExample = parameters.get('example');
const openingExample = kExamples.some(([name]) => name === askedExample) ? askedExample : 'desktop';
const opensRemembered = askedExample === null && rememberedName !== null && storedNames().has(rememberedName);
const runsAtOnce = !linkGiven && !opensRemembered && parameters.get('run') !== '0' &&
                   !storedNames().has(`examples/${openingExample}.scr`);
if (runsAtOnce) {
  sound.allow();
  runningName = `examples/${openingExample}.scr`;
  machine.run(runningName, null, warnBox.checked, speed());
}

// A state comes with every slice: the page is laid out and painted again only when what it
// shows changes, so that a run that waits costs nothing here either.
function showState(state) {
  const running = isRunning(state);
  $('stop').disabled = !running;
  const recordText = state.recording ? 'Stop recording' : 'Record';
  if ($('record').textContent !== recordText) $('record').textContent = recordText;
  $('record').classList.toggle('recording', Boolean(state.recording));
  let text = null;
  if (running) {
    text = `running ${runningName} (${state.state === 'idle' ? 'waiting' : 'busy'})`;
  } else if (state.state === 'ended') {
    text = `${runningName}: ${state.ending || `ended (status ${state.status})`}`;
    if (access.switches.speak && state.run !== saidEnding) {
      saidEnding = state.run;
      access.say(state.ending || `ended (status ${state.status})`);
    }
    if (state.note) text += `: ${state.note}`;
  }
  if (noteShown !== null && running) return;
  if (text !== null) setStatus(text);
}

// A word for a moment in the status line.
function note(text) {
  noteShown = text;
  setStatus(text);
  setTimeout(() => {
    if (noteShown !== text) return;
    noteShown = null;
    showState(machine.state);
  }, 3000);
}

function screenshot() {
  machine.post({type: 'screenshot'});
}

function record() {
  machine.post({type: 'record'});
}

// ---- the editor and the messages

const messages = createMessages({
  findingsList: $('findings'),
  messagesList: $('messages'),
  showLine: (line) => editor.showLine(line),
  showFileLine,
});

// A line of the script FILE (as the run named it, from its folder): in the editor, opened
// there first when it holds another script.
async function showFileLine(file, line) {
  const folder = runningName?.includes('/') ? runningName.slice(0, runningName.lastIndexOf('/') + 1) : '';
  const wanted = (folder + file.replaceAll('\\', '/')).toLowerCase();
  if (nameField.value.toLowerCase() !== wanted) {
    const name = [...store.files.keys(), ...examples].find((n) => n.toLowerCase() === wanted);
    if (name !== undefined && !(await openInEditor(name))) return;
  }
  editor.showLine(line);
}

const dirty = () => savedText === null ? editor.text !== '' : editor.text !== savedText;
function showDirty() {
  $('save').classList.toggle('unsaved', dirty());
}

const editor = createEditor({
  parent: $('editor'),
  check: async (text) => {
    await machine.whenReady();
    return machine.request({type: 'check', name: scriptName(), text});
  },
  onChange: showDirty,
  onFindings: (found, text) => {
    checkedText = text;
    messages.findings(found);
  },
  keys: [
    {key: 'Mod-s', run: () => (save(), true)},
    {key: 'Mod-Enter', run: () => (run(), true)},
  ],
});

const scriptName = () => safeName(nameField.value.trim() || 'untitled.scr');

function setScript(name, text, saved) {
  nameField.value = name;
  editor.text = text;
  savedText = saved;
  showDirty();
  editor.checkAgain();
}

// The editor's text into its file: the page's storage and the worker. An example run as it
// came is no file of the visitor's.
function save() {
  const name = scriptName();
  if (name !== nameField.value) savedText = store.files.has(name) ? new TextDecoder().decode(store.files.get(name)) : null;
  nameField.value = name;
  const text = editor.text;
  if (dirty() || store.files.has(name)) {
    const bytes = new TextEncoder().encode(text);
    store.put(name, bytes);
    machine.post({type: 'write', name, bytes: bytes.slice()});
  }
  savedText = text;
  localStorage.setItem(kRemembered, name);
  showDirty();
  fileList.render();
  return {name, text};
}

// Run: the editor's text is saved under its name and run in its folder. A run still going is
// stopped first.
async function run() {
  sound.allow();
  // A worker that replaces one that did not answer takes the run as soon as it is ready.
  if (!machine.loaded) return;
  const {name, text} = save();
  messages.clear();
  runningName = name;
  noteShown = null;
  await machine.run(name, text, warnBox.checked, speed());
  screen.focus();
}

// A script of the page's files into the editor; false when the visitor keeps the edits.
async function openInEditor(name) {
  if (dirty() && !confirm(`${nameField.value} has unsaved changes. Open ${name} instead?`)) return false;
  const text = await machine.request({type: 'read', name});
  if (text === null) return false;
  setScript(name, text, text);
  localStorage.setItem(kRemembered, name);
  return true;
}

async function loadExample(example, andRun) {
  await machine.whenReady();
  if (!(await openInEditor(`examples/${example}.scr`))) return;
  exampleMenu.value = example;
  if (andRun) run();
}

// ---- files

const fileList = {render() {}};
function createList() {
  Object.assign(fileList, createFileList({
    element: $('file-list'),
    store,
    examples: () => examples,
    readExample: (name) => machine.request({type: 'bytes', name}),
    onOpen: openInEditor,
    onDelete: (name) => {
      store.remove(name);
      machine.post({type: 'delete', name});
      if (name === nameField.value) savedText = null;
      showDirty();
      fileList.render();
    },
  }));
  fileList.render();
}

async function addFiles(files) {
  if (files.length === 0) return;
  for (const {name: given, bytes} of files) {
    const name = safeName(given);
    store.put(name, bytes);
    machine.post({type: 'write', name, bytes: bytes.slice()});
  }
  fileList.render();
  // The script nearest the top of what was opened goes into the editor.
  const scripts = files.map((f) => safeName(f.name)).filter(isScript).sort((a, b) => a.split('/').length - b.split('/').length);
  if (scripts.length > 0) {
    const name = scripts[0];
    if (!dirty() || confirm(`${nameField.value} has unsaved changes. Open ${name} instead?`)) {
      const text = new TextDecoder().decode(store.files.get(name));
      setScript(name, text, text);
      localStorage.setItem(kRemembered, name);
    }
  }
  note(`opened ${files.length === 1 ? files[0].name : `${files.length} files`}`);
}

// ---- sharing

const shareMenu = createShareMenu({$, script: () => ({name: scriptName(), text: editor.text}), files: () => store.files, note});

// ---- wiring

$('run').addEventListener('click', run);
$('stop').addEventListener('click', () => machine.stop());
$('save').addEventListener('click', save);
$('screenshot').addEventListener('click', screenshot);
$('record').addEventListener('click', record);
$('full-screen').addEventListener('click', () => screen.toggleFullScreen());
$('download-all').addEventListener('click', () => download('voranex-files.zip', zipOf(store.files), 'application/zip'));
warnBox.addEventListener('change', () => localStorage.setItem(kWarn, warnBox.checked ? 'yes' : 'no'));
speedBox.addEventListener('change', () => localStorage.setItem(kSpeed, speedBox.value));
exampleMenu.addEventListener('change', () => loadExample(exampleMenu.value, false));
nameField.addEventListener('change', () => {
  const name = scriptName();
  savedText = store.files.has(name) ? new TextDecoder().decode(store.files.get(name)) : null;
  showDirty();
  editor.checkAgain();
});
for (const id of ['open', 'open-folder']) {
  $(id).addEventListener('change', async (event) => {
    await addFiles(await pickedFiles(event.target.files));
    event.target.value = '';
  });
}
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) document.body.classList.remove('dropping');
});
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  await addFiles(await droppedFiles(event.dataTransfer));
});
window.addEventListener('beforeunload', (event) => {
  if (!dirty() && !store?.writing) return;
  event.preventDefault();
  event.returnValue = '';
});

// For the tests and the curious: what the page is doing.
let opened = false;  // the page has put what it opens with into the editor
window.voranex = {
  get ready() { return machine.ready; },
  get opened() { return opened; },
  get state() { return machine.state; },
  get firstFrameMilliseconds() { return screen.firstFrameMilliseconds; },
  get frames() { return screen.frames; },
  get scale() { return screen.scale; },
  get described() { return access.described; },
  get lasting() { return store?.lasting ?? false; },
  get dirty() { return dirty(); },
  // Whether the checker's findings shown are those of the editor's text.
  get checked() { return checkedText === editor.text; },
  stored: () => store.settled(),
  get lastLink() { return shareMenu.lastLink; },
  run,
  // Runs a file of the page's files as it stands (a folder's name alone: the run asks for the
  // script's name), the keys going to the screen.
  runFile: async (name) => {
    await machine.run(name, null, false);
    screen.focus();
  },
  stop: () => machine.stop(),
  settled: () => machine.settled(),
  ended: () => machine.ended(),
  textScreen: () => machine.request({type: 'text'}),
  scriptText: () => editor.text,
  setScript: (name, text) => setScript(name, text, null),
  // Writes a file into the page's files, as one opened from the visitor's disk.
  writeFile: (name, text) => addFiles([{name, bytes: typeof text === 'string' ? new TextEncoder().encode(text) : text}]),
  files: () => [...store.files.keys()],
  fileBytes: (name) => store.files.get(name),
  list: (folder) => machine.request({type: 'list', name: folder}),
};

// ---- start

async function start() {
  store = await openStore(bundle === null ? {onError: note} : {inMemory: bundle.files});
  if (!store.lasting && bundle === null) note('this browser keeps nothing: the files last as long as the page');
  for (const [name, bytes] of store.files) machine.post({type: 'write', name, bytes: bytes.slice()});
  createList();
  const linked = bundle?.script ?? await linkedScript(location.hash);
  if (linked !== null) {
    await machine.whenReady();
    const stored = store.files.get(linked.name);
    setScript(linked.name, linked.text, stored ? new TextDecoder().decode(stored) : null);
    setStatus(`${linked.name}: ready to run`);
    return;
  }
  if (opensRemembered && store.files.has(rememberedName)) {
    const text = new TextDecoder().decode(store.files.get(rememberedName));
    await machine.whenReady();
    setScript(rememberedName, text, text);
    setStatus(`${rememberedName}: ready to run`);
    return;
  }
  await loadExample(openingExample, !runsAtOnce && parameters.get('run') !== '0');
}
start().finally(() => { opened = true; });
