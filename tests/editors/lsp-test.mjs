// The language server (voranex --lsp) in a conversation with a client, as an editor holds one:
//   node lsp-test.mjs VORANEX SOURCE_DIR
// The findings of every example and of scripts with planted mistakes equal what --check
// reports for the same text (line, column where it gives one, message), also after full and
// incremental changes; hover, completion, definition, symbols, links and quick fixes on the
// examples and small scripts; the conversation's life and its errors.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import assert from 'node:assert/strict';

import {runCases} from './cases.mjs';
import {LanguageClient} from './lsp-client.mjs';

const [voranex, source] = process.argv.slice(2).map((p) => path.resolve(p));
const examples = path.join(source, 'examples');
const planted = path.join(source, 'tests/editors/scripts');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'voranex-lsp-'));
process.on('exit', () => fs.rmSync(work, {recursive: true, force: true}));
const reference = fs.readFileSync(path.join(source, 'docs/LANGUAGE.md'), 'utf8');

const uriOf = (file) => pathToFileURL(file).href;
const scripts = (dir) => fs.readdirSync(dir).filter((f) => f.endsWith('.scr')).sort().map((f) => path.join(dir, f));

// What --check reports for a file, run from the source folder as the server is: the line, the
// column of the token a finding is about (null for a finding about the line) and the message.
function checkFindings(file) {
  let output = '';
  try {
    execFileSync(voranex, ['--check', path.relative(source, file)], {cwd: source, stdio: ['ignore', 'ignore', 'pipe']});
  } catch (error) {
    if (error.status !== 5) throw error;
    output = error.stderr.toString();
  }
  return output.split('\n').filter((l) => l !== '').map((l) => {
    const [, line, column, message] = /^[^:]+:(\d+):(?:(\d+):)? warning: (.*)$/.exec(l);
    return {line: Number(line), column: column ? Number(column) : null, message};
  });
}
// The server's diagnostics are --check's findings, each about a token placed at it: --check's
// column counts bytes, the protocol's characters UTF-16 units.
function assertSameFindings(diagnostics, file) {
  const expected = checkFindings(file);
  const key = (line, message) => `${line}: ${message}`;
  assert.deepEqual(diagnostics.map((d) => key(d.range.start.line + 1, d.message)).sort(),
    expected.map((f) => key(f.line, f.message)).sort(), `the findings of ${file}`);
  const lines = fs.readFileSync(file, 'utf8').split(/\r\n|\r|\n/);
  for (const f of expected.filter((e) => e.column !== null)) {
    const d = diagnostics.find((e) => e.range.start.line + 1 === f.line && e.message === f.message);
    const before = Buffer.from(lines[f.line - 1], 'utf8').subarray(0, f.column - 1).toString('utf8');
    assert.equal(d.range.start.character, before.length, `the column of "${f.message}" in ${file}`);
  }
  for (const d of diagnostics) assert.equal(d.severity, 2);
}

// The protocol's changes applied as an editor applies them: lines and UTF-16 characters.
function applyChange(text, change) {
  if (!change.range) return change.text;
  const starts = [0];
  for (const m of text.matchAll(/\r\n|\r|\n/g)) starts.push(m.index + m[0].length);
  const offset = ({line, character}) => line >= starts.length ? text.length : Math.min(starts[line] + character, text.length);
  return text.slice(0, offset(change.range.start)) + change.text + text.slice(offset(change.range.end));
}

async function server() {
  const client = new LanguageClient(voranex, source);
  await client.initialize();
  return client;
}

// A script of the test's own, written where --check can read it too.
function scriptFile(name, text) {
  const file = path.join(work, name);
  fs.writeFileSync(file, text);
  return file;
}

// The text of a section of docs/LANGUAGE.md as the hover gives it: its first paragraph,
// links within the page as plain text.
function firstParagraph(heading) {
  const start = reference.indexOf(`\n${heading}\n\n`);
  assert.ok(start >= 0, `no section ${heading}`);
  const body = reference.slice(start + heading.length + 3);
  return body.slice(0, body.indexOf('\n\n')).replace(/\[([^\]]*)\]\(#[^)]*\)/g, '$1');
}
// The names in the first column of the first table of a section, each up to its "(".
function firstColumn(section) {
  const text = reference.slice(reference.indexOf(`\n${section}\n`));
  const table = text.slice(text.indexOf('\n|'), text.indexOf('\n\n', text.indexOf('\n|')));
  return table.split('\n').slice(3).flatMap((row) => [...row.split('|')[1].matchAll(/`([^`]+)`/g)].map((m) => m[1].split('(')[0]));
}

async function hoverAt(client, uri, line, character) {
  const hover = await client.request('textDocument/hover', {textDocument: {uri}, position: {line, character}});
  return hover && hover.contents.value;
}
async function completionAt(client, uri, line, character) {
  return client.request('textDocument/completion', {textDocument: {uri}, position: {line, character}});
}
const labels = (items) => items.map((i) => i.label);

const cases = [
  ['the findings of every example and planted mistake equal --check\'s', async () => {
    const client = await server();
    const files = [...scripts(examples), ...scripts(planted)];
    files.forEach((file, k) => client.open(uriOf(file), fs.readFileSync(file, 'utf8'), k + 1));
    for (const [k, file] of files.entries()) {
      const published = await client.diagnostics(uriOf(file), k + 1);
      assertSameFindings(published.diagnostics, file);
      if (file.startsWith(planted)) assert.ok(published.diagnostics.length >= 3, `the mistakes planted in ${file}`);
    }
    assert.equal(await client.close(), 0);
  }],

  ['a finding about a token covers it, another the line from its first character', async () => {
    const client = await server();
    const file = scriptFile('range.scr', 'begin\n   prnt "x"\n  end if\n');
    client.open(uriOf(file), fs.readFileSync(file, 'utf8'));
    const [token, line] = (await client.diagnostics(uriOf(file), 1)).diagnostics;
    assert.deepEqual(token.range, {start: {line: 1, character: 3}, end: {line: 1, character: 7}});
    assert.deepEqual(line.range, {start: {line: 2, character: 2}, end: {line: 2, character: 8}});
    assert.equal(token.source, 'voranex');
    await client.close();
  }],

  ['full and incremental changes, in UTF-16 characters, give the findings of the changed text', async () => {
    const client = await server();
    const file = path.join(planted, 'planted.scr');
    const uri = uriOf(file);
    let text = fs.readFileSync(file, 'utf8');
    client.open(uri, text, 1);
    await client.diagnostics(uri, 1);
    const steps = [
      // the misspelt statement mended
      [{range: {start: {line: 5, character: 0}, end: {line: 5, character: 4}}, text: 'print'}],
      // a line with characters outside ASCII and one outside the BMP, then a blank after its comma
      [{range: {start: {line: 6, character: 0}, end: {line: 6, character: 0}}, text: 'print "é😀" + str$(x%,y%)\n'}],
      [{range: {start: {line: 6, character: 22}, end: {line: 6, character: 22}}, text: ' '}],
      // two changes in one message: a line taken out, another put in at the end
      [{range: {start: {line: 9, character: 0}, end: {line: 10, character: 0}}, text: ''},
       {range: {start: {line: 40, character: 0}, end: {line: 40, character: 0}}, text: 'loop\nnext\n'}],
      // the whole text
      [{text: 'begin\nprint 1,2\r\ncls\rprnt\n'}],
    ];
    for (const [k, changes] of steps.entries()) {
      for (const change of changes) text = applyChange(text, change);
      client.notify('textDocument/didChange', {textDocument: {uri, version: k + 2}, contentChanges: changes});
      const published = await client.diagnostics(uri, k + 2);
      assertSameFindings(published.diagnostics, scriptFile(`step${k}.scr`, text));
    }
    // Changes in a burst: the findings of the last text.
    for (let k = 0; k < 20; ++k)
      client.notify('textDocument/didChange', {textDocument: {uri, version: 100 + k},
        contentChanges: [{range: {start: {line: 0, character: 5}, end: {line: 0, character: 5}}, text: ' '}]});
    text = applyChange(text, {range: {start: {line: 0, character: 5}, end: {line: 0, character: 5}}, text: ' '.repeat(20)});
    assertSameFindings((await client.diagnostics(uri, 119)).diagnostics, scriptFile('burst.scr', text));
    // Closed: its findings are cleared.
    client.notify('textDocument/didClose', {textDocument: {uri}});
    const cleared = await client.waitFor('textDocument/publishDiagnostics', (p) => p.uri === uri && p.version === undefined);
    assert.deepEqual(cleared.diagnostics, []);
    await client.close();
  }],

  ['positions in UTF-8 bytes when the client offers them', async () => {
    const client = new LanguageClient(voranex, source);
    const {capabilities} = await client.initialize({general: {positionEncodings: ['utf-8', 'utf-16']}});
    assert.equal(capabilities.positionEncoding, 'utf-8');
    const uri = 'untitled:bytes';
    client.open(uri, 'begin\nprint "é" + n%\n');
    await client.diagnostics(uri, 1);
    const hover = await client.request('textDocument/hover', {textDocument: {uri}, position: {line: 1, character: 14}});
    assert.match(hover.contents.value, /^`n%`: integer variable/);
    assert.deepEqual(hover.range, {start: {line: 1, character: 13}, end: {line: 1, character: 15}});
    await client.close();
  }],

  ['hover shows the reference\'s own text for statements, their words, functions and names', async () => {
    const client = await server();
    const uri = uriOf(scriptFile('hover.scr', [
      'dim count as integer', 'begin', 'print count%', 'set window w% = 10 10 100 50 "main"', 'n% = instr(1, "ab", "b")',
      'k% = 7 mod 2', 'if k% = 1', 'end if', '{', 'draw box 1 2 3 4 rgb 1 2 3', 'rem a comment', 'x% = 5 + zzz',
    ].join('\n')));
    client.open(uri, fs.readFileSync(new URL(uri), 'utf8'));
    // A statement's entry: its rows of the statement table, then its sections.
    const expect = [
      [2, 1, '`print` *expression* [`;`]', '### print\n\n' + firstParagraph('### print')],
      [3, 5, '`set window` *name* `=`', '### set window\n\n' + firstParagraph('### set window')],
      [3, 1, '`set window` *name* `=`', '### set window'],
      [4, 7, '`instr(start, s$, t$)`: integer function', 'the position of `t$` in `s$` at or after `start`'],
      [5, 8, '### mod divides', firstParagraph('### mod divides')],
      [7, 1, '`if` *a* *operator* *b*', '### if ... end if\n\n' + firstParagraph('### if ... end if')],
      [7, 5, '`if` *a* *operator* *b*', '### if ... end if'],
      [8, 0, '### { and }', firstParagraph('### { and }')],
      [9, 17, '### Colours on the desktop', firstParagraph('### Colours on the desktop')],
      [2, 8, '`count%`: integer variable, declared at line 1: `dim count as integer`', ''],
      [0, 1, '### 3. Variables', ''],
    ];
    for (const [line, character, start, contains] of expect) {
      const value = await hoverAt(client, uri, line, character);
      assert.ok(value && value.startsWith(start), `hover at ${line}:${character}: ${value && value.slice(0, 80)}`);
      assert.ok(value.includes(contains), `hover at ${line}:${character} holds "${contains.slice(0, 60)}"`);
    }
    for (const [line, character] of [[10, 3], [11, 12], [3, 32], [11, 7]])
      assert.equal(await hoverAt(client, uri, line, character), null, `no hover at ${line}:${character}`);
    await client.close();
  }],

  ['completion: statements first in a line, the words of a form, functions and variables after', async () => {
    const client = await server();
    const lines = ['dim total as integer', 'dim n as ', 'begin', '', 'set ', 'x% = st', 'print "st', "cls ' st",
                   'draw box 1 2 3 4 ', 'for i% = 1 '];
    const uri = uriOf(scriptFile('complete.scr', lines.join('\n')));
    client.open(uri, lines.join('\n'));
    const statements = firstColumn('## 7. Statements').filter((k) => /^[a-z]+$/.test(k));
    const functions = [...new Set(firstColumn('### Integer functions').concat(firstColumn('### String functions')))].sort();
    const atStart = await completionAt(client, uri, 3, 0);
    assert.deepEqual(labels(atStart.filter((i) => i.kind === 14)).sort(), [...new Set(statements)].sort());
    assert.ok(labels(atStart).includes('total%') && labels(atStart).includes('x%') && labels(atStart).includes('i%'));
    assert.ok(!labels(atStart).some((l) => functions.includes(l)));
    const print = atStart.find((i) => i.label === 'print');
    assert.equal(print.detail, 'print expression [;]');
    assert.deepEqual(labels(await completionAt(client, uri, 4, 4)).filter((l) => !l.endsWith('%')).sort(),
                     ['active', 'background', 'button', 'window'].concat(functions).sort());
    const expression = await completionAt(client, uri, 5, 7);
    assert.deepEqual(labels(expression.filter((i) => i.kind === 3)).sort(), functions);
    const str = expression.find((i) => i.label === 'str$');
    assert.deepEqual(str.textEdit, {range: {start: {line: 5, character: 5}, end: {line: 5, character: 7}}, newText: 'str$'});
    assert.match(str.detail, /^str\$\(x\): string function/);
    assert.deepEqual(labels(await completionAt(client, uri, 1, 9)), ['integer', 'double', 'string']);
    assert.ok(labels(await completionAt(client, uri, 8, 17)).includes('rgb'));
    assert.ok(labels(await completionAt(client, uri, 9, 11)).includes('to'));
    assert.deepEqual(await completionAt(client, uri, 6, 9), []);  // in a string
    assert.deepEqual(await completionAt(client, uri, 7, 8), []);  // in a comment
    await client.close();
  }],

  ['go to the dim of a variable, or to where it is first set', async () => {
    const client = await server();
    const file = path.join(examples, 'desktop.scr');
    const text = fs.readFileSync(file, 'utf8');
    const uri = uriOf(file);
    client.open(uri, text);
    const lines = text.split('\n');
    const use = lines.findIndex((l, k) => k > lines.indexOf('begin') && l.includes('clicks%'));
    const dim = lines.indexOf('dim clicks as integer');
    assert.ok(use > 0 && dim >= 0);
    const found = await client.request('textDocument/definition',
      {textDocument: {uri}, position: {line: use, character: lines[use].indexOf('clicks%') + 2}});
    assert.deepEqual(found, {uri, range: {start: {line: dim, character: 4}, end: {line: dim, character: 10}}});
    const small = uriOf(scriptFile('definition.scr', 'dim count as integer\nbegin\ncount% = 1\nw% = 5\nprint count% + w%\nprint 7\n'));
    client.open(small, fs.readFileSync(new URL(small), 'utf8'));
    for (const [character, line, from, to] of [[7, 0, 4, 9], [16, 3, 0, 2]])
      assert.deepEqual(await client.request('textDocument/definition', {textDocument: {uri: small}, position: {line: 4, character}}),
                       {uri: small, range: {start: {line, character: from}, end: {line, character: to}}});
    assert.equal(await client.request('textDocument/definition', {textDocument: {uri: small}, position: {line: 5, character: 6}}), null);
    await client.close();
  }],

  ['the outline: windows with their buttons, and the blocks', async () => {
    const client = await server();
    const text = ['begin', 'set window w% = 10 10 200 100 "main"', 'for i% = 1 to 3', 'if i% = 2',
                  'set button b% = 5 5 50 20 1 w% "ok"', 'end if', 'next', 'do', '{', 'x% = 1', '}', 'loop'].join('\n');
    const uri = uriOf(scriptFile('outline.scr', text));
    client.open(uri, text);
    const shape = (symbols) => symbols.map((s) => [s.name, s.kind, s.range.start.line, s.range.end.line, shape(s.children)]);
    const symbols = await client.request('textDocument/documentSymbol', {textDocument: {uri}});
    assert.deepEqual(shape(symbols), [
      ['main', 19, 1, 4, [['ok', 24, 4, 4, []]]],
      ['for i% = 1 to 3', 3, 2, 6, [['if i% = 2', 3, 3, 5, []]]],
      ['do', 3, 7, 11, [['{ exclusive section }', 3, 8, 10, []]]],
    ]);
    assert.deepEqual(symbols[0].selectionRange, {start: {line: 1, character: 11}, end: {line: 1, character: 13}});
    // Every window of the desktop example, named by its title.
    const desktop = fs.readFileSync(path.join(examples, 'desktop.scr'), 'utf8');
    client.open(uriOf(path.join(examples, 'desktop.scr')), desktop);
    const windows = (await client.request('textDocument/documentSymbol', {textDocument: {uri: uriOf(path.join(examples, 'desktop.scr'))}}))
      .flatMap(function all(s) { return [s, ...s.children.flatMap(all)]; }).filter((s) => s.kind === 19);
    assert.deepEqual(windows.map((w) => w.name), [...desktop.matchAll(/^set window \S+ = (?:\S+ ){4}"([^"]*)"/gm)].map((m) => m[1]));
    await client.close();
  }],

  ['the scripts and pictures a script names are links to their files', async () => {
    const client = await server();
    for (const [name, count, pattern] of [['bakery.scr', 3, /^open "([^"]+)" as script/], ['gallery.scr', 7, /^set background image "([^"]+)"/]]) {
      const file = path.join(examples, name);
      const lines = fs.readFileSync(file, 'utf8').split('\n');
      const uri = uriOf(file);
      client.open(uri, lines.join('\n'));
      const links = await client.request('textDocument/documentLink', {textDocument: {uri}});
      const expected = lines.flatMap((l, k) => {
        const m = pattern.exec(l);
        if (!m) return [];
        const column = l.indexOf(`"${m[1]}"`) + 1;
        return [{range: {start: {line: k, character: column}, end: {line: k, character: column + m[1].length}},
                 target: uriOf(path.join(examples, m[1].replaceAll('\\', '/')))}];
      });
      assert.equal(expected.length, count);
      assert.deepEqual(links, expected);
    }
    const uri = uriOf(path.join(planted, 'planted.scr'));
    client.open(uri, fs.readFileSync(new URL(uri), 'utf8'));
    assert.deepEqual(await client.request('textDocument/documentLink', {textDocument: {uri}}), []);
    await client.close();
  }],

  ['quick fixes: the changes the checker suggests, each for its finding', async () => {
    const client = await server();
    const file = path.join(planted, 'planted.scr');
    const uri = uriOf(file);
    const text = fs.readFileSync(file, 'utf8');
    client.open(uri, text);
    const {diagnostics} = await client.diagnostics(uri, 1);
    for (const d of diagnostics) {
      const actions = await client.request('textDocument/codeAction', {textDocument: {uri}, range: d.range, context: {diagnostics: [d]}});
      for (const action of actions) {
        assert.equal(action.kind, 'quickfix');
        assert.deepEqual(action.diagnostics.map((a) => a.range.start.line), [d.range.start.line]);
        const [edit] = action.edit.changes[uri];
        assert.equal(edit.range.start.line, d.range.start.line);
        assert.ok(action.title.includes(edit.newText));
      }
    }
    await client.close();
  }],

  ['the conversation\'s life and its errors', async () => {
    let client = new LanguageClient(voranex, source);
    const early = await client.call('textDocument/hover', {textDocument: {uri: 'file:///x.scr'}, position: {line: 0, character: 0}});
    assert.equal(early.error.code, -32002);
    const {capabilities, serverInfo} = await client.initialize();
    assert.equal(serverInfo.name, 'voranex');
    assert.equal(capabilities.positionEncoding, 'utf-16');
    assert.deepEqual(capabilities.textDocumentSync, {openClose: true, change: 2});
    for (const provider of ['hoverProvider', 'completionProvider', 'definitionProvider', 'documentSymbolProvider',
                            'documentLinkProvider', 'codeActionProvider', 'semanticTokensProvider'])
      assert.ok(capabilities[provider], provider);
    assert.equal((await client.call('textDocument/formatting', {})).error.code, -32601);
    assert.equal((await client.call('textDocument/hover', {textDocument: {uri: 'file:///not-open.scr'}, position: {line: 0, character: 0}})).error.code, -32602);
    assert.equal((await client.call('textDocument/hover', {textDocument: {}})).error.code, -32602);
    client.notify('textDocument/didChange', {textDocument: {uri: 'file:///not-open.scr', version: 2}, contentChanges: []});
    // Places out of any range are taken as the nearest there is.
    client.open('untitled:far', 'begin\nprint 1\n');
    for (const position of [{line: 1e20, character: -3}, {line: -1, character: 2 ** 40}, {line: 1, character: 6.5}])
      assert.equal(await client.request('textDocument/hover', {textDocument: {uri: 'untitled:far'}, position}), null);
    assert.equal((await client.call('textDocument/hover', {textDocument: {uri: 'untitled:far'}, position: {line: 'one', character: 0}})).error.code, -32602);
    const parseError = new Promise((resolve) => client.pending.set(null, {resolve}));
    client.writeRaw('Content-Length: 9\r\n\r\n{"id": 1,');
    assert.equal((await parseError).error.code, -32700);
    assert.equal(await client.close(), 0);

    // The input ends without a shutdown: status 1.
    client = new LanguageClient(voranex, source);
    await client.initialize();
    client.process.stdin.end();
    assert.equal(await client.exited, 1);

    // A frame that cannot be read ends the conversation, saying why.
    client = new LanguageClient(voranex, source);
    await client.initialize();
    client.writeRaw('Content-Length: many\r\n\r\n{}');
    assert.equal(await client.exited, 1);
    assert.match(client.stderr, /voranex: a Content-Length that is no number/);
  }],
];

await runCases(cases);
