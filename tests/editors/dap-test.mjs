// The debugger for editors (voranex --dap) in conversations with a client, as an editor holds
// them:
//   node dap-test.mjs VORANEX
// A two-script example with a breakpoint in each script (one with a condition, one with a hit
// count), a log point, a data breakpoint, threads, frames with the open loop levels, every
// scope, watches, hovers and a variable set, continue, next and stepIn; pause and terminate
// (status 4, the copies deleted); a fatal error; a replayed desktop click; and runs that only
// continue, which give what a plain run gives.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';

import {runCases} from './cases.mjs';
import {DebugClient} from './dap-client.mjs';

const [voranex] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'voranex-dap-'));
process.on('exit', () => fs.rmSync(work, {recursive: true, force: true}));

// A folder of the test's own with these scripts.
let folders = 0;
function folder(files) {
  const dir = path.join(work, `run${++folders}`);
  fs.mkdirSync(dir);
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
  return dir;
}

const twoScripts = {
  'main.scr': [
    'rem Two scripts, a breakpoint in each',
    'dim count as integer',
    'begin',
    'total# = 0.5',
    'name$ = "main"',
    'open "helper.scr" as script',
    'for i% = 1 to 4',
    '  count% = count% + i%',
    '  total# = total# + count%',
    'next',
    'print name$ + str$(count%)',
    'end',
    ''].join('\n'),
  'helper.scr': ['begin', 'n% = 40', 'n% = n% + 2', 'n% = n% + 2', 'print "helper" + str$(n%)', 'end', ''].join('\n'),
};

// The scripts' copies below the run's folder.
function copiesIn(dir) {
  const temp = path.join(dir, 'temp');
  if (!fs.existsSync(temp)) return [];
  const below = (d) => fs.readdirSync(d, {withFileTypes: true})
    .flatMap((e) => e.isDirectory() ? below(path.join(d, e.name)) : [e.name]);
  return below(temp).filter((f) => /^Temp\d+\.tmp$/.test(f));
}

// What a plain run prints and its status.
function plainRun(dir, args = []) {
  try {
    return {out: execFileSync(voranex, ['--headless', ...args, 'main.scr'], {cwd: dir, stdio: ['ignore', 'pipe', 'pipe']}).toString(), status: 0};
  } catch (error) {
    return {out: error.stdout.toString(), status: error.status};
  }
}

// initialize and launch; the breakpoints, then configurationDone.
async function start(dir, launch = {}, breakpoints = {}) {
  const client = new DebugClient(voranex, work);
  const capabilities = await client.request('initialize', {adapterID: 'voranex', linesStartAt1: true, columnsStartAt1: true});
  await client.waitFor('initialized');
  await client.request('launch', {script: path.join(dir, 'main.scr'), headless: true, ...launch});
  for (const [file, list] of Object.entries(breakpoints)) {
    const set = await client.request('setBreakpoints', {source: {path: path.join(dir, file)}, breakpoints: list});
    assert.equal(set.breakpoints.length, list.length);
    for (const b of set.breakpoints) assert.equal(b.verified, true);
  }
  await client.request('setExceptionBreakpoints', {filters: []});
  await client.request('configurationDone');
  return {client, capabilities};
}

async function variables(client, frameId, scopeName) {
  const {scopes} = await client.request('scopes', {frameId});
  const scope = scopes.find((s) => s.name === scopeName);
  assert.ok(scope, `a scope ${scopeName}`);
  const {variables: list} = await client.request('variables', {variablesReference: scope.variablesReference});
  return {reference: scope.variablesReference, values: Object.fromEntries(list.map((v) => [v.name, v.value])), list};
}

async function ends(client, status) {
  const exited = await client.waitFor('exited');
  assert.equal(exited.exitCode, status);
  await client.waitFor('terminated');
  await client.request('disconnect', {});
  assert.equal(await client.exited, status === 2 ? 2 : status);
}

await runCases([
  ['a breakpoint in each script, a condition, a hit count, a log point, a data breakpoint', async () => {
    const dir = folder(twoScripts);
    const {client, capabilities} = await start(dir, {cwd: dir}, {
      'helper.scr': [{line: 3}, {line: 4, hitCondition: '1'}],
      'main.scr': [{line: 9, condition: 'count% >= 5'}, {line: 8, logMessage: 'i is {i%}'}],
    });
    for (const c of ['supportsConditionalBreakpoints', 'supportsHitConditionalBreakpoints', 'supportsLogPoints',
      'supportsDataBreakpoints', 'supportsSetVariable', 'supportsEvaluateForHovers', 'supportsConfigurationDoneRequest'])
      assert.equal(capabilities[c], true, c);

    // The helper's breakpoint: thread 2, named by its file.
    let stop = await client.waitFor('stopped');
    assert.deepEqual([stop.reason, stop.threadId], ['breakpoint', 2]);
    await client.waitFor('thread', (t) => t.reason === 'started' && t.threadId === 1);
    await client.waitFor('thread', (t) => t.reason === 'started' && t.threadId === 2);
    const {threads} = await client.request('threads');
    assert.deepEqual(threads.map((t) => [t.id, t.name]), [[1, 'main.scr (1)'], [2, 'helper.scr (2)']]);
    let {stackFrames} = await client.request('stackTrace', {threadId: 2});
    assert.deepEqual(stackFrames.map((f) => [f.line, f.name, f.source.path]), [[3, 'n% = n% + 2', path.join(dir, 'helper.scr')]]);
    let ints = await variables(client, stackFrames[0].id, 'Integers');
    assert.deepEqual(ints.values, {'n%': '40'});
    assert.equal((await client.request('evaluate', {expression: 'n% * 2', frameId: stackFrames[0].id, context: 'watch'})).result, '80');
    assert.equal((await client.request('evaluate', {expression: 'n%', frameId: stackFrames[0].id, context: 'hover'})).result, '40');
    const failed = await client.call('evaluate', {expression: 'asc("")', frameId: stackFrames[0].id, context: 'watch'});
    assert.deepEqual([failed.success, failed.message], [false, 'Illegal function call']);
    assert.equal((await client.request('setVariable', {variablesReference: ints.reference, name: 'n%', value: '100'})).value, '100');

    // stepIn: the helper's next line, which its second breakpoint holds (hit 1) as well.
    await client.request('stepIn', {threadId: 2});
    stop = await client.waitFor('stopped');
    assert.deepEqual([stop.reason, stop.threadId, stop.hitBreakpointIds.length], ['breakpoint', 2, 1]);
    ({stackFrames} = await client.request('stackTrace', {threadId: 2}));
    assert.equal(stackFrames[0].line, 4);
    assert.equal((await client.request('evaluate', {expression: 'n%', frameId: stackFrames[0].id, context: 'hover'})).result, '102');

    // The main script's breakpoint once its condition holds: the for level is a frame.
    await client.request('continue', {threadId: 2});
    stop = await client.waitFor('stopped');
    assert.deepEqual([stop.reason, stop.threadId], ['breakpoint', 1]);
    ({stackFrames} = await client.request('stackTrace', {threadId: 1}));
    assert.deepEqual(stackFrames.map((f) => [f.line, f.name]), [[9, 'total# = total# + count%'], [7, 'for level 1']]);
    const frame = stackFrames[0].id;
    ints = await variables(client, frame, 'Integers');
    assert.deepEqual(ints.values, {'count%': '5', 'i%': '3'});
    assert.deepEqual((await variables(client, frame, 'Doubles')).values, {'total#': '2.5'});
    assert.deepEqual((await variables(client, frame, 'Strings')).values, {'name$': '"main"'});
    const machine = (await variables(client, frame, 'Machine')).values;
    assert.equal(machine.event, '0');
    assert.equal(machine.desktop, 'off');
    assert.equal(machine['exclusive section'], 'none');
    assert.equal(client.output('console'), 'i is 2\ni is 3\n');

    // A data breakpoint on count%: the stop after the line that changed it.
    const info = await client.request('dataBreakpointInfo', {variablesReference: ints.reference, name: 'count%'});
    assert.equal(info.dataId, '1:count%');
    const set = await client.request('setDataBreakpoints', {breakpoints: [{dataId: info.dataId, accessType: 'write'}]});
    assert.equal(set.breakpoints[0].verified, true);
    await client.request('setBreakpoints', {source: {path: path.join(dir, 'main.scr')}, breakpoints: []});
    await client.request('next', {threadId: 1});
    stop = await client.waitFor('stopped');
    assert.equal(stop.reason, 'step');
    ({stackFrames} = await client.request('stackTrace', {threadId: 1}));
    assert.equal(stackFrames[0].line, 10);
    await client.request('continue', {threadId: 1});
    stop = await client.waitFor('stopped');
    assert.equal(stop.reason, 'data breakpoint');
    assert.match(stop.description, /^count% of script 1 changed from 5 to 9 by main.scr:8$/);
    await client.request('setDataBreakpoints', {breakpoints: []});
    await client.request('continue', {threadId: 1});
    await client.waitFor('thread', (t) => t.reason === 'exited' && t.threadId === 1);
    await ends(client, 0);  // the echo of the last lines may come after the thread's end
    assert.equal(client.output(), 'helper 104\nmain 9\n');
  }],

  ['pause, a step, and terminate: status 4, the copies deleted', async () => {
    const dir = folder({'main.scr': 'begin\ndo\n  n% = n% + 1\nloop\n'});
    const {client} = await start(dir);
    await client.waitFor('thread', (t) => t.reason === 'started');
    await client.request('pause', {threadId: 1});
    let stop = await client.waitFor('stopped');
    assert.deepEqual([stop.reason, stop.threadId], ['pause', 1]);
    let {stackFrames} = await client.request('stackTrace', {threadId: 1});
    const line = stackFrames[0].line;
    assert.equal(stackFrames.length, line === 2 ? 1 : 2);
    await client.request('stepIn', {threadId: 1});
    stop = await client.waitFor('stopped');
    assert.equal(stop.reason, 'step');
    ({stackFrames} = await client.request('stackTrace', {threadId: 1}));
    assert.equal(stackFrames[0].line, line === 4 ? 2 : line + 1);
    assert.deepEqual(copiesIn(dir), ['Temp1.tmp'], 'the copy while the run goes');
    await client.request('terminate', {});
    await ends(client, 4);
    assert.deepEqual(copiesIn(dir), []);
  }],

  ['a fatal error stops before its report', async () => {
    const dir = folder({'main.scr': 'begin\ns$ = "ab"\nfor i% = 1 to 5\n  n% = n% + asc(s$)\n  s$ = mid$(s$, 2, 5)\nnext\n'});
    const {client} = await start(dir);
    const stop = await client.waitFor('stopped');
    assert.deepEqual([stop.reason, stop.description], ['exception', 'Illegal function call']);
    const {stackFrames} = await client.request('stackTrace', {threadId: 1});
    assert.deepEqual(stackFrames.map((f) => f.line), [4, 3]);
    assert.deepEqual((await variables(client, stackFrames[0].id, 'Strings')).values, {'s$': '""'});
    assert.doesNotMatch(client.stderr, /error/);
    await client.request('continue', {threadId: 1});
    await ends(client, 3);
    assert.match(client.stderr, /main\.scr:4: error: Illegal function call/);
  }],

  ['a replayed desktop click', async () => {
    const dir = folder({
      'main.scr': ['begin', 'init gui 320 200 8', 'set window w% = 10 10 200 150 "events"',
        'set button ok% = 10 30 60 20 3 w% "ok"', 'do', '  e% = event', '  if e% = 4', '    id% = eventid',
        '    reset event', '    exit do', '  end if', 'loop', 'exit gui', 'print "released" + str$(id%)', 'system', ''].join('\n'),
      'replay.txt': 'at 40 mouse 40 50 1\nat 44 mouse 40 50 0\n',
    });
    const {client} = await start(dir, {args: ['--input', 'replay.txt']}, {'main.scr': [{line: 8}]});
    const stop = await client.waitFor('stopped');
    assert.equal(stop.reason, 'breakpoint');
    const {stackFrames} = await client.request('stackTrace', {threadId: 1});
    const machine = await variables(client, stackFrames[0].id, 'Machine');
    assert.deepEqual([machine.values.event, machine.values.eventid, machine.values['active window']], ['4', '1', '1']);
    const windows = machine.list.find((v) => v.name === 'windows');
    const {variables: shown} = await client.request('variables', {variablesReference: windows.variablesReference});
    assert.deepEqual(shown.map((v) => v.value), ['window 1 "events" 10,10 to 210,160 (active)', '  button 1 "ok" 20,40 to 80,60']);
    assert.equal((await client.request('evaluate', {expression: 'eventid', frameId: stackFrames[0].id, context: 'watch'})).result, '1');
    await client.request('continue', {threadId: 1});
    await ends(client, 0);
    assert.equal(client.output(), 'released 1\n');
  }],

  ['a run that only continues gives what a plain run gives', async () => {
    const dir = folder(twoScripts);
    const plain = plainRun(dir);
    for (const stopOnEntry of [false, true]) {
      const {client} = await start(dir, {stopOnEntry});
      if (stopOnEntry) {
        const stop = await client.waitFor('stopped');
        assert.deepEqual([stop.reason, stop.threadId], ['entry', 1]);
        await client.request('continue', {threadId: 1});
      }
      await ends(client, plain.status);
      assert.equal(client.output(), plain.out);
    }
  }],

  ['a launch without a script, a malformed request, and a usage error in the arguments', async () => {
    const client = new DebugClient(voranex, work);
    await client.request('initialize', {adapterID: 'voranex'});
    const refused = await client.call('launch', {});
    assert.equal(refused.success, false);
    const malformed = await client.call('launch', {script: 'main.scr', headless: 'yes'});
    assert.equal(malformed.success, false);
    assert.match(malformed.message, /malformed/);
    const dir = folder(twoScripts);
    await client.request('launch', {script: path.join(dir, 'main.scr'), args: ['--frobnicate']});
    await client.request('configurationDone');
    await client.waitFor('terminated');
    assert.match(client.output('stderr'), /unknown option --frobnicate/);
    await client.request('disconnect', {});
    assert.equal(await client.exited, 2);
  }],
]);
