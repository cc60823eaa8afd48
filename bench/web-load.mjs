// Load to the first frame of two builds of the page, side by side: both served on 127.0.0.1
// at once, each round opening both in a fresh browser context (nothing cached), in turn, the
// one first that went second the round before; medians of the rounds.
//   node bench/web-load.mjs [--rounds R] PAGE_DIR_BEFORE PAGE_DIR_AFTER
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const {chromium} = await import(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs'));
const {serve} = await import(path.join(here, '../tests/web/serve.mjs'));

const args = process.argv.slice(2);
let rounds = 21;
if (args[0] === '--rounds') {
  args.shift();
  rounds = Number(args.shift());
}
const dirs = args.map((dir) => path.resolve(dir));
if (dirs.length !== 2) throw new Error('usage: node bench/web-load.mjs [--rounds R] PAGE_DIR_BEFORE PAGE_DIR_AFTER');

const servers = await Promise.all(dirs.map((dir) => serve(dir)));
const origins = servers.map((server) => `http://127.0.0.1:${server.address().port}`);
const browser = await chromium.launch({executablePath: '/usr/bin/chromium'});
const times = [[], []];
for (let round = 0; round < rounds; ++round) {
  for (const i of round % 2 === 0 ? [0, 1] : [1, 0]) {
    const context = await browser.newContext({viewport: {width: 1400, height: 900}});
    const page = await context.newPage();
    await page.goto(`${origins[i]}/?example=desktop`);
    await page.waitForFunction(() => window.voranex?.firstFrameMilliseconds != null, null, {polling: 5});
    times[i].push(await page.evaluate(() => window.voranex.firstFrameMilliseconds));
    await context.close();
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const i of [0, 1]) {
  const t = times[i];
  console.log(`${dirs[i]}: first frame ${median(t).toFixed(0)} ms (${Math.min(...t).toFixed(0)} to ${Math.max(...t).toFixed(0)})`);
}
console.log(`after / before: ${(median(times[1]) / median(times[0])).toFixed(2)} (medians of ${rounds})`);
await browser.close();
for (const server of servers) server.close();
