// The page: the canvas, the editor and the buttons. The emulated PC runs in a worker
// (worker.js); the page hands it the visitor's keys, mouse and files and shows its frames.
// URL parameters: ?example=NAME loads one of the examples (default desktop), &run=0 only
// loads it.
'use strict';

const kExamples = ['desktop', 'gallery', 'multitask', 'hello'];
// A Stop that the worker has not answered in this time (a script busy inside one statement)
// ends the worker itself; a new one takes its place.
const kStopAnswerMilliseconds = 2000;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', {alpha: false});
const runButton = document.getElementById('run');
const stopButton = document.getElementById('stop');
const statusText = document.getElementById('status');
const exampleMenu = document.getElementById('example');
const nameField = document.getElementById('name');
const editor = document.getElementById('script');
const messages = document.getElementById('messages');

let worker = null;
let ready = false;
let state = {state: 'none', run: 0, passes: 0, waiting: 0, inputs: 0};
let runsStarted = 0;
let inputsSent = 0;
let buttons = 0;
let scale = 1;
let nextRequest = 1;
const replies = new Map();
const visitorFiles = new Map();  // name -> bytes: written again into a new worker
const stateWatchers = new Set();
let firstFrameMilliseconds = null;
let frames = 0;

function startWorker() {
  ready = false;
  inputsSent = 0;
  worker = new Worker('worker.js');
  worker.onmessage = (event) => received(event.data);
  for (const [name, bytes] of visitorFiles) worker.postMessage({type: 'write', name, bytes: bytes.slice()});
}

function received(message) {
  switch (message.type) {
    case 'ready':
      ready = true;
      runButton.disabled = false;
      if (state.state === 'none') statusText.textContent = 'ready';
      break;
    case 'frame':
      showFrame(message);
      break;
    case 'state':
      if (message.run === runsStarted) setState(message);  // else of a run already replaced
      break;
    case 'beep':
      beep();
      break;
    case 'message':
      messages.textContent += message.text + '\n';
      break;
    case 'reply':
      replies.get(message.id)?.(message.value);
      replies.delete(message.id);
      break;
  }
}

function request(message) {
  return new Promise((resolve) => {
    const id = nextRequest++;
    replies.set(id, resolve);
    worker.postMessage({...message, id});
  });
}

function setState(next) {
  state = next;
  showState();
  for (const watcher of [...stateWatchers]) watcher();
}

const isRunning = () => state.state === 'starting' || state.state === 'busy' || state.state === 'idle';

// A state comes with every slice: the page is laid out and painted again only when what it
// shows changes, so that a run that waits costs nothing here either.
function showState() {
  const running = isRunning();
  stopButton.disabled = !running;
  let text = null;
  if (running)
    text = `running ${state.name ?? nameField.value} (${state.state === 'idle' ? 'waiting' : 'busy'})`;
  else if (state.state === 'ended')
    text = state.status === -1 ? 'could not start' : `ended with status ${state.status}${state.note ?? ''}`;
  if (text !== null && statusText.textContent !== text) statusText.textContent = text;
}

// The picture at the largest whole scale of device pixels that fits the screen's area.
function fitCanvas() {
  const area = document.getElementById('screen-area');
  const ratio = window.devicePixelRatio || 1;
  const fit = Math.floor(Math.min(area.clientWidth * ratio / canvas.width, area.clientHeight * ratio / canvas.height));
  scale = Math.max(1, fit);
  canvas.style.width = `${canvas.width * scale / ratio}px`;
  canvas.style.height = `${canvas.height * scale / ratio}px`;
  // On whole device pixels: the picture's pixels stay sharp, and the pointer's place (which
  // the browser gives in whole pixels) falls in the screen pixel under it.
  canvas.style.transform = '';
  const box = canvas.getBoundingClientRect();
  const dx = Math.round(box.left * ratio) / ratio - box.left, dy = Math.round(box.top * ratio) / ratio - box.top;
  canvas.style.transform = `translate(${dx}px, ${dy}px)`;
}

function showFrame({width, height, pixels}) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    fitCanvas();
  }
  context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
  if (firstFrameMilliseconds === null) firstFrameMilliseconds = performance.now();
  ++frames;
}

// The sound is suspended between tones: a running AudioContext renders silence all the time.
let audio = null;
let tones = 0;
// The BIOS bell: the timer divisor 533h, about 896 Hz, for a fifth of a second.
function beep() {
  if (audio === null) return;  // the page may sound only after the visitor has acted on it
  audio.resume();
  const tone = audio.createOscillator();
  const volume = audio.createGain();
  tone.type = 'square';
  tone.frequency.value = 1193182 / 0x533;
  volume.gain.value = 0.05;
  tone.connect(volume).connect(audio.destination);
  tone.onended = () => {
    if (--tones === 0) audio.suspend();
  };
  ++tones;
  tone.start();
  tone.stop(audio.currentTime + 0.2);
}
function allowSound() {
  if (audio !== null || !window.AudioContext) return;
  audio = new AudioContext();
  audio.suspend();
}

// Run: the editor's text is written under its name and run. A run still going is stopped first.
async function run() {
  allowSound();
  if (!ready) return;
  if (isRunning()) await stop();
  const name = nameField.value.trim() || 'untitled.scr';
  messages.textContent = '';
  runsStarted += 1;
  setState({state: 'starting', run: runsStarted, passes: 0, waiting: 0, inputs: inputsSent, name});
  worker.postMessage({type: 'run', name, text: editor.value, run: runsStarted});
  canvas.focus();
}

// Stop: the run ends as "system" ends it. A worker that does not answer is replaced.
async function stop() {
  if (!isRunning()) return;
  const run = runsStarted;
  worker.postMessage({type: 'stop'});
  const answered = await waitForState(() => state.run !== run || state.state === 'ended', kStopAnswerMilliseconds);
  if (answered) return;
  worker.terminate();
  startWorker();
  setState({...state, state: 'ended', status: 4, note: ' (the script did not answer: its worker was ended)'});
}

function waitForState(condition, milliseconds) {
  return new Promise((resolve) => {
    if (condition()) {
      resolve(true);
      return;
    }
    const timer = milliseconds === undefined ? null : setTimeout(() => {
      stateWatchers.delete(watcher);
      resolve(false);
    }, milliseconds);
    const watcher = () => {
      if (!condition()) return;
      stateWatchers.delete(watcher);
      clearTimeout(timer);
      resolve(true);
    };
    stateWatchers.add(watcher);
  });
}

async function loadExample(example, andRun) {
  const name = `examples/${example}.scr`;
  const text = await request({type: 'read', name});
  if (text === null) return;
  nameField.value = name;
  editor.value = text;
  exampleMenu.value = example;
  if (andRun) run();
}

async function openFiles(files) {
  let script = null;
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    visitorFiles.set(file.name, bytes);
    worker.postMessage({type: 'write', name: file.name, bytes: bytes.slice()});
    if (/\.(scr|txt|bas)$/i.test(file.name)) script = {name: file.name, text: new TextDecoder().decode(bytes)};
  }
  if (script !== null) {
    nameField.value = script.name;
    editor.value = script.text;
  }
  statusText.textContent = `opened ${[...files].map((f) => f.name).join(', ')}`;
}

function sendInput(message) {
  if (!isRunning()) return;
  inputsSent += 1;
  worker.postMessage(message);
}

// The screen pixel under the pointer.
function screenPixel(event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - box.left) * canvas.width / box.width),
    y: Math.floor((event.clientY - box.top) * canvas.height / box.height),
  };
}

function mouse(event) {
  const {x, y} = screenPixel(event);
  buttons = event.buttons & 7;
  sendInput({type: 'mouse', x, y, buttons});
}

function keyFlags(event) {
  return (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.getModifierState('NumLock') ? 4 : 0) |
         (event.getModifierState('CapsLock') ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
}

function toggleFullScreen() {
  const area = document.getElementById('screen-area');
  if (document.fullscreenElement) document.exitFullscreen();
  else area.requestFullscreen?.();
}

function key(event, down) {
  // The browser keeps its own full screen and its developer tools.
  if (event.key === 'F11' || event.key === 'F12' || event.metaKey) return;
  event.preventDefault();
  // Alt+Enter switches the screen to full screen and back, as in the window.
  if (event.key === 'Enter' && event.altKey) {
    if (down && !event.repeat) toggleFullScreen();
    return;
  }
  sendInput({type: 'key', key: event.key, code: event.code, down, flags: keyFlags(event)});
}

canvas.addEventListener('keydown', (event) => key(event, true));
canvas.addEventListener('keyup', (event) => key(event, false));
canvas.addEventListener('blur', () => worker.postMessage({type: 'blur'}));
canvas.addEventListener('mousedown', (event) => {
  allowSound();
  canvas.focus();
  event.preventDefault();
  mouse(event);
});
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
// Over the canvas, and anywhere while a button is held (a drag may leave the canvas).
window.addEventListener('mousemove', (event) => {
  if (event.target === canvas || buttons !== 0) mouse(event);
});
window.addEventListener('mouseup', (event) => {
  if (event.target === canvas || buttons !== 0) mouse(event);
});
window.addEventListener('resize', fitCanvas);
document.addEventListener('fullscreenchange', () => {
  fitCanvas();
  canvas.focus();
});

runButton.addEventListener('click', run);
stopButton.addEventListener('click', stop);
document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
exampleMenu.addEventListener('change', () => loadExample(exampleMenu.value, false));
document.getElementById('open').addEventListener('change', (event) => openFiles(event.target.files));

// For the tests and the curious: what the page is doing.
window.voranex = {
  get ready() { return ready; },
  get state() { return state; },
  get firstFrameMilliseconds() { return firstFrameMilliseconds; },
  get frames() { return frames; },
  get scale() { return scale; },
  run,
  stop,
  // Resolves once every input sent has reached the emulated PC and the run waits for more
  // (or has ended).
  settled() {
    return waitForState(() => state.run === runsStarted && state.inputs === inputsSent && state.waiting === 0 &&
                              (state.state === 'idle' || state.state === 'ended'));
  },
  ended() { return waitForState(() => state.run === runsStarted && state.state === 'ended'); },
  textScreen() { return request({type: 'text'}); },
  // Writes a file beside the examples, as a file opened from the visitor's disk.
  writeFile(name, text) {
    const bytes = new TextEncoder().encode(text);
    visitorFiles.set(name, bytes);
    worker.postMessage({type: 'write', name, bytes: bytes.slice()});
  },
  list(folder) { return request({type: 'list', name: folder}); },
};

startWorker();
fitCanvas();
const parameters = new URLSearchParams(location.search);
const example = kExamples.includes(parameters.get('example')) ? parameters.get('example') : 'desktop';
loadExample(example, parameters.get('run') !== '0');
