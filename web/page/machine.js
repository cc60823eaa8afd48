// The emulated PC as the page sees it: the worker that runs the module (worker.js), the run's
// state, and the requests that the worker answers. A worker that no longer answers a Stop
// (a script busy inside one statement) is ended and a new one takes its place, with the
// page's files written into it again.

// A Stop that the worker has not answered in this time ends the worker itself.
const kStopAnswerMilliseconds = 2000;

export const isRunning = (state) => state.state === 'starting' || state.state === 'busy' || state.state === 'idle';

// `files()` gives the page's files (name -> bytes) for a new worker; `on` holds the handlers
// of what the worker sends: frame, state, beep, message, warnings, files, saved, note, ready.
// `bundle`, in the page exported as one file, holds the worker's code and the module.
// `greeting()` gives the messages every new worker gets first (the page's switches).
export function createMachine({files, on, bundle = null, greeting = () => []}) {
  let worker = null;
  let ready = false;
  let loaded = false;  // a worker was ready once: one that takes its place queues what it gets first
  let state = {state: 'none', run: 0, passes: 0, waiting: 0, inputs: 0};
  let runsStarted = 0;
  let endedRun = 0;  // the number of the last run known to have ended
  let inputsSent = 0;
  let nextRequest = 1;
  const replies = new Map();
  const stateWatchers = new Set();

  function start() {
    ready = false;
    inputsSent = 0;
    for (const resolve of replies.values()) resolve(null);
    replies.clear();
    if (bundle === null) {
      // The first worker is started by index.html itself, before this code has loaded.
      worker = self.voranexFirstWorker ?? new Worker('worker.js');
      self.voranexFirstWorker = null;
    } else {
      worker = new Worker(bundle.workerUrl, {name: 'bundle'});
      worker.postMessage({module: bundle.module, wasm: bundle.wasm, data: bundle.data});
    }
    worker.onmessage = (event) => received(event.data);
    for (const message of greeting()) worker.postMessage(message);
    for (const [name, bytes] of files()) worker.postMessage({type: 'write', name, bytes: bytes.slice()});
  }

  function received(message) {
    switch (message.type) {
      case 'ready':
        ready = true;
        loaded = true;
        on.ready?.(message.examples);
        break;
      case 'state':
        if (message.state === 'ended') endedRun = Math.max(endedRun, message.run);
        if (message.run === runsStarted) setState({...message, name: state.name});  // else of a run replaced
        else notifyWatchers();
        break;
      case 'reply':
        replies.get(message.id)?.(message.value);
        replies.delete(message.id);
        break;
      default:
        on[message.type]?.(message);
    }
  }

  function notifyWatchers() {
    for (const watcher of [...stateWatchers]) watcher();
  }

  function setState(next) {
    state = next;
    on.state?.(state);
    notifyWatchers();
  }

  // Ends the run numbered `run`; false when the worker did not answer in time.
  function endRun(run) {
    worker.postMessage({type: 'stop'});
    return waitForState(() => endedRun >= run, kStopAnswerMilliseconds);
  }

  // A worker that no longer answers is ended and another takes its place.
  function replaceWorker() {
    worker.terminate();
    start();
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

  const machine = {
    get ready() { return ready; },
    get loaded() { return loaded; },
    get state() { return state; },
    get running() { return isRunning(state); },
    post(message) { worker.postMessage(message); },
    // A request the worker answers; null when the worker is replaced before it does.
    request(message) {
      return new Promise((resolve) => {
        const id = nextRequest++;
        replies.set(id, resolve);
        worker.postMessage({...message, id});
      });
    },
    // Writes the script `text` as `name` and runs it in its folder (`text` null: the file as
    // the worker has it); a run still going is stopped first. From the call on, the state is
    // the new run's.
    async run(name, text, warn, speed = 0) {
      const previous = isRunning(state) ? state.run : null;
      runsStarted += 1;
      const number = runsStarted;
      setState({state: 'starting', run: number, passes: 0, waiting: 0, inputs: inputsSent, name});
      if (previous !== null && !(await endRun(previous))) replaceWorker();
      if (number !== runsStarted) return;  // a later run has taken its place
      worker.postMessage({type: 'run', name, text, run: number, warn, speed});
    },
    // Stop: the run ends as "system" ends it, its screen left as it was.
    async stop() {
      if (!isRunning(state)) return;
      const run = state.run;
      if (await endRun(run) || state.run !== run) return;
      replaceWorker();
      setState({...state, state: 'ended', status: 4, ending: 'stopped (status 4)',
                note: 'the script did not answer: its worker was ended'});
    },
    // Input for the run; nothing when none runs.
    input(message) {
      if (!isRunning(state)) return;
      inputsSent += 1;
      worker.postMessage(message);
    },
    // Resolves once every input sent has reached the emulated PC and the run waits for more
    // (or has ended).
    settled() {
      return waitForState(() => state.run === runsStarted && state.inputs === inputsSent && state.waiting === 0 &&
                                (state.state === 'idle' || state.state === 'ended'));
    },
    ended() { return waitForState(() => state.run === runsStarted && state.state === 'ended'); },
    whenReady() { return waitForState(() => ready); },
  };
  const readyWatch = on.ready;
  on.ready = (examples) => {
    readyWatch?.(examples);
    for (const watcher of [...stateWatchers]) watcher();
  };
  start();
  return machine;
}
