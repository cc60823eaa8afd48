// The page in Chromium against the native program (make web first; tools/install-deps installs
// Chromium and the driver):
//   node bench/web.mjs [--rounds R] [--scale S] [--only nested-for,...] PAGE_DIR VORANEX
// - the module's size: each file of the page, as served and gzipped;
// - load to first frame: a fresh browser context (nothing cached) opens the page on
//   127.0.0.1, which runs examples/desktop.scr; the moment of the first frame on the canvas and
//   of the desktop waiting for input, from the start of the navigation; then what the page
//   costs while the desktop waits;
// - the interpreter's speed: the workloads of bench/workloads/ (those bench/interpreter.py
//   times) run in the page and headless, in turn, round after round. As bench/interpreter.py
//   does, the figure is the processor time a run takes (on a shared machine, what it takes
//   alone): natively the process's user and system time (/usr/bin/time), in the page that of
//   Chromium's renderer processes from Run to the end (the worker runs there; the page's own
//   share, taking the frames, is counted too). The wall times are given beside: in the page
//   the worker's from Run to the end, natively the process's. Executed lines come
//   from --trace at sizes 1 and 2 (each workload's count is a straight line in its size). The
//   sizes are bench/interpreter.py's times S (default 4: runs of a second or so, which the
//   browser's compiler has long finished optimising).
// Medians of the rounds.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const {chromium} = await import(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs'));
const {serve} = await import(path.join(here, '../tests/web/serve.mjs'));

const args = process.argv.slice(2);
let rounds = 7, scale = 4, only = null;
while (args[0]?.startsWith('--')) {
  const option = args.shift();
  if (option === '--rounds') rounds = Number(args.shift());
  else if (option === '--scale') scale = Number(args.shift());
  else if (option === '--only') only = args.shift().split(',');
  else throw new Error(`unknown option ${option}`);
}
const [pageDir, voranex] = args.map((p) => path.resolve(p));
if (!pageDir || !voranex) throw new Error('usage: node bench/web.mjs [--rounds R] [--scale S] [--only NAME,...] PAGE_DIR VORANEX');

// The sizes of bench/interpreter.py's timed runs.
const kWorkloads = [
  ['nested-for', 2000], ['integer-if', 500], ['doubles', 500], ['strings', 8000],
  ['select-case', 30000], ['do-loop', 600], ['side-by-side', 120, ['side-worker']],
].filter(([name]) => only === null || only.includes(name));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'voranex-web-bench-'));

function scriptOf(name, size) {
  return fs.readFileSync(path.join(here, 'workloads', `${name}.scr`), 'utf8').replaceAll('@N@', String(size));
}

function writeWorkload(name, size, extra) {
  fs.writeFileSync(path.join(work, `${name}.scr`), scriptOf(name, size));
  for (const file of extra) fs.writeFileSync(path.join(work, `${file}.scr`), scriptOf(file, size));
}

function tracedLines(name, size, extra) {
  writeWorkload(name, size, extra);
  const run = spawnSync(voranex, ['--headless', '--trace', `${name}.scr`], {cwd: work, encoding: 'utf8', maxBuffer: 1 << 30});
  return run.stderr.split('\n').filter((line) => line.startsWith('script ')).length;
}

// Processor and wall seconds of a headless run.
function nativeSeconds(name) {
  const times = path.join(work, 'times.txt');
  const started = process.hrtime.bigint();
  execFileSync('/usr/bin/time', ['-f', '%U %S', '-o', times, voranex, '--headless', `${name}.scr`], {cwd: work, stdio: 'ignore'});
  const wall = Number(process.hrtime.bigint() - started) / 1e9;
  const [user, system] = fs.readFileSync(times, 'utf8').trim().split(/\s+/).map(Number);
  return {cpu: user + system, wall};
}

function report(title, rows) {
  console.log(`\n${title}`);
  for (const row of rows) console.log(`  ${row}`);
}

// The page's files.
const sizes = [];
for (const file of ['voranex.wasm', 'voranex.js', 'voranex.data', 'worker.js', 'page.js', 'index.html', 'style.css']) {
  const bytes = fs.readFileSync(path.join(pageDir, file));
  sizes.push(`${file.padEnd(14)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KB, gzipped ${(zlib.gzipSync(bytes, {level: 9}).length / 1024).toFixed(0).padStart(5)} KB`);
}
report('files', sizes);

const server = await serve(pageDir);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({executablePath: '/usr/bin/chromium'});

const firstFrames = [], desktops = [];
for (let round = 0; round < rounds; ++round) {
  const context = await browser.newContext({viewport: {width: 1400, height: 900}});
  const page = await context.newPage();
  await page.goto(`${origin}/?example=desktop`);
  await page.waitForFunction(() => window.voranex?.ready);
  const desktop = await page.evaluate(() => window.voranex.settled().then(() => performance.now()));
  firstFrames.push(await page.evaluate(() => window.voranex.firstFrameMilliseconds));
  desktops.push(desktop);
  await context.close();
}
// What the page costs while the desktop waits for input: the processor time of all of
// Chromium's processes over ten seconds, and the frames the page put on the canvas.
const idleContext = await browser.newContext({viewport: {width: 1400, height: 900}});
const idlePage = await idleContext.newPage();
const browserCdp = await browser.newBrowserCDPSession();
const allSeconds = async () => (await browserCdp.send('SystemInfo.getProcessInfo')).processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
await idlePage.goto(`${origin}/?example=desktop`);
await idlePage.waitForFunction(() => window.voranex?.ready);
await idlePage.evaluate(() => window.voranex.settled());
await idlePage.waitForTimeout(2000);
const idleBefore = await allSeconds(), framesBefore = await idlePage.evaluate(() => window.voranex.frames);
await idlePage.waitForTimeout(10000);
const idleShare = (await allSeconds() - idleBefore) / 10;
const idleFrames = await idlePage.evaluate(() => window.voranex.frames) - framesBefore;
await idleContext.close();

report(`load on 127.0.0.1, median of ${rounds}; waiting`, [
  `the desktop waiting: Chromium ${(idleShare * 100).toFixed(1)} % of a processor over 10 s, ${idleFrames} frames shown`,
  `first frame on the canvas   ${median(firstFrames).toFixed(0)} ms (${Math.min(...firstFrames).toFixed(0)} to ${Math.max(...firstFrames).toFixed(0)})`,
  `desktop drawn and waiting   ${median(desktops).toFixed(0)} ms (${Math.min(...desktops).toFixed(0)} to ${Math.max(...desktops).toFixed(0)})`,
]);

const page = await browser.newPage();
const cdp = await browser.newBrowserCDPSession();
async function rendererSeconds() {
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}
await page.goto(`${origin}/?run=0`);
await page.waitForFunction(() => window.voranex?.ready && document.getElementById('name').value.startsWith('examples/'));

async function pageSeconds(name, size, extra) {
  for (const file of extra) await page.evaluate(([n, t]) => window.voranex.writeFile(n, t), [`${file}.scr`, scriptOf(file, size)]);
  await page.fill('#name', `${name}.scr`);
  await page.fill('#script', scriptOf(name, size));
  const before = await rendererSeconds();
  await page.click('#run');
  await page.evaluate(() => window.voranex.ended());
  const cpu = await rendererSeconds() - before;
  const state = await page.evaluate(() => window.voranex.state);
  if (state.status !== 0) throw new Error(`${name} ended with status ${state.status} in the page`);
  return {cpu, wall: state.milliseconds / 1000};
}

const rows = [];
for (const [name, baseSize, extra = []] of kWorkloads) {
  const size = Math.min(baseSize * scale, 32000);  // a loop's bound is a 16-bit integer
  const one = tracedLines(name, 1, extra), two = tracedLines(name, 2, extra);
  const lines = one + (size - 1) * (two - one);
  writeWorkload(name, size, extra);
  const native = [], inPage = [];
  for (let round = 0; round < rounds; ++round) {
    if (round % 2 === 0) {
      native.push(nativeSeconds(name));
      inPage.push(await pageSeconds(name, size, extra));
    } else {
      inPage.push(await pageSeconds(name, size, extra));
      native.push(nativeSeconds(name));
    }
  }
  const speed = (runs, kind) => lines / median(runs.map((run) => run[kind]));
  const figures = (kind) => {
    const n = speed(native, kind), p = speed(inPage, kind);
    return `native ${(n / 1e6).toFixed(1).padStart(5)} M/s  Chromium ${(p / 1e6).toFixed(1).padStart(5)} M/s  ratio ${(p / n).toFixed(2)}`;
  };
  rows.push(`${name.padEnd(13)} ${String(lines).padStart(9)} lines  processor time: ${figures('cpu')}   wall: ${figures('wall')}`);
}
report(`interpreter, lines a second, median of ${rounds}`, rows);

await browser.close();
server.close();
fs.rmSync(work, {recursive: true, force: true});
