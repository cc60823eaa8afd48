// The module runs in this worker, beside the page: the page stays responsive whatever a script
// does, and its Stop still ends a run that no longer answers (see page/machine.js).
//
// The page's files live in /voranex: the examples (copied from /bundle/examples, where the
// module's data unpacks them) and the visitor's files, which the page keeps in the browser's
// storage and writes into every new worker. A script runs in its own folder there. What runs
// change (screenshots, recordings, whatever appears) the worker tells the page.
//
// Messages from the page: {type: 'access', speak, mouseKeys, highContrast} (the page's switches),
// {type: 'press', id, window} (a button or title bar of the screen reader's list), {type: 'run', name, text, run, warn, speed} (the editor's script, written to
// `name` (unless null) and run in its folder; `run` numbers the run in the state messages), 'stop', 'key',
// 'mouse', 'blur', {type: 'write', name, bytes}, {type: 'delete', name}, {type: 'read', name,
// id} (as text; 'bytes' as bytes), {type: 'list', name, id}, {type: 'text', id} (the text screen), {type: 'check', name,
// text, id} (the checker's findings), 'screenshot', 'record'.
// To the page: 'ready' (with the examples' names), 'frame', 'state', 'beep', 'heard' (what the
// screen reader's switch hears: said lines, the described screen as JSON), 'message'
// (standard error), 'warnings' (--warn's findings), 'files' (changed and deleted files),
// 'saved' (a screenshot or a recording, with its bytes), 'note', 'reply'.
'use strict';

// Emscripten's code (voranex.js) shares the worker's global scope: everything but `Module`
// stays in this function.
(() => {
  const kRoot = '/voranex';
  const kBundle = '/bundle';
  const kSliceMilliseconds = 8;
  const kFrameMilliseconds = 1000 / 60;
  // While a run goes on, the files it changed are looked for this often.
  const kScanMilliseconds = 1000;

  self.Module = {
    print: () => {},  // the text screen is on the canvas
    printErr: (text) => postMessage({type: 'message', text}),
    onRuntimeInitialized: () => {
      const wrap = self.Module.cwrap;
      api = {
        run: wrap('vx_run', 'number', ['string', 'string', 'number', 'number']),
        slice: wrap('vx_slice', 'number', ['number']),
        waitMilliseconds: wrap('vx_wait_ms', 'number', []),
        stop: wrap('vx_stop', null, []),
        finish: wrap('vx_finish', 'number', []),
        ending: wrap('vx_ending', 'string', []),
        key: wrap('vx_key', null, ['string', 'string', 'number', 'number']),
        mouse: wrap('vx_mouse', null, ['number', 'number', 'number']),
        focusLost: wrap('vx_focus_lost', null, []),
        frame: wrap('vx_frame', 'number', ['number']),
        frameWidth: wrap('vx_frame_width', 'number', []),
        frameHeight: wrap('vx_frame_height', 'number', []),
        textScreen: wrap('vx_text_screen', 'string', []),
        passes: wrap('vx_passes', 'number', []),
        inputWaiting: wrap('vx_input_waiting', 'number', []),
        beeps: wrap('vx_beeps', 'number', []),
        warnings: wrap('vx_warnings', 'string', []),
        check: wrap('vx_check', 'string', ['string', 'string']),
        screenshot: wrap('vx_screenshot', 'string', []),
        record: wrap('vx_record', 'string', []),
        recording: wrap('vx_recording', 'number', []),
        access: wrap('vx_access', null, ['number', 'number', 'number']),
        said: wrap('vx_said', 'string', []),
        described: wrap('vx_described', 'string', []),
        press: wrap('vx_press', 'number', ['number', 'number']),
      };
      copyTree(kBundle, kRoot);
      for (const name of walk(kRoot)) known.set(name, stamp(name));
      FS.chdir(kRoot);
      postMessage({type: 'ready', examples: [...known.keys()]});
      for (const message of early.splice(0)) handle(message);
    },
  };

  let api = null;
  const early = [];  // messages that came before the module was ready
  let running = false;
  let due = 0;  // the number of the step that is due; an older one that comes is dropped
  let lastFrame = -Infinity;
  let lastScan = 0;
  let beeps = 0;
  let inputs = 0;  // input messages taken
  let run = 0;  // the page's number of the run
  let runStarted = 0;
  let recordingFile = null;  // the page's name of the recording under way
  let access = {speak: false, mouseKeys: false, highContrast: false};  // the page's switches
  const known = new Map();  // name -> the stamp the page knows the file by

  // ---- files

  const pathOf = (name) => `${kRoot}/${name}`;
  const folderOf = (name) => name.includes('/') ? name.slice(0, name.lastIndexOf('/')) : '';
  const isFile = (path) => FS.isFile(FS.stat(path).mode);

  function stamp(name) {
    const stat = FS.stat(pathOf(name));
    return `${stat.mtime.getTime()}:${stat.size}`;
  }

  // The files below `dir` as names relative to kRoot; the scripts' copies (temp\) left out.
  function walk(dir, names = []) {
    for (const entry of FS.readdir(dir)) {
      if (entry === '.' || entry === '..') continue;
      const path = `${dir}/${entry}`;
      if (isFile(path)) names.push(path.slice(kRoot.length + 1));
      else if (entry.toLowerCase() !== 'temp') walk(path, names);
    }
    return names;
  }

  function copyTree(from, to) {
    if (!FS.analyzePath(from).exists) return;
    for (const entry of FS.readdir(from)) {
      if (entry === '.' || entry === '..') continue;
      const source = `${from}/${entry}`, target = `${to}/${entry}`;
      if (isFile(source)) {
        writeFile(target.slice(kRoot.length + 1), FS.readFile(source));
      } else {
        copyTree(source, target);
      }
    }
  }

  function writeFile(name, bytes) {
    const parts = pathOf(name).split('/').filter((part) => part !== '');
    let dir = '';
    for (const part of parts.slice(0, -1)) {
      dir += '/' + part;
      if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
    }
    FS.writeFile(pathOf(name), bytes);
    known.set(name, stamp(name));
  }

  // A file deleted by the visitor; an example comes back as it was.
  function deleteFile(name) {
    const path = pathOf(name);
    if (FS.analyzePath(path).exists && isFile(path)) FS.unlink(path);
    known.delete(name);
    const original = `${kBundle}/${name}`;
    if (FS.analyzePath(original).exists) writeFile(name, FS.readFile(original));
  }

  // Tells the page which files changed, appeared or went away since it last heard.
  function scan() {
    lastScan = performance.now();
    const changed = [], deleted = [];
    const present = new Set(walk(kRoot));
    for (const name of present) {
      const now = stamp(name);
      if (known.get(name) === now) continue;
      known.set(name, now);
      changed.push({name, bytes: FS.readFile(pathOf(name))});
    }
    for (const name of [...known.keys()]) {
      if (present.has(name)) continue;
      known.delete(name);
      deleted.push(name);
    }
    if (changed.length > 0 || deleted.length > 0)
      postMessage({type: 'files', changed, deleted}, changed.map((file) => file.bytes.buffer));
  }

  // A screenshot or a finished recording: to the page, which keeps it and hands it over.
  function postSaved(path) {
    const name = path.slice(kRoot.length + 1);
    known.set(name, stamp(name));
    const bytes = FS.readFile(path);
    postMessage({type: 'saved', name, bytes}, [bytes.buffer]);
  }

  // ---- the run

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
    if (access.speak) postHeard();
    const newBeeps = api.beeps();
    if (newBeeps !== beeps) postMessage({type: 'beep'});
    beeps = newBeeps;
    postWarnings();
    if (end === 0) {
      finishRun();
      return;
    }
    if (now - lastScan >= kScanMilliseconds) scan();
    postState(end === 2 ? 'idle' : 'busy');
    schedule(end === 2 ? Math.min(api.waitMilliseconds(), kScanMilliseconds) : 0);
  }

  function postFrame(again) {
    const pixels = api.frame(again ? 1 : 0);
    if (pixels === 0) return;
    lastFrame = performance.now();
    const width = api.frameWidth(), height = api.frameHeight();
    const bytes = HEAPU8.slice(pixels, pixels + width * height * 4);
    postMessage({type: 'frame', width, height, pixels: bytes.buffer}, [bytes.buffer]);
  }

  // With the screen reader's switch: what was said, and the desktop and text screen when they
  // changed.
  function postHeard() {
    const said = api.said(), described = api.described();
    if (said !== '' || described !== '') postMessage({type: 'heard', said, described});
  }

  function postWarnings() {
    const text = api.warnings();
    if (text !== '') postMessage({type: 'warnings', text});
  }

  function postState(state, extra = {}) {
    postMessage({type: 'state', state, run, passes: api.passes(), waiting: api.inputWaiting(), inputs,
                 recording: recordingFile !== null && api.recording() === 1, ...extra});
  }

  // The run's end: its last screen stays (a stop's too), and the recording under way is
  // finished with it.
  function finishRun() {
    running = false;
    ++due;
    const status = api.finish();
    postFrame(false);
    if (access.speak) postHeard();
    postWarnings();
    if (recordingFile !== null) {
      postSaved(pathOf(recordingFile));
      recordingFile = null;
    }
    scan();
    // What the module holds of the browser's memory: the next run takes its place.
    postState('ended', {status, ending: api.ending(), milliseconds: performance.now() - runStarted,
                        memory: HEAPU8.length});
  }

  function start({name, text, run: number, warn, speed}) {
    if (running) {
      api.stop();
      finishRun();
    }
    if (text !== null) writeFile(name, new TextEncoder().encode(text));
    run = number;
    runStarted = performance.now();
    beeps = 0;
    lastFrame = -Infinity;
    lastScan = runStarted;
    const folder = folderOf(name);
    const started = api.run(folder === '' ? kRoot : pathOf(folder), name.slice(name.lastIndexOf('/') + 1), warn ? 1 : 0,
                          speed > 0 ? speed : 0);
    postFrame(true);
    if (started === 1) {
      running = true;
      postState('busy');
      schedule(0);
      return;
    }
    if (started === 0) {
      running = true;
      finishRun();
      return;
    }
    postState('ended', {status: -1, ending: 'the emulated PC could not be made'});
  }

  // Wakes a run that waits: the input may be what it waits for.
  function inputTaken() {
    ++inputs;
    if (running) schedule(0);
  }

  function reply(message, value) {
    postMessage({type: 'reply', id: message.id, value});
  }

  // The checker's findings in the script `text` that is to be `name`, [{line, message}].
  function check(name, text) {
    const folder = folderOf(name);
    return api.check(folder === '' ? kRoot : pathOf(folder), text).split('\n').filter((line) => line !== '')
        .map((line) => {
          const tab = line.indexOf('\t');
          return {line: Number(line.slice(0, tab)), message: line.slice(tab + 1)};
        });
  }

  function toggleRecording() {
    const answer = api.record();
    if (answer.startsWith('!')) {
      postMessage({type: 'note', text: answer.slice(1)});
    } else if (recordingFile === null) {
      recordingFile = answer.slice(kRoot.length + 1);
      postMessage({type: 'note', text: `recording ${recordingFile}`});
    } else {
      recordingFile = null;
      postSaved(answer);
    }
    if (running) postState('busy');
  }

  function handle(message) {
    switch (message.type) {
      case 'run':
        start(message);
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
      case 'access':
        access = {speak: message.speak, mouseKeys: message.mouseKeys, highContrast: message.highContrast};
        api.access(access.speak ? 1 : 0, access.mouseKeys ? 1 : 0, access.highContrast ? 1 : 0);
        postFrame(true);
        if (access.speak) postHeard();
        break;
      case 'press':
        api.press(message.id, message.window);
        inputTaken();
        break;
      case 'write':
        writeFile(message.name, new Uint8Array(message.bytes));
        break;
      case 'delete':
        deleteFile(message.name);
        break;
      case 'read': {
        const path = pathOf(message.name);
        reply(message, FS.analyzePath(path).exists ? FS.readFile(path, {encoding: 'utf8'}) : null);
        break;
      }
      case 'bytes': {
        const path = pathOf(message.name);
        reply(message, FS.analyzePath(path).exists ? FS.readFile(path) : null);
        break;
      }
      case 'list': {
        const path = pathOf(message.name);
        reply(message, FS.analyzePath(path).exists ? FS.readdir(path).filter((n) => n !== '.' && n !== '..') : []);
        break;
      }
      case 'text':
        reply(message, api.textScreen());
        break;
      case 'check':
        reply(message, check(message.name, message.text));
        break;
      case 'screenshot': {
        const answer = api.screenshot();
        if (answer.startsWith('!'))
          postMessage({type: 'note', text: answer.slice(1)});
        else
          postSaved(answer);
        break;
      }
      case 'record':
        toggleRecording();
        break;
    }
  }

  onmessage = (event) => {
    if (api === null)
      early.push(event.data);
    else
      handle(event.data);
  };

  // The page exported as one file hands the module over in its first message: its code (run
  // in the global scope, as a script is; a page opened from the disk cannot hand a worker an
  // address to load it from), its WebAssembly and its files.
  if (self.name === 'bundle') {
    const first = onmessage;
    onmessage = (event) => {
      onmessage = first;
      const {module, wasm, data} = event.data;
      self.Module.wasmBinary = wasm;
      self.Module.getPreloadedPackage = () => data;
      (0, eval)(module);
    };
  } else {
    importScripts('voranex.js');
  }
})();
