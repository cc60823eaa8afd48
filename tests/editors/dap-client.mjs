// A debugger client for the tests: `voranex --dap` started in a folder, its messages framed as
// the protocol frames them, requests answered by their sequence number and events awaited by
// name.
import {spawn} from 'node:child_process';

import {FrameReader, frame} from './framing.mjs';

export class DebugClient {
  constructor(voranex, cwd) {
    this.process = spawn(voranex, ['--dap'], {cwd, stdio: ['pipe', 'pipe', 'pipe']});
    this.frames = new FrameReader();
    this.stderr = '';
    this.seq = 1;
    this.pending = new Map();  // request seq -> resolve
    this.events = [];          // every event received and not yet taken, in order
    this.seen = [];            // every event received, in order
    this.waiters = [];         // {event, accept, resolve}
    this.exited = new Promise((resolve) => this.process.on('exit', (code) => resolve(code)));
    this.process.stdout.on('data', (data) => this.receive(data));
    this.process.stderr.on('data', (data) => { this.stderr += data; });
    this.process.stdin.on('error', () => {});
  }

  receive(data) {
    for (const message of this.frames.push(data)) this.dispatch(message);
  }

  dispatch(message) {
    if (message.type === 'response') {
      const resolve = this.pending.get(message.request_seq);
      this.pending.delete(message.request_seq);
      if (resolve) resolve(message);
      return;
    }
    this.seen.push(message);
    const waiter = this.waiters.find((w) => w.event === message.event && w.accept(message.body || {}));
    if (waiter) {
      this.waiters.splice(this.waiters.indexOf(waiter), 1);
      waiter.resolve(message.body || {});
      return;
    }
    this.events.push(message);
  }

  // The whole response.
  call(command, args = {}) {
    const seq = this.seq++;
    const answer = new Promise((resolve) => this.pending.set(seq, resolve));
    this.process.stdin.write(frame({seq, type: 'request', command, arguments: args}));
    return answer;
  }
  // The response's body; a failure is an error.
  async request(command, args = {}) {
    const response = await this.call(command, args);
    if (!response.success) throw new Error(`${command}: ${response.message}`);
    return response.body || {};
  }

  // The next event named so that `accept` takes (one received already and not taken counts).
  waitFor(event, accept = () => true) {
    const index = this.events.findIndex((e) => e.event === event && accept(e.body || {}));
    if (index >= 0) return Promise.resolve(this.events.splice(index, 1)[0].body || {});
    return new Promise((resolve) => this.waiters.push({event, accept, resolve}));
  }

  // Everything the run echoed so far (the output events of category stdout), and the console's.
  output(category = 'stdout') {
    return this.seen.filter((e) => e.event === 'output' && e.body.category === category).map((e) => e.body.output).join('');
  }
}
