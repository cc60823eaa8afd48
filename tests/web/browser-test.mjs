// The page in a real Chromium, against headless runs of the native program:
//   node browser-test.mjs PAGE_DIR VORANEX OUTPUT_DIR
// PAGE_DIR is what make web built (build-web), VORANEX the native program. The page is served
// on 127.0.0.1. On a mismatch the pictures are kept in OUTPUT_DIR; it also gets page.png, the
// page after the desktop's replay (the README's screenshot). Exits 77 (skipped) when Chromium
// or the driver is missing.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {decodePng, encodePng} from './png.mjs';
import {serve} from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const [pageDir, voranex, outputDir] = process.argv.slice(2).map((p) => path.resolve(p));
const kChromium = '/usr/bin/chromium';

function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(77);
}
if (!fs.existsSync(kChromium)) skip(`${kChromium} is not installed`);
let chromium;
try {
  ({chromium} = await import('playwright-core'));
} catch {
  skip('playwright-core is not installed (tools/install-deps installs it)');
}
if (!fs.existsSync(path.join(pageDir, 'voranex.wasm'))) {
  console.log(`FAIL: no page in ${pageDir}: make web builds it`);
  process.exit(1);
}
fs.mkdirSync(outputDir, {recursive: true});
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'voranex-web-'));

// A headless run of the native program in a folder of its own with the files given; the
// folder, with what the run wrote.
function native(name, files, args) {
  const dir = fs.mkdtempSync(path.join(work, `${name}-`));
  for (const [file, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, file)), {recursive: true});
    fs.writeFileSync(path.join(dir, file), text);
  }
  try {
    execFileSync(voranex, ['--headless', ...args], {cwd: dir, stdio: ['ignore', 'ignore', 'pipe'], timeout: 60000});
  } catch (error) {
    if (error.status !== 4) throw error;  // a pass limit ends the runs that poll for ever
  }
  return dir;
}

// The replay's events in order; its pass numbers are for the headless run only.
function replayEvents(text) {
  return text.split('\n').map((line) => line.replace(/#.*/, '').trim()).filter((line) => line !== '')
      .map((line) => {
        const [, , kind, ...rest] = line.split(/\s+/);
        return kind === 'mouse' ? {kind, x: +rest[0], y: +rest[1], buttons: +rest[2]} : {kind, file: rest[0]};
      });
}

const results = [];
async function check(name, body) {
  const failures = [];
  const started = Date.now();
  try {
    const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error('no end within a minute')), 60000));
    await Promise.race([body((message) => failures.push(message)), timeout]);
  } catch (error) {
    failures.push(`${error.stack ?? error}`);
  }
  results.push({name, failures});
  const time = `(${((Date.now() - started) / 1000).toFixed(1)} s)`;
  console.log(failures.length === 0 ? `ok: ${name} ${time}` : `FAIL: ${name} ${time}\n  ${failures.join('\n  ')}`);
}

const server = await serve(pageDir);
const origin = `http://127.0.0.1:${server.address().port}`;
// Chromium's sandbox cannot start as root; Playwright then passes --no-sandbox itself.
const browser = await chromium.launch({executablePath: kChromium});
let page = null;

async function openPage(query) {
  page = await browser.newPage({viewport: {width: 1400, height: 900}});
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(`${origin}/?${query}`);
  await pageOpened();
  if (!(await page.inputValue('#name')).startsWith('examples/')) throw new Error(`the page opened ${await page.inputValue('#name')}`);
}

// Waits until the page has put the script it opens with into the editor: the name field alone
// says nothing, the browser gives a reloaded page the name it had before.
const pageOpened = () => page.waitForFunction(() => window.voranex?.ready && window.voranex.opened);

const settled = () => page.evaluate(() => window.voranex.settled());
const state = () => page.evaluate(() => window.voranex.state);

// The canvas's pixels as RGBA bytes.
async function canvasPixels() {
  const {width, height, data} = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let binary = '';
    for (let at = 0; at < image.data.length; at += 0x8000)
      binary += String.fromCharCode.apply(null, image.data.subarray(at, at + 0x8000));
    return {width: image.width, height: image.height, data: btoa(binary)};
  });
  return {width, height, rgba: Buffer.from(data, 'base64')};
}

// Compares the canvas with a native screenshot, in the rows from `top` to `bottom` (the whole
// picture by default); keeps both pictures on a mismatch.
async function compareCanvas(expectedFile, name, fail, rows = {}) {
  const expected = decodePng(fs.readFileSync(expectedFile));
  const actual = await canvasPixels();
  if (actual.width !== expected.width || actual.height !== expected.height) {
    fail(`${name}: the canvas is ${actual.width}x${actual.height}, the native picture ${expected.width}x${expected.height}`);
    return;
  }
  const top = rows.top ?? 0, bottom = rows.bottom ?? expected.height;
  let differing = 0;
  for (let i = top * expected.width; i < bottom * expected.width; ++i)
    if (actual.rgba.readUInt32BE(i * 4) !== expected.rgba.readUInt32BE(i * 4)) ++differing;
  if (differing === 0) return;
  fs.writeFileSync(path.join(outputDir, `${name}-actual.png`), encodePng(actual));
  fs.copyFileSync(expectedFile, path.join(outputDir, `${name}-expected.png`));
  fail(`${name}: ${differing} pixels differ from the native picture; see ${outputDir}/${name}-actual.png`);
}

// The pointer to a screen pixel, the left button as the replay holds it.
async function pointer(event, buttons) {
  const box = await page.locator('#screen').boundingBox();
  const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  const x = box.x + (event.x + 0.5) * box.width / size[0];
  const y = box.y + (event.y + 0.5) * box.height / size[1];
  await page.mouse.move(x, y);
  if ((event.buttons & 1) && !(buttons & 1)) await page.mouse.down();
  if (!(event.buttons & 1) && (buttons & 1)) await page.mouse.up();
  return event.buttons;
}

const desktop = fs.readFileSync(path.join(source, 'examples/desktop.scr'), 'utf8');
const dragReplay = fs.readFileSync(path.join(here, 'desktop-drag.replay'), 'utf8');
const dragged = native('drag', {'desktop.scr': desktop, 'drag.replay': dragReplay},
                       ['--max-passes', '720', '--input', 'drag.replay', 'desktop.scr']);

await check('the desktop replayed through the canvas shows what the native program shows', async (fail) => {
  await openPage('example=desktop');
  let buttons = 0;
  for (const event of replayEvents(dragReplay)) {
    await settled();
    if (event.kind === 'mouse') buttons = await pointer(event, buttons);
    if (event.kind === 'screenshot') await compareCanvas(path.join(dragged, event.file), `desktop-${path.parse(event.file).name}`, fail);
  }
  await page.screenshot({path: path.join(outputDir, 'page.png')});
  const {scale} = await page.evaluate(() => ({scale: window.voranex.scale}));
  const box = await page.locator('#screen').boundingBox();
  if (box.width !== 640 * scale || box.height !== 480 * scale) fail(`the canvas is shown at ${box.width}x${box.height}, not at a whole scale`);
  await page.close();
});

const typed = fs.readFileSync(path.join(here, 'typed.scr'), 'utf8');
const typedNative = native('typed', {'typed.scr': typed},
                          ['--keys', 'Hi there!\\r', '--text-dump', 'text.txt', '--screenshot', 'text.png', 'typed.scr']);

await check('a script typed into the editor runs, and the keys typed on the canvas reach it', async (fail) => {
  await openPage('example=hello&run=0');
  await page.fill('#name', 'typed.scr');
  await page.click('#script');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(typed);
  if ((await page.evaluate(() => window.voranex.scriptText())) !== typed) fail('the editor holds other text than was typed');
  await page.click('#run');
  await settled();
  await page.keyboard.type('Hi there!');
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.voranex.ended());
  const {status} = await state();
  if (status !== 0) fail(`the run ended with status ${status}, expected 0 ("system")`);
  const text = await page.evaluate(() => window.voranex.textScreen());
  const expected = fs.readFileSync(path.join(typedNative, 'text.txt'), 'utf8');
  if (text !== expected) fail(`the text screen differs from the native one:\n${text}\n--- expected ---\n${expected}`);
  // The text screen's picture, above the line of the cursor (which blinks).
  await compareCanvas(path.join(typedNative, 'text.png'), 'typed', fail, {bottom: 3 * 16});
  await page.close();
});

const started = native('started', {'desktop.scr': desktop, 'start.replay': 'at 150 screenshot started.png\n'},
                       ['--max-passes', '160', '--input', 'start.replay', 'desktop.scr']);

await check('Stop ends the run and lets its files go; Run starts it again, twice', async (fail) => {
  await openPage('example=desktop');
  const memory = [];
  for (let round = 1; round <= 3; ++round) {
    if (round > 1) await page.click('#run');
    await settled();
    await compareCanvas(path.join(started, 'started.png'), `run-${round}`, fail);
    if ((await page.evaluate(() => window.voranex.list('examples/temp'))).length === 0) fail(`run ${round}: no script copy in temp`);
    await page.click('#stop');
    await page.evaluate(() => window.voranex.ended());
    const {status, note, memory: held} = await state();
    if (status !== 4 || note) fail(`Stop ${round}: status ${status}${note ?? ''}, expected 4`);
    const left = await page.evaluate(() => window.voranex.list('examples/temp'));
    if (left.length !== 0) fail(`Stop ${round}: the script copies were left: ${left.join(', ')}`);
    memory.push(held);
  }
  // What a run took is let go with it: the next run fits into the same memory.
  if (memory[2] !== memory[1]) fail(`the module's memory grew from run to run: ${memory.join(', ')} bytes`);
  await page.close();
});

await check('a desktop waiting for input changes nothing on the page and keeps its sound suspended', async (fail) => {
  page = await browser.newPage({viewport: {width: 1400, height: 900}});
  // The page's sound, kept where the test can see it.
  await page.addInitScript(() => {
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor() {
        super();
        window.testSound = this;
      }
    };
  });
  await page.goto(`${origin}/?example=desktop`);
  await page.waitForFunction(() => window.voranex?.ready && window.voranex.checked);
  await settled();
  const {frames, changes, sound} = await page.evaluate(() => new Promise((resolve) => {
    let changes = 0;
    const observer = new MutationObserver((records) => { changes += records.length; });
    observer.observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
    const frames = window.voranex.frames;
    setTimeout(() => {
      observer.disconnect();
      resolve({frames: window.voranex.frames - frames, changes, sound: window.testSound?.state});
    }, 1500);
  }));
  if ((await state()).state !== 'idle') fail(`the desktop is ${(await state()).state}, not waiting`);
  if (frames !== 0) fail(`${frames} frames were shown while nothing changed`);
  if (changes !== 0) fail(`the page changed ${changes} times while the desktop waited`);
  if (sound !== 'suspended') fail(`the sound is ${sound} between tones`);
  // A beep sounds and is suspended again after it.
  await page.fill('#name', 'beep.scr');
  await page.fill('#script', 'begin\nbeep\nend\n');
  await page.click('#run');
  await page.evaluate(() => window.voranex.ended());
  await page.waitForFunction(() => window.testSound.state === 'suspended', null, {timeout: 2000})
    .catch(() => fail('the sound was not suspended after a beep'));
  await page.close();
});

const picture = fs.readFileSync(path.join(source, 'examples/pictures/wheel.bmp'));
const show = 'dim e as integer\nbegin\ninit gui 640 480 8\nset background color 3\n' +
             'set background image "wheel.bmp" stretch\ndo\ne% = event\nloop\n';
const shown = native('picture', {'show.scr': show, 'wheel.bmp': picture, 'shot.replay': 'at 100 screenshot shown.png\n'},
                     ['--max-passes', '110', '--input', 'shot.replay', 'show.scr']);

await check('a script and a picture opened from the disk run as natively, on an 8-bit screen', async (fail) => {
  await openPage('run=0');
  await page.setInputFiles('#open', [
    {name: 'show.scr', mimeType: 'text/plain', buffer: Buffer.from(show)},
    {name: 'wheel.bmp', mimeType: 'image/bmp', buffer: picture},
  ]);
  await page.waitForFunction(() => document.getElementById('name').value === 'show.scr');
  if ((await page.evaluate(() => window.voranex.scriptText())) !== show) fail('the editor does not hold the script opened');
  await page.click('#run');
  await settled();
  await compareCanvas(path.join(shown, 'shown.png'), 'picture', fail);
  await page.close();
});

await check('the page answers while a script computes, and Stop ends a script that computes or is stuck in a wait', async (fail) => {
  await openPage('run=0');
  const counting = 'dim n as integer\nbegin\ndo\nn% = n% + 1\nlocate 1 1\nprint n%\nloop\n';
  // A port that never changes: the wait holds up every script, and the worker waits with it.
  const waiting = 'begin\nout 888 0\nwait 888 1\n';
  for (const [script, name] of [[counting, 'counting'], [waiting, 'waiting']]) {
    await page.fill('#name', `${name}.scr`);
    await page.fill('#script', script);
    await page.click('#run');
    // Measured once the run is under way: the counting script has run passes, the waiting one
    // is in its wait.
    await page.waitForFunction((counting) => {
      const {state, passes} = window.voranex.state;
      return counting ? state === 'busy' && passes > 100 : state === 'idle' && passes > 0;
    }, name === 'counting');
    const started = Date.now();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    if (Date.now() - started > 250) fail(`${name}: the page took ${Date.now() - started} ms for an animation frame`);
    // From the press of Stop to the run's end, in the page.
    const answered = await page.evaluate(async () => {
      const pressed = performance.now();
      document.getElementById('stop').click();
      await window.voranex.ended();
      return performance.now() - pressed;
    });
    const {status, note} = await state();
    if (status !== 4) fail(`${name}: Stop gave status ${status}`);
    if (note) fail(`${name}: the worker did not answer the Stop (${note})`);
    if (name === 'waiting' && answered > 100) fail(`waiting: Stop took ${Math.round(answered)} ms`);
  }
  // After a worker had to be ended, the next run starts in a new one.
  await page.selectOption('#example', 'hello');
  await page.waitForFunction(() => document.getElementById('name').value === 'examples/hello.scr');
  await page.click('#run');
  await settled();
  const text = await page.evaluate(() => window.voranex.textScreen());
  if (!text.startsWith('hello from voranex')) fail(`hello after a replaced worker shows:\n${text}`);
  await page.close();
});

await check('the speed box paces the lines, the page answering meanwhile, and an empty box runs them at once', async (fail) => {
  await openPage('run=0');
  const counting = 'begin\nfor i% = 1 to 2000\nnext\nprint "counted"\nsystem\n';
  await page.fill('#name', 'slow.scr');
  await page.fill('#script', counting);
  await page.fill('#speed', '500');
  await page.click('#run');
  await page.waitForTimeout(500);
  const started = Date.now();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  if (Date.now() - started > 250) fail(`the page took ${Date.now() - started} ms for an animation frame`);
  // 4,000 lines at 500 a second: the count is still going.
  if ((await page.evaluate(() => window.voranex.textScreen())).includes('counted')) fail('the count ended at once');
  await page.click('#stop');
  await page.evaluate(() => window.voranex.ended());
  const {status, note} = await state();
  if (status !== 4 || note) fail(`Stop gave status ${status}${note ? ` (${note})` : ''}`);
  await page.fill('#speed', '');
  await page.press('#speed', 'Tab');
  await page.click('#run');
  await page.evaluate(() => window.voranex.ended());
  if (!(await page.evaluate(() => window.voranex.textScreen())).includes('counted')) fail('at full speed the count did not end');
  await page.close();
});

await check('the prompt takes the name typed, and "Press any key to exit" stays until a key', async (fail) => {
  await openPage('run=0');
  await page.evaluate(() => window.voranex.writeFile('typed/hi.scr', 'begin\nprint "hi there"\nsystem\n'));
  const screenText = () => page.evaluate(() => window.voranex.textScreen());
  // A folder without a name: the run asks for one.
  await page.evaluate(() => window.voranex.runFile('typed/'));
  await settled();
  if (!(await screenText()).startsWith('Please enter File name to load:')) fail(`no prompt:\n${await screenText()}`);
  await page.keyboard.type('hi.scr');
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.voranex.ended());
  if ((await state()).status !== 0) fail(`the typed name ran with status ${(await state()).status}`);
  if (!(await screenText()).includes('hi there')) fail(`the typed name did not run:\n${await screenText()}`);
  // A name not found: the error stays until a key.
  await page.evaluate(() => window.voranex.runFile('typed/missing.scr'));
  await settled();
  await page.waitForTimeout(300);
  if ((await state()).state === 'ended') fail('the run ended before a key came');
  if (!(await screenText()).includes('Press any key to exit')) fail(`no error shown:\n${await screenText()}`);
  await page.keyboard.press('x');
  await page.evaluate(() => window.voranex.ended());
  const {status, note} = await state();
  if (status !== 1 || note) fail(`the key ended the run with status ${status}${note ? ` (${note})` : ''}`);
  await page.close();
});

// ---- the page as a place to write, keep and share scripts

// What a download brings: the file's name and bytes.
async function downloaded(action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return {name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path())};
}

// The editor's lines that the checker marked, by number.
const markedLines = () => page.evaluate(() => [...document.querySelectorAll('.cm-line')]
    .map((line, index) => (line.querySelector('.cm-lintRange-warning') ? index + 1 : 0)).filter((n) => n > 0));

// The words the build wrote from the program's tables (the tests hold them to the program's).
const words = await import(pathToFileURL(path.join(pageDir, 'script-words.mjs')).href);

await check('the editor shows the program\'s words: each statement, word of a form and function', async (fail) => {
  await openPage('example=hello&run=0');
  const statements = [...words.kStatements], fixed = [...words.kFixedWords], functions = [...words.kFunctions];
  const script = [...statements.map((s) => `${s} x`), `set ${fixed.join(' ')}`, `x% = ${functions.join(' ')}`].join('\n');
  await page.fill('#script', script);
  await page.waitForFunction(() => document.querySelector('.vx-integer') !== null);  // the last line's x%
  const shown = (name) => page.evaluate((n) => [...document.querySelectorAll(`.${n}`)].map((e) => e.textContent), name);
  const keywords = new Set(await shown('vx-keyword')), named = new Set(await shown('vx-function'));
  const missing = [...statements, ...fixed].filter((w) => !keywords.has(w)).concat(functions.filter((f) => !named.has(f)));
  if (missing.length > 0) fail(`the editor does not show these as the program's words: ${missing.join(', ')}`);
  if (statements.length < 28 || functions.length < 45) fail(`the program's words: ${statements.length} statements, ${functions.length} functions`);
  await page.close();
});

await check('the editor highlights the language, marks what the checker finds and lists what --warn finds', async (fail) => {
  await openPage('example=hello&run=0');
  const script = 'rem a typo\ndim n as integer\nbegin\nprnt "hello"\nn% = 3\nprint "n is" + str$(n%)\nsystem\n';
  await page.fill('#name', 'typo.scr');
  await page.fill('#script', script);
  await page.waitForFunction(() => document.querySelector('#findings li') !== null);
  const marked = await markedLines();
  if (marked.join() !== '4') fail(`the checker marked lines ${marked.join(', ') || 'none'}, expected 4`);
  const finding = await page.textContent('#findings');
  if (!finding.includes("line 4: unknown statement 'prnt'")) fail(`the pane lists: ${finding}`);
  const classes = await page.evaluate(() => Object.fromEntries(['vx-keyword', 'vx-string', 'vx-comment', 'vx-integer']
    .map((name) => [name, [...document.querySelectorAll(`.${name}`)].map((e) => e.textContent)])));
  if (!classes['vx-keyword'].includes('print') || classes['vx-keyword'].includes('prnt')) fail(`keywords: ${classes['vx-keyword']}`);
  if (!classes['vx-string'].includes('"hello"')) fail(`strings: ${classes['vx-string']}`);
  if (!classes['vx-comment'].includes('rem a typo')) fail(`comments: ${classes['vx-comment']}`);
  if (!classes['vx-integer'].includes('n%')) fail(`integer names: ${classes['vx-integer']}`);
  // The run's own findings with --warn, each leading to its line.
  await page.check('#warn');
  await page.click('#run');
  await page.evaluate(() => window.voranex.ended());
  const warning = page.locator('#messages li', {hasText: "typo.scr:4:1: warning: unknown statement 'prnt' (did you mean 'print'?)"});
  if ((await warning.count()) !== 1) fail(`the run's messages: ${await page.textContent('#messages')}`);
  await warning.first().click();
  const selected = await page.evaluate(() => getSelection().toString());
  if (selected !== 'prnt "hello"') fail(`the click selected "${selected}", not line 4`);
  await page.screenshot({path: path.join(outputDir, 'editor.png')});
  // Written right, nothing is marked.
  await page.fill('#script', script.replace('prnt', 'print'));
  await page.waitForFunction(() => document.querySelector('#findings li') === null);
  if ((await markedLines()).length !== 0) fail('a correct script is still marked');
  await page.close();
});

await check('Stop keeps the last screen; a PNG and a GIF are saved, and kept among the files', async (fail) => {
  await openPage('example=desktop');
  await settled();
  // Ctrl+F5 on the screen, as in the window: the same picture, byte for byte, as the native
  // program's screenshot.
  await page.focus('#screen');
  const png = await downloaded(() => page.keyboard.press('Control+F5'));
  if (png.name !== 'desktop-0001.png') fail(`the screenshot is named ${png.name}`);
  if (!png.bytes.equals(fs.readFileSync(path.join(started, 'started.png')))) {
    fs.writeFileSync(path.join(outputDir, 'screenshot-actual.png'), png.bytes);
    fail('the screenshot differs from the native one');
  }
  const listed = await downloaded(() => page.click('#file-list li[data-name="examples/desktop-0001.png"] .download'));
  if (!listed.bytes.equals(png.bytes)) fail('the file list gives other bytes for the screenshot');
  // A recording: started, a button pressed, stopped.
  await page.click('#record');
  await page.waitForFunction(() => window.voranex.state.recording);
  await settled();
  await pointer({x: 80, y: 250, buttons: 0}, await pointer({x: 80, y: 250, buttons: 1}, 0));
  await settled();
  const gif = await downloaded(() => page.click('#record'));
  if (gif.name !== 'desktop-0001.gif' || gif.bytes.toString('latin1', 0, 6) !== 'GIF89a')
    fail(`the recording is ${gif.name}, beginning ${JSON.stringify(gif.bytes.toString('latin1', 0, 6))}`);
  const gifFile = path.join(work, gif.name);
  fs.writeFileSync(gifFile, gif.bytes);
  const frames = execFileSync('identify', [gifFile], {encoding: 'utf8'}).trim().split('\n').length;
  if (frames < 2) fail(`the recording holds ${frames} frame(s)`);
  // Stop: the desktop stays on the screen.
  const shown = await canvasPixels();
  await page.click('#stop');
  await page.evaluate(() => window.voranex.ended());
  const after = await canvasPixels();
  if (!after.rgba.equals(shown.rgba)) fail('Stop changed the screen');
  const status = await page.textContent('#status');
  if (status !== 'examples/desktop.scr: stopped (status 4)') fail(`the status line says "${status}"`);
  await page.close();
});

await check('the files last: an edited script and an opened picture are there after a reload, and in a zip', async (fail) => {
  const context = await browser.newContext({viewport: {width: 1400, height: 900}});
  page = await context.newPage();
  await page.goto(`${origin}/?run=0`);
  await pageOpened();
  await page.setInputFiles('#open', [{name: 'wheel.bmp', mimeType: 'image/bmp', buffer: picture}]);
  await page.fill('#name', 'show.scr');
  await page.fill('#script', show);
  if (!(await page.evaluate(() => window.voranex.dirty))) fail('the edited script is not marked unsaved');
  // Leaving with unsaved edits asks first.
  const asked = new Promise((resolve) => page.once('dialog', (dialog) => {
    resolve(dialog.type());
    dialog.dismiss();
  }));
  await page.click('h1');  // the page must have been used for the browser to ask
  await page.close({runBeforeUnload: true});
  const dialog = await Promise.race([asked, new Promise((resolve) => setTimeout(() => resolve('none'), 10000))]);
  if (dialog !== 'beforeunload') fail(`leaving with unsaved edits did not ask (dialog: ${dialog})`);
  page = context.pages()[0] ?? await context.newPage();
  if (page.url() === 'about:blank') await page.goto(`${origin}/?run=0`);
  await pageOpened();
  await page.fill('#name', 'show.scr');
  await page.fill('#script', show);
  await page.keyboard.press('Control+S');
  await page.waitForFunction(() => !window.voranex.dirty);
  await page.evaluate(() => window.voranex.stored());
  await page.reload();
  await pageOpened();
  if ((await page.inputValue('#name')) !== 'show.scr') fail(`after the reload the page opened ${await page.inputValue('#name')}`);
  const reloaded = await page.evaluate(() => window.voranex.scriptText());
  if (reloaded !== show) fail(`after the reload the editor holds other text:\n${reloaded}`);
  const files = await page.evaluate(() => window.voranex.files());
  if (!files.includes('show.scr') || !files.includes('wheel.bmp')) fail(`after the reload the files are ${files.join(', ')}`);
  await page.click('#run');
  await settled();
  await compareCanvas(path.join(shown, 'shown.png'), 'reloaded', fail);
  // Every file in one zip, which dropped onto a fresh page brings them back, in a folder named
  // after it.
  const zip = await downloaded(() => page.click('#download-all'));
  if (zip.name !== 'voranex-files.zip' || zip.bytes.readUInt32LE(0) !== 0x04034b50) fail(`the zip is ${zip.name}`);
  await context.close();
  // A fresh page in a context of its own: the files the zip brings are stored there, and the
  // pages after this one do not open with them.
  const unzipping = await browser.newContext({viewport: {width: 1400, height: 900}});
  page = await unzipping.newPage();
  await page.goto(`${origin}/?run=0`);
  await pageOpened();
  await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], 'voranex-files.zip'));
    document.getElementById('editor').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true}));
  }, zip.bytes.toString('base64'));
  await page.waitForFunction(() => document.getElementById('name').value === 'voranex-files/show.scr');
  await page.click('#run');
  await settled();
  await compareCanvas(path.join(shown, 'shown.png'), 'unzipped', fail);
  await unzipping.close();
});

const photo = fs.readFileSync(path.join(source, 'examples/pictures/stripes4.bmp'));
const album = 'begin\ninit gui 640 480 32\nset background image "pics\\photo.bmp" center\ndo\ne% = event\nloop\n';
const albumNative = native('album', {'album.scr': album, 'pics/photo.bmp': photo, 'shot.replay': 'at 100 screenshot shown.png\n'},
                           ['--max-passes', '110', '--input', 'shot.replay', 'album.scr']);

await check('a folder opened keeps its paths: its script draws pics\\photo.bmp', async (fail) => {
  await openPage('run=0');
  const folder = path.join(work, 'album');
  fs.mkdirSync(path.join(folder, 'pics'), {recursive: true});
  fs.writeFileSync(path.join(folder, 'album.scr'), album);
  fs.writeFileSync(path.join(folder, 'pics', 'photo.bmp'), photo);
  await page.setInputFiles('#open-folder', folder);
  await page.waitForFunction(() => document.getElementById('name').value === 'album/album.scr');
  const files = await page.evaluate(() => window.voranex.files());
  if (!files.includes('album/pics/photo.bmp')) fail(`the folder's files are ${files.join(', ')}`);
  await page.click('#run');
  await settled();
  await compareCanvas(path.join(albumNative, 'shown.png'), 'folder', fail);
  await page.close();
});

const slides = native('slides', Object.fromEntries(['slideshow.scr', 'pictures/wheel.bmp'].map((f) => [f, fs.readFileSync(path.join(source, 'examples', f))]).concat([['shot.replay', 'at 60 screenshot slide.png\n']])),
                      ['--max-passes', '70', '--input', 'shot.replay', 'slideshow.scr']);
const greeting = 'rem shared\nbegin\ncolor 14 1\nprint "shared: six times seven is" + str$(6 * 7)\nsystem\n';
const greeted = native('greeting', {'shared.scr': greeting}, ['--text-dump', 'text.txt', 'shared.scr']);

// Runs the script in the editor and compares the text screen it ends on with the native one.
async function runsAsNatively(fail, what) {
  await page.click('#run');
  await page.evaluate(() => window.voranex.ended());
  const text = await page.evaluate(() => window.voranex.textScreen());
  const expected = fs.readFileSync(path.join(greeted, 'text.txt'), 'utf8');
  if (text !== expected) fail(`${what}: the text screen differs from the native one:\n${text}`);
}

await check('a copied link, an embedded page and the page exported as one file run the same script', async (fail) => {
  await openPage('example=hello&run=0');
  await page.fill('#name', 'shared.scr');
  await page.fill('#script', greeting);
  await page.click('#share-menu summary');
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('share-dialog').open);
  const link = await page.inputValue('#share-text');
  await page.screenshot({path: path.join(outputDir, 'share.png')});
  if (!/#s=[-_A-Za-z0-9]+$/.test(link) || link !== await page.evaluate(() => window.voranex.lastLink)) fail(`the link is ${link}`);
  await page.click('#share-close');
  await page.click('#share-menu summary');
  await page.click('#embed');
  await page.waitForFunction(() => document.getElementById('share-text').value.startsWith('<iframe'));
  const snippet = await page.inputValue('#share-text');
  await page.click('#share-close');
  await page.click('#share-menu summary');
  const html = await downloaded(() => page.click('#export'));
  await page.close();

  // Nothing of the page's own storage comes along: a fresh context each.
  for (const [what, address] of [['the link', link], ['the embedded page', /src="([^"]+)"/.exec(snippet)?.[1]]]) {
    const context = await browser.newContext({viewport: {width: 900, height: 700}});
    page = await context.newPage();
    await page.goto(address.replaceAll('&amp;', '&'));
    await pageOpened();
    if ((await page.evaluate(() => window.voranex.scriptText())) !== greeting) fail(`${what} brought other text`);
    if ((await page.inputValue('#name')) !== 'shared.scr') fail(`${what} named the script ${await page.inputValue('#name')}`);
    if (what === 'the embedded page' && await page.isVisible('#editor')) fail('the embedded page shows the editor');
    await runsAsNatively(fail, what);
    await context.close();
  }

  // The exported file, opened from the disk: nothing is fetched.
  const file = path.join(work, html.name);
  fs.writeFileSync(file, html.bytes);
  const context = await browser.newContext({viewport: {width: 1200, height: 800}});
  page = await context.newPage();
  page.on('pageerror', (error) => fail(`the exported page: ${error.message}`));
  await page.goto(`file://${file}`);
  await pageOpened();
  if ((await page.evaluate(() => window.voranex.scriptText())) !== greeting) fail('the exported page holds other text');
  await runsAsNatively(fail, 'the exported page');
  await context.close();
});

const tapped = native('tapped', {'desktop.scr': desktop,
                                 'tap.replay': 'at 150 mouse 80 250 1\nat 155 mouse 80 250 0\nat 300 screenshot tapped.png\n'},
                      ['--max-passes', '310', '--input', 'tap.replay', 'desktop.scr']);

await check('on a phone (360 x 640, touch) the whole screen shows and a tap presses a desktop button', async (fail) => {
  const context = await browser.newContext({viewport: {width: 360, height: 640}, hasTouch: true, isMobile: true});
  page = await context.newPage();
  await page.goto(`${origin}/?example=desktop`);
  await page.waitForFunction(() => window.voranex?.ready && window.voranex.frames > 0);
  await settled();
  const box = await page.locator('#screen').boundingBox();
  if (box.x < 0 || box.y < 0 || box.x + box.width > 360.5 || box.y + box.height > 640.5)
    fail(`the screen is at ${box.x}, ${box.y}, ${box.width} x ${box.height}: not all of it is in view`);
  if (Math.abs(box.width / box.height - 640 / 480) > 0.01) fail(`the screen is ${box.width} x ${box.height}: out of shape`);
  if (!(await page.isVisible('#key-row button[data-key="Escape"]'))) fail('no row of keys on a touch screen');
  await page.screenshot({path: path.join(outputDir, 'phone.png')});
  // "count me" at (80, 250) of the screen; the count is drawn at rows 286 to 309.
  await page.touchscreen.tap(box.x + 80.5 * box.width / 640, box.y + 250.5 * box.height / 480);
  await settled();
  await compareCanvas(path.join(tapped, 'tapped.png'), 'tapped', fail, {top: 286, bottom: 310});
  await context.close();
});

const goodbye = native('goodbye', {'desktop.scr': desktop,
                                   'quit.replay': 'at 150 mouse 230 250 1\nat 155 mouse 230 250 0\n'},
                      ['--max-passes', '400', '--input', 'quit.replay', '--text-dump', 'text.txt', 'desktop.scr']);

// The screen reader's switch, and the demonstration driven to its end with the keyboard only.
await check('for a screen reader: the windows, buttons and text in the accessibility tree, the keyboard as the mouse', async (fail) => {
  await openPage('example=desktop');
  await page.check('#speak');
  await settled();
  await page.waitForFunction(() => window.voranex.described?.desktop.windows.length === 3);
  const reader = page.locator('#reader');
  const tree = await reader.ariaSnapshot();
  for (const name of ['window: about this desktop', 'window: canvas', 'window: clicks', 'boxes', 'fills', 'clear',
                      'count me', 'quit'])
    if (!tree.includes(`button "${name}"`)) fail(`the accessibility tree has no button "${name}":\n${tree}`);
  if (!tree.includes('log "what happens"') || !tree.includes('window opened: canvas'))
    fail(`the live region did not say the windows opened:\n${tree}`);

  // Mouse keys from the screen (Ctrl+F7): Tab onto "count me" (after the top window's title
  // bar), Enter presses it, as a click does.
  await page.focus('#screen');
  await page.keyboard.press('Control+F7');
  if (!(await page.isChecked('#mouse-keys'))) fail('Ctrl+F7 did not switch mouse keys on');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await settled();
  const log = page.getByRole('log', {name: 'what happens'});
  await page.waitForFunction(() => document.getElementById('reader-log').textContent.includes('button pressed: count me'),
                             null, {timeout: 5000}).catch(() => {});
  const heard = await log.ariaSnapshot();
  if (!heard.includes('pointer on button: count me, in clicks') || !heard.includes('button pressed: count me'))
    fail(`after Tab, Tab and Enter the live region says:\n${heard}`);
  await compareCanvas(path.join(tapped, 'tapped.png'), 'keyboard-count', fail, {top: 286, bottom: 310});
  // A press from the tree: "count me" once more; the button keeps the focus as the tree changes.
  await page.click('#reader button[data-button]:text-is("count me")');
  await settled();
  await page.waitForFunction(() => window.voranex.described.desktop.windows[0].buttons[0].pressed === false);
  const described = await page.evaluate(() => window.voranex.described);
  if (!described.desktop.windows.some((w) => w.title === 'clicks' && w.active)) fail('the tree shows another window active');
  if ((await page.evaluate(() => document.activeElement.textContent)) !== 'count me')
    fail('the tree\'s button lost the focus');
  await page.screenshot({path: path.join(outputDir, 'reader.png')});

  // Back on the screen, Tab on to "quit", Space: the run ends, and the text screen's lines are
  // in the tree.
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  await page.keyboard.press(' ');
  await page.evaluate(() => window.voranex.ended());
  const {status} = await state();
  if (status !== 0) fail(`quit with the keyboard ended the run with status ${status}`);
  await page.waitForFunction(() => document.getElementById('reader-lines').textContent.includes('goodbye'), null,
                             {timeout: 5000}).catch(() => {});
  const text = await page.locator('#reader-text').ariaSnapshot();
  const expected = fs.readFileSync(path.join(goodbye, 'text.txt'), 'utf8').split('\n')[0];
  if (!text.includes(expected)) fail(`the text screen's lines in the tree lack "${expected}":\n${text}`);
  const ended = await log.ariaSnapshot();
  if (!ended.includes('desktop closed') || !ended.includes('ended (status 0)')) fail(`at the end the live region says:\n${ended}`);
  await page.close();
});

await check('high contrast and the zoom change the canvas only', async (fail) => {
  await openPage('example=desktop');
  await settled();
  await compareCanvas(path.join(started, 'started.png'), 'contrast-before', fail);
  await page.focus('#screen');
  // The desktop waits: a new frame is the switch's.
  const frames = await page.evaluate(() => window.voranex.frames);
  await page.keyboard.press('Control+F8');
  await page.waitForFunction((before) => document.getElementById('high-contrast').checked &&
                                         window.voranex.frames > before, frames);
  const contrasted = await canvasPixels();
  const plain = decodePng(fs.readFileSync(path.join(started, 'started.png')));
  let differing = 0;
  for (let i = 0; i < plain.width * plain.height; ++i)
    if (contrasted.rgba.readUInt32BE(i * 4) !== plain.rgba.readUInt32BE(i * 4)) ++differing;
  if (differing < 100000) fail(`high contrast changed only ${differing} pixels`);
  const png = await downloaded(() => page.keyboard.press('Control+F5'));
  if (!png.bytes.equals(fs.readFileSync(path.join(started, 'started.png')))) fail('high contrast changed the screenshot');
  const framesContrasted = await page.evaluate(() => window.voranex.frames);
  await page.keyboard.press('Control+F8');
  await page.waitForFunction((before) => !document.getElementById('high-contrast').checked &&
                                         window.voranex.frames > before, framesContrasted);
  await compareCanvas(path.join(started, 'started.png'), 'contrast-after', fail);
  const before = await page.evaluate(() => window.voranex.scale);
  await page.keyboard.press('Control+=');
  const after = await page.evaluate(() => window.voranex.scale);
  if (after !== before + 1) fail(`Ctrl+Plus took the scale from ${before} to ${after}`);
  await page.keyboard.press('Control+0');
  if ((await page.evaluate(() => window.voranex.scale)) !== before) fail('Ctrl+0 did not give the scale back');
  await page.close();
});

// Each program of the gallery from the menu: it starts in its folder and finds its files.
await check('the gallery in the menu: each program starts in the page', async (fail) => {
  await openPage('example=hello&run=0');
  const names = await page.evaluate(() => [...document.querySelectorAll('#example option')].map((o) => o.value));
  for (const name of ['clock', 'paint', 'slideshow', 'calculator', 'adventure', 'lights', 'bakery', 'typist'])
    if (!names.includes(name)) fail(`the menu has no ${name}`);
  for (const name of names) {
    await page.selectOption('#example', name);
    await page.waitForFunction((n) => document.getElementById('name').value === `examples/${n}.scr`, name);
    await page.click('#run');
    await settled();
    const {state: now, status} = await state();
    const messages = await page.textContent('#messages');
    if ((now === 'ended' && status !== 0) || messages !== '') fail(`${name}: ${now} ${status ?? ''} ${messages}`);
    if (name === 'slideshow') await compareCanvas(path.join(slides, 'slide.png'), 'slideshow', fail);
    if (name === 'lights') {
      await page.click('#file-list details summary');
      await page.screenshot({path: path.join(outputDir, 'gallery.png')});
    }
  }
  await page.close();
});

await browser.close();
server.close();
fs.rmSync(work, {recursive: true, force: true});
const failed = results.filter((r) => r.failures.length > 0).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
