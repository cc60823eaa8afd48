// The module runs in this worker, beside the page: the page stays responsive whatever a script
// does, and its Stop still ends a run that no longer answers (see page.js).
//
// Messages from the page: {type: 'run', name, text, run} (the editor's script, written to
// `name` and run; `run` numbers the run in the state messages), 'stop', 'key', 'mouse', 'blur', {type: 'write', name, bytes} (a file from the visitor's
// disk), {type: 'read', name, id}, {type: 'list', name, id}, {type: 'text', id} (the text screen).
// To the page: 'ready', 'frame', 'state', 'ended', 'beep', 'message' (standard error), 'reply'.
'use strict';

// Emscripten's code (voranex.js) shares the worker's global scope: everything but `Module`
// stays in this function.
(() => {
  const kRoot = '/voranex';  // the run's directory: the examples, data\8bit.Wgd, the visitor's files
  const kSliceMilliseconds = 8;
  const kFrameMilliseconds = 1000 / 60;

  self.Module = {
    print: () => {},  // the text screen is on the canvas
    printErr: (text) => postMessage({type: 'message', text}),
    onRuntimeInitialized: () => {
      api = {
        run: self.Module.cwrap('vx_run', 'number', ['string', 'string']),
        slice: self.Module.cwrap('vx_slice', 'number', ['number']),
        waitMilliseconds: self.Module.cwrap('vx_wait_ms', 'number', []),
        stop: self.Module.cwrap('vx_stop', null, []),
        finish: self.Module.cwrap('vx_finish', 'number', []),
        key: self.Module.cwrap('vx_key', null, ['string', 'string', 'number', 'number']),
        mouse: self.Module.cwrap('vx_mouse', null, ['number', 'number', 'number']),
        focusLost: self.Module.cwrap('vx_focus_lost', null, []),
        frame: self.Module.cwrap('vx_frame', 'number', ['number']),
        frameWidth: self.Module.cwrap('vx_frame_width', 'number', []),
        frameHeight: self.Module.cwrap('vx_frame_height', 'number', []),
        textScreen: self.Module.cwrap('vx_text_screen', 'string', []),
        passes: self.Module.cwrap('vx_passes', 'number', []),
        inputWaiting: self.Module.cwrap('vx_input_waiting', 'number', []),
        beeps: self.Module.cwrap('vx_beeps', 'number', []),
      };
      FS.chdir(kRoot);
      postMessage({type: 'ready'});
      for (const message of early.splice(0)) handle(message);
    },
  };

  let api = null;
  const early = [];  // messages that came before the module was ready
  let running = false;
  let due = 0;  // the number of the step that is due; an older one that comes is dropped
  let lastFrame = -Infinity;
  let beeps = 0;
  let inputs = 0;  // input messages taken
  let run = 0;  // the page's number of the run
  let runStarted = 0;

  // The next step of the run: at once (through a message port, which no timer's clamping holds
  // up) or after a wait.
  const wake = new MessageChannel();
  wake.port1.onmessage = (event) => step(event.data);
  function schedule(milliseconds) {
    const token = ++due;
    if (milliseconds <= 0)
      wake.port2.postMessage(token);
    else
      setTimeout(() => step(token), milliseconds);
  }

  function step(token) {
    if (token !== due || !running) return;
    const end = api.slice(kSliceMilliseconds);
    const now = performance.now();
    if (end !== 1 || now - lastFrame >= kFrameMilliseconds) postFrame(false);
    const newBeeps = api.beeps();
    if (newBeeps !== beeps) postMessage({type: 'beep'});
    beeps = newBeeps;
    if (end === 0) {
      finishRun();
      return;
    }
    postState(end === 2 ? 'idle' : 'busy');
    schedule(end === 2 ? api.waitMilliseconds() : 0);
  }

  function postFrame(again) {
    const pixels = api.frame(again ? 1 : 0);
    if (pixels === 0) return;
    lastFrame = performance.now();
    const width = api.frameWidth(), height = api.frameHeight();
    const bytes = HEAPU8.slice(pixels, pixels + width * height * 4);
    postMessage({type: 'frame', width, height, pixels: bytes.buffer}, [bytes.buffer]);
  }

  function postState(state, extra = {}) {
    postMessage({type: 'state', state, run, passes: api.passes(), waiting: api.inputWaiting(), inputs, ...extra});
  }

  function finishRun() {
    running = false;
    ++due;
    const status = api.finish();
    postFrame(false);
    // What the module holds of the browser's memory: the next run takes its place.
    postState('ended', {status, milliseconds: performance.now() - runStarted, memory: HEAPU8.length});
  }

  function writeFile(name, bytes) {
    const path = `${kRoot}/${name}`;
    const parts = path.split('/').filter((part) => part !== '');
    let dir = '';
    for (const part of parts.slice(0, -1)) {
      dir += '/' + part;
      if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
    }
    FS.writeFile(path, bytes);
  }

  function start(name, text, number) {
    if (running) {
      api.stop();
      finishRun();
    }
    writeFile(name, text);
    run = number;
    runStarted = performance.now();
    beeps = 0;
    lastFrame = -Infinity;
    const started = api.run(kRoot, name);
    postFrame(true);
    if (started === 1) {
      running = true;
      postState('busy');
      schedule(0);
      return;
    }
    if (started === 0) {
      finishRun();
      return;
    }
    postState('ended', {status: -1});  // the machine could not be made
  }

  // Wakes a run that waits: the input may be what it waits for.
  function inputTaken() {
    ++inputs;
    if (running) schedule(0);
  }

  function handle(message) {
    switch (message.type) {
      case 'run':
        start(message.name, message.text, message.run);
        break;
      case 'stop':
        if (running) {
          api.stop();
          finishRun();
        }
        break;
      case 'key':
        api.key(message.key, message.code, message.down ? 1 : 0, message.flags);
        inputTaken();
        break;
      case 'mouse':
        api.mouse(message.x, message.y, message.buttons);
        inputTaken();
        break;
      case 'blur':
        api.focusLost();
        break;
      case 'write':
        writeFile(message.name, new Uint8Array(message.bytes));
        break;
      case 'read': {
        const path = `${kRoot}/${message.name}`;
        const text = FS.analyzePath(path).exists ? FS.readFile(path, {encoding: 'utf8'}) : null;
        postMessage({type: 'reply', id: message.id, value: text});
        break;
      }
      case 'list': {
        const path = `${kRoot}/${message.name}`;
        const names = FS.analyzePath(path).exists ? FS.readdir(path).filter((n) => n !== '.' && n !== '..') : [];
        postMessage({type: 'reply', id: message.id, value: names});
        break;
      }
      case 'text':
        postMessage({type: 'reply', id: message.id, value: api.textScreen()});
        break;
    }
  }

  onmessage = (event) => {
    if (api === null)
      early.push(event.data);
    else
      handle(event.data);
  };

  importScripts('voranex.js');
})();
