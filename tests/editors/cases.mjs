// A small runner for the editor tests: each case in turn, within a time limit of its own,
// and the count at the end ("N passed, N failed"); the status is 1 when a case failed.
export async function runCases(cases, limitSeconds = 120) {
  let failed = 0;
  for (const [name, test] of cases) {
    let timer;
    const limit = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`no end within ${limitSeconds} s`)), limitSeconds * 1000);
    });
    try {
      await Promise.race([test(), limit]);
      console.log(`ok ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`FAILED ${name}\n${error.stack || error}`);
    } finally {
      clearTimeout(timer);
    }
  }
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}
