// The editor extension as a .vsix, packaged by the pinned packager (tools/make-vsix):
//   node vsix-test.mjs SOURCE_DIR OUTPUT_DIR
// The package holds the extension's files as they are in editors/vscode and the language
// client with everything it needs, and none of the development packages; its extension,
// loaded with stand-ins for VS Code, starts `voranex --lsp` for the language the package
// declares, runs a script with the command it contributes, and starts `voranex --dap` as the
// debugger it declares.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import Module, {createRequire} from 'node:module';
import path from 'node:path';
import assert from 'node:assert/strict';

import {runCases} from './cases.mjs';
import {readZip} from './zip.mjs';

const [source, output] = process.argv.slice(2).map((p) => path.resolve(p));
const extensionDir = path.join(source, 'editors/vscode');
if (!fs.existsSync(path.join(extensionDir, 'node_modules/.bin/vsce'))) {
  console.log('SKIPPED: the extension\'s npm packages are not installed (tools/install-deps vscode)');
  process.exit(77);
}
const manifest = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
let entries;
let unpacked;

const cases = [
  ['the package holds the extension and its language client, and no development package', async () => {
    fs.rmSync(output, {recursive: true, force: true});
    const vsix = execFileSync(path.join(source, 'tools/make-vsix'), [output], {stdio: ['ignore', 'pipe', 'pipe']})
      .toString().trim().split('\n').pop();
    assert.equal(path.basename(vsix), `voranex-${manifest.version}.vsix`);
    entries = readZip(fs.readFileSync(vsix));
    for (const file of ['package.json', 'extension.js', 'language-configuration.json', 'README.md',
                        manifest.contributes.grammars[0].path.replace('./', ''),
                        manifest.contributes.languages[0].configuration.replace('./', '')])
      assert.deepEqual(entries.get(`extension/${file}`), fs.readFileSync(path.join(extensionDir, file)), file);
    assert.ok(entries.has('extension.vsixmanifest') && entries.has('[Content_Types].xml'));
    assert.match(entries.get('extension.vsixmanifest').toString(),
                 new RegExp(`<Identity [^>]*Id="voranex" Version="${manifest.version}"[^>]*Publisher="voranex"`));
    const names = [...entries.keys()];
    for (const dev of Object.keys(manifest.devDependencies))
      assert.ok(!names.some((n) => n.startsWith(`extension/node_modules/${dev}/`)), `${dev} is left out`);
    assert.ok(!names.some((n) => /(^|\/)\.npmrc$|\.voranex-lock$/.test(n)), 'the install\'s own files are left out');
    // Unpacked: every package the language client needs is found from where it needs it.
    unpacked = path.join(output, 'unpacked');
    for (const [name, data] of entries) {
      fs.mkdirSync(path.dirname(path.join(unpacked, name)), {recursive: true});
      fs.writeFileSync(path.join(unpacked, name), data);
    }
    // Where Node.js finds a package from a folder: node_modules/NAME there or in a folder above.
    const find = (name, from) => {
      for (let dir = from; dir.startsWith(unpacked); dir = path.dirname(dir))
        if (fs.existsSync(path.join(dir, 'node_modules', name, 'package.json'))) return path.join(dir, 'node_modules', name);
      return null;
    };
    const needed = (dir) => {
      const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
      return Object.keys(pkg.dependencies || {}).map((name) => {
        const found = find(name, dir);
        assert.ok(found, `${name}, needed by ${pkg.name}, is in the package`);
        return found;
      });
    };
    const seen = new Set();
    const queue = [path.join(unpacked, 'extension')];
    while (queue.length > 0) {
      const dir = queue.pop();
      if (seen.has(dir)) continue;
      seen.add(dir);
      queue.push(...needed(dir));
    }
    assert.ok(seen.size > 3);
  }],

  ['the packaged extension starts the language server and runs a script', async () => {
    assert.ok(unpacked, 'the package was unpacked');
    const calls = [];
    const context = {subscriptions: []};
    const commands = new Map();
    const vscode = {
      Uri: class Uri {},
      workspace: {
        workspaceFolders: [{uri: {fsPath: '/work/scripts'}}],
        getConfiguration: (section) => ({get: (key, fallback) => (calls.push(['setting', `${section}.${key}`]), fallback)}),
        openTextDocument: async () => { throw new Error('not asked for'); },
      },
      window: {
        activeTextEditor: {document: {uri: {scheme: 'file'}, fileName: '/work/scripts/demo.scr', isDirty: true,
                                      save: async () => (calls.push(['save']), true)}},
        createTerminal: (options) => (calls.push(['terminal', options]), {show: () => calls.push(['shown'])}),
        showErrorMessage: (message) => calls.push(['error', message]),
      },
      commands: {registerCommand: (id, run) => (commands.set(id, run), {dispose() {}})},
      debug: {
        registerDebugAdapterDescriptorFactory: (type, factory) => (debuggers.set(type, factory), {dispose() {}}),
        registerDebugConfigurationProvider: (type, provider) => (providers.set(type, provider), {dispose() {}}),
      },
      DebugAdapterExecutable: class DebugAdapterExecutable {
        constructor(command, args) { Object.assign(this, {command, args}); }
      },
    };
    const debuggers = new Map();
    const providers = new Map();
    class LanguageClient {
      constructor(...args) { calls.push(['client', ...args]); }
      start() { calls.push(['start']); return Promise.resolve(); }
      stop() {}
    }
    const load = Module._load;
    Module._load = function (request, ...rest) {
      if (request === 'vscode') return vscode;
      if (request === 'vscode-languageclient/node') return {LanguageClient};
      return load.call(this, request, ...rest);
    };
    try {
      const extension = createRequire(path.join(unpacked, 'extension/package.json'))('./extension.js');
      extension.activate(context);
    } finally {
      Module._load = load;
    }
    const client = calls.find((c) => c[0] === 'client');
    assert.deepEqual(client.slice(1), ['voranex', 'VORANEX', {command: 'voranex', args: ['--lsp'], options: {cwd: '/work/scripts'}},
                                       {documentSelector: [{language: manifest.contributes.languages[0].id}]}]);
    assert.ok(calls.some((c) => c[0] === 'start'));
    assert.deepEqual([...commands.keys()], manifest.contributes.commands.map((c) => c.command));
    await commands.get('voranex.run')();
    const terminal = calls.find((c) => c[0] === 'terminal')[1];
    assert.deepEqual({...terminal, name: undefined}, {name: undefined, shellPath: 'voranex', shellArgs: ['demo.scr'], cwd: '/work/scripts'});
    assert.ok(calls.findIndex((c) => c[0] === 'save') < calls.findIndex((c) => c[0] === 'terminal'));
    assert.ok(!calls.some((c) => c[0] === 'error'));
    // The debugger of the type package.json declares: the program started with --dap, and
    // F5 without a launch configuration debugs the script in the editor.
    const type = manifest.contributes.debuggers[0].type;
    assert.deepEqual({...debuggers.get(type).createDebugAdapterDescriptor({})}, {command: 'voranex', args: ['--dap']});
    vscode.window.activeTextEditor.document.languageId = manifest.contributes.languages[0].id;
    assert.deepEqual(providers.get(type).resolveDebugConfiguration(undefined, {}),
                     {type, request: 'launch', name: 'Debug the script', script: '/work/scripts/demo.scr', headless: false});
    const given = {type, request: 'launch', name: 'mine', script: 'x.scr'};
    assert.equal(providers.get(type).resolveDebugConfiguration(undefined, given), given);
    assert.deepEqual(manifest.contributes.breakpoints, [{language: manifest.contributes.languages[0].id}]);
  }],
];

await runCases(cases, 300);
