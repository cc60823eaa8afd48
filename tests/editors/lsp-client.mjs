// A language client for the tests: `voranex --lsp` started in a folder, its messages framed
// as the protocol frames them, requests answered by id and notifications awaited by method.
import {spawn} from 'node:child_process';

import {FrameReader, frame} from './framing.mjs';

export class LanguageClient {
  constructor(voranex, cwd) {
    this.process = spawn(voranex, ['--lsp'], {cwd, stdio: ['pipe', 'pipe', 'pipe']});
    this.frames = new FrameReader();
    this.stderr = '';
    this.nextId = 1;
    this.pending = new Map();  // id -> {resolve, reject}
    this.notifications = [];   // every notification received, in order
    this.waiters = [];         // {method, accept, resolve}
    this.exited = new Promise((resolve) => this.process.on('exit', (code) => resolve(code)));
    this.process.stdout.on('data', (data) => this.receive(data));
    this.process.stderr.on('data', (data) => { this.stderr += data; });
    this.process.stdin.on('error', () => {});  // a server that ended: the test sees its status
  }

  receive(data) {
    for (const message of this.frames.push(data)) this.dispatch(message);
  }

  dispatch(message) {
    if (message.id !== undefined && message.method === undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (waiting) waiting.resolve(message);
      return;
    }
    this.notifications.push(message);
    this.waiters = this.waiters.filter((w) => {
      if (w.method !== message.method || !w.accept(message.params)) return true;
      w.resolve(message.params);
      return false;
    });
  }

  writeRaw(text) {
    this.process.stdin.write(text);
  }
  send(message) {
    this.writeRaw(frame({jsonrpc: '2.0', ...message}));
  }

  // The whole response: {result} or {error}.
  call(method, params) {
    const id = this.nextId++;
    const answer = new Promise((resolve, reject) => this.pending.set(id, {resolve, reject}));
    this.send({id, method, params});
    return answer;
  }
  async request(method, params) {
    const response = await this.call(method, params);
    if (response.error) throw new Error(`${method}: ${JSON.stringify(response.error)}`);
    return response.result;
  }
  notify(method, params) {
    this.send({method, params});
  }

  // The next notification of `method` whose parameters `accept` takes (one already received
  // and not yet taken counts).
  waitFor(method, accept = () => true) {
    const index = this.notifications.findIndex((n) => n.method === method && accept(n.params));
    if (index >= 0) return Promise.resolve(this.notifications.splice(index, 1)[0].params);
    return new Promise((resolve) => this.waiters.push({method, accept, resolve}));
  }
  // The findings published for a document at a version.
  diagnostics(uri, version) {
    return this.waitFor('textDocument/publishDiagnostics', (p) => p.uri === uri && (version === undefined || p.version === version));
  }

  async initialize(capabilities = {}) {
    const result = await this.request('initialize', {processId: process.pid, rootUri: null, capabilities});
    this.notify('initialized', {});
    return result;
  }
  open(uri, text, version = 1) {
    this.notify('textDocument/didOpen', {textDocument: {uri, languageId: 'voranex', version, text}});
  }
  async close() {
    await this.request('shutdown', null);
    this.notify('exit', null);
    return this.exited;
  }
}
