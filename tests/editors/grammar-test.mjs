// The TextMate grammar of the editor extension (editors/vscode/syntaxes), tokenized by
// vscode-textmate with vscode-oniguruma as VS Code tokenizes it:
//   node grammar-test.mjs VORANEX SOURCE_DIR
// Sample lines against the scopes they must get, and the grammar's words against those of
// the language server (voranex --lsp), which has them from the interpreter.
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import assert from 'node:assert/strict';

import {runCases} from './cases.mjs';
import {LanguageClient} from './lsp-client.mjs';

const [voranex, source] = process.argv.slice(2).map((p) => path.resolve(p));
const extension = path.join(source, 'editors/vscode');
if (!fs.existsSync(path.join(extension, 'node_modules/vscode-textmate'))) {
  console.log('SKIPPED: the extension\'s npm packages are not installed (tools/install-deps vscode)');
  process.exit(77);
}
const require = createRequire(path.join(extension, 'package.json'));
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
const grammarFile = path.join(extension, 'syntaxes/voranex.tmLanguage.json');
const registry = new textmate.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
    createOnigString: (text) => new oniguruma.OnigString(text),
  }),
  loadGrammar: async (scope) =>
    scope === 'source.voranex' ? textmate.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile) : null,
});
const grammar = await registry.loadGrammar('source.voranex');

// A line's tokens as [text, scope]: the innermost scope without the language's suffix, the
// regions (meta.*) and the blanks between tokens left out, neighbours of one scope joined
// (a string's quotation marks and its text); "-" for text with no scope.
function scopes(line) {
  const {tokens} = grammar.tokenizeLine(line, textmate.INITIAL);
  const out = [];
  for (const t of tokens) {
    const inner = t.scopes.filter((s) => s !== 'source.voranex' && !s.startsWith('meta.')).pop();
    const scope = inner ? inner.replace(/\.voranex$/, '') : '-';
    const text = line.slice(t.startIndex, t.endIndex);
    const last = out[out.length - 1];
    if (scope === '-' && text.trim() === '') continue;
    if (last && scope.startsWith('string') && last[1] === scope) last[0] += text;
    else out.push([scope === '-' ? text.trim() : text, scope]);
  }
  return out;
}

const K = 'keyword.other.statement', C = 'keyword.control', W = 'keyword.other.word', N = 'constant.numeric';
const OP = 'keyword.operator', F = 'support.function', S = 'string.quoted.double';
const I = 'variable.other.integer', D = 'variable.other.double', T = 'variable.other.string';
const samples = [
  ['print "total " + n%', [['print', K], ['"total "', S], ['+', OP], ['n%', I]]],
  ['  PRINT x# \' the rest is a comment', [['PRINT', K], ['x#', D], ["' the rest is a comment", 'comment.line.apostrophe']]],
  ['rem a comment line', [['rem a comment line', 'comment.line.rem']]],
  ['remaining% = 1', [['remaining% = 1', 'comment.line.rem']]],
  ['printer% = print', [['printer%', I], ['=', OP], ['print', '-']]],
  ['set window w% = 10 10 100 50 "title"', [['set', K], ['window', W], ['w%', I], ['=', OP], ['10', N], ['10', N], ['100', N],
                                           ['50', N], ['"title"', S]]],
  ['if a$ <> "x"', [['if', C], ['a$', T], ['<>', OP], ['"x"', S]]],
  ['for i% = 1 to 10 step 2', [['for', C], ['i%', I], ['=', OP], ['1', N], ['to', W], ['10', N], ['step', W], ['2', N]]],
  ['dim count as integer', [['dim', 'keyword.other.declaration'], ['count', '-'], ['as', W], ['integer', 'storage.type']]],
  ['n% = len(s$) + &h1f + 2.5e3 mod 7', [['n%', I], ['=', OP], ['len', F], ['(', '-'], ['s$', T], [')', '-'], ['+', OP],
                                        ['&h1f', N], ['+', OP], ['2.5e3', N], ['mod', 'keyword.operator.word'], ['7', N]]],
  ['reset event', [['reset', K], ['event', W]]],
  ['e% = event + eventid', [['e%', I], ['=', OP], ['event', F], ['+', OP], ['eventid', F]]],
  ['t$ = left$(s$, 2) + str$(x1%)', [['t$', T], ['=', OP], ['left$', F], ['(', '-'], ['s$', T], [',', '-'], ['2', N], [')', '-'],
                                     ['+', OP], ['str$', F], ['(', '-'], ['x1%', I], [')', '-']]],
  ['{', [['{', 'punctuation.section.exclusive']]],
  ['print "never closed', [['print', K], ['"never closed', S]]],
  ['begin the body', [['begin', 'keyword.control.begin'], ['the body', '-']]],
  ['end if', [['end', C], ['if', W]]],
  ['loop until n% >= 3', [['loop', C], ['until', W], ['n%', I], ['>=', OP], ['3', N]]],
  ['x%=1', [['x%', I], ['=', OP], ['1', N]]],
];

// The server's semantic tokens of a text: [line, character, length, kind].
async function semanticTokens(text) {
  const client = new LanguageClient(voranex, source);
  const {capabilities} = await client.initialize();
  const kinds = capabilities.semanticTokensProvider.legend.tokenTypes;
  client.open('untitled:tokens', text);
  const {data} = await client.request('textDocument/semanticTokens/full', {textDocument: {uri: 'untitled:tokens'}});
  await client.close();
  const tokens = [];
  for (let k = 0, line = 0, character = 0; k < data.length; k += 5) {
    character = data[k] === 0 ? character + data[k + 1] : data[k + 1];
    line += data[k];
    tokens.push([line, character, data[k + 2], kinds[data[k + 3]]]);
  }
  return tokens;
}
const kScopeOfKind = {keyword: /^keyword\.(control|other)/, function: /^support\.function/, variable: /^variable\.other/,
  string: /^string\./, number: /^constant\.numeric/, comment: /^comment\./, operator: /^keyword\.operator/, type: /^storage\.type/};

async function serverWords() {
  const client = new LanguageClient(voranex, source);
  await client.initialize();
  const complete = async (text) => {
    const uri = `untitled:words${complete.count = (complete.count || 0) + 1}`;
    client.open(uri, `begin\n${text}`);
    return client.request('textDocument/completion', {textDocument: {uri}, position: {line: 1, character: text.length}});
  };
  const atStart = await complete('');
  const statements = atStart.filter((i) => i.kind === 14).map((i) => i.label);
  const functions = (await complete('x% = ')).filter((i) => i.kind === 3).map((i) => i.label);
  const fixed = [];
  for (const statement of statements)
    for (let token = 2; token <= 7; ++token) {
      const before = `${statement} ${'x '.repeat(token - 2)}`;
      for (const item of await complete(before))
        if (item.kind === 14) fixed.push([before, item.label]);
    }
  await client.close();
  return {statements, functions, fixed};
}

const cases = [
  ['sample lines get their scopes', async () => {
    for (const [line, expected] of samples) assert.deepEqual(scopes(line), expected, line);
  }],
  ['every statement, word of a form and function of the server is in the grammar', async () => {
    const {statements, functions, fixed} = await serverWords();
    assert.ok(statements.length >= 28 && functions.length >= 45 && fixed.length >= 30);
    for (const s of statements) assert.match(scopes(`${s} x`)[0][1], /^keyword\.(control|other\.statement)$/, s);
    for (const s of statements) assert.match(scopes(`${s.toUpperCase()} x`)[0][1], /^keyword\./, s);
    for (const f of functions) assert.deepEqual(scopes(`x% = ${f}`)[2], [f, F], f);
    for (const [before, word] of fixed) assert.deepEqual(scopes(before + word).pop(), [word, W], before + word);
  }],
  ['the grammar colours every example as the server does (its semantic tokens)', async () => {
    const files = ['examples', 'tests/editors/scripts'].flatMap((dir) =>
      fs.readdirSync(path.join(source, dir)).filter((f) => f.endsWith('.scr')).map((f) => path.join(source, dir, f)));
    let compared = 0;
    for (const file of files) {
      const lines = fs.readFileSync(file, 'utf8').split(/\r\n|\r|\n/);
      for (const [line, character, length, kind] of await semanticTokens(lines.join('\n'))) {
        const {tokens} = grammar.tokenizeLine(lines[line], textmate.INITIAL);
        const at = tokens.find((t) => t.startIndex <= character && character < t.endIndex);
        const scope = at.scopes.filter((s) => s !== 'source.voranex' && !s.startsWith('meta.')).pop() || '-';
        const word = lines[line].slice(character, character + length);
        assert.match(scope, kScopeOfKind[kind], `${path.basename(file)}:${line + 1}: '${word}' is a ${kind} to the server`);
        compared += 1;
      }
    }
    assert.ok(compared > 1000, `${compared} words compared`);
  }],
];

await runCases(cases);
