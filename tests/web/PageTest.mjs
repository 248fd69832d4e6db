// The page in headless Chromium, as a player's phone would run it: the autoplay plays the
// desktop's game, a reload keeps the progress, a touch drag walks the farmer, a damaged save
// is set aside, refused storage and a browser without WebGL 2 are told to the player.
// Usage: node PageTest.mjs PAGE_FOLDER NATIVE_GAME
import { Browser, serve } from './Browser.mjs';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [pageFolder, nativeGame] = process.argv.slice(2).map((p) => resolve(p));
if (!pageFolder || !nativeGame) {
  console.error('usage: node PageTest.mjs PAGE_FOLDER NATIVE_GAME');
  process.exit(2);
}

// The desktop game's summary lines for runs one after another in one data folder.
function nativeSummaries(runs) {
  const data = mkdtempSync(join(tmpdir(), 'farmstead-native-'));
  try {
    return runs.map((args) => {
      const out = execFileSync(nativeGame, ['--headless', '--data-dir', data, ...args], { encoding: 'utf8' });
      return out.trim().split('\n').find((l) => l.startsWith('summary:'));
    });
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

const field = (summary, name) => Number(new RegExp(`${name}=(\\d+)`).exec(summary)?.[1]);

let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (err) {
    failures++;
    console.log(`FAIL ${name}\n     ${String(err.stack || err).split('\n').join('\n     ')}`);
  }
}
function expectEqual(actual, expected, what) {
  if (actual !== expected) throw new Error(`${what}: got\n       ${actual}\n     expected\n       ${expected}`);
}

// Opens the page at `query` and plays it to the end; the summary line and what was said.
async function play(browser, query, during = async () => {}) {
  const ended = browser.waitForLine(/^farmstead: run ended with status/, 240);
  const summary = browser.waitForLine(/^summary:/, 240);
  await browser.open(server.url + query);
  await during();
  const status = Number(/status (\d+)/.exec(await ended)[1]);
  const lines = [...browser.lines];
  // The last copy to the browser's storage is under way as the run ends; a reload waits for it.
  await browser.evaluate('new Promise((r) => Module.farmsteadPersist(r))');
  return { summary: await summary, status, lines };
}

const server = await serve(pageFolder);
const browser = await Browser.launch();
const [first, second] = nativeSummaries([['--autoplay', '--seed', '1', '--seconds', '30'],
                                         ['--autoplay', '--seed', '2', '--seconds', '30']]);
const [fresh] = nativeSummaries([['--seed', '3', '--seconds', '1']]);

// The paths the browser's storage holds for the page's data folder, read before the run's
// end (which saves and copies out in any case): null once it has ended.
const storedFiles = `Module.farmsteadExitStatus !== undefined ? null : new Promise((resolve, reject) => {
  const open = indexedDB.open('/farmstead');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return resolve([]);
    const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => resolve(keys.result.map(String));
    keys.onerror = () => reject(keys.error);
  };
})`;

await check('the autoplay plays 30 game seconds as the desktop game does, its saves copied out as they are written', async () => {
  let storedMidRun = false;
  const run = await play(browser, '?autoplay&seed=1&seconds=30', async () => {
    await browser.waitForLine(/scene "GameScene" shown/, 120);
    for (;;) {
      const files = await browser.evaluate(storedFiles);
      if (files === null) break;
      if ((storedMidRun = files.includes('/farmstead/prefs.sqlite3'))) break;
      await new Promise((r) => setTimeout(r, 500));
    }
  });
  if (!storedMidRun) throw new Error('the saved game reached the browser\'s storage only when the run ended');
  expectEqual(run.status, 0, 'exit status');
  expectEqual(run.summary, first, 'summary');
  const firstFrame = run.lines.find((l) => /first frame drawn/.test(l));
  if (!firstFrame) throw new Error('the page never said it drew its first frame');
});

await check('a reload goes on from the saved game, as the desktop game does after a restart', async () => {
  const run = await play(browser, '?autoplay&seed=2&seconds=30');
  expectEqual(run.summary, second, 'summary of the second run');
  const idle = await play(browser, '?seconds=12');
  expectEqual(field(idle.summary, 'balance'), field(second, 'balance'), 'balance after a reload');
  expectEqual(field(idle.summary, 'harvests'), 0, 'harvests without a touch');
});

await check('a touch drag walks the farmer into the field, where it harvests', async () => {
  const run = await play(browser, '?seconds=12', async () => {
    await browser.waitForLine(/scene "GameScene" shown/, 120);
    // From the grass below the sell stand, up and over the field, the way a thumb would.
    await browser.touch('touchStart', 400, 650);
    const path = [[400, 600], [400, 540], [390, 520], [380, 520], [360, 520], [340, 530]];
    for (const [x, y] of path) {
      await browser.touch('touchMove', x, y);
      await new Promise((r) => setTimeout(r, 500));
    }
    await browser.touch('touchEnd', 340, 530);
  });
  if (!(field(run.summary, 'harvests') > 0)) throw new Error(`the farmer harvested nothing: ${run.summary}`);
});

await check('a damaged saved game is set aside and the game starts afresh', async () => {
  await browser.evaluate(`(() => {
    for (const name of FS.readdir('/farmstead'))
      if (name.startsWith('prefs.sqlite3')) FS.unlink('/farmstead/' + name);
    FS.writeFile('/farmstead/prefs.sqlite3', 'this is no saved game, just some bytes '.repeat(200));
  })()`);
  await browser.evaluate('new Promise((r) => Module.farmsteadPersist(r))');
  // The autoplay's first half minute from a fresh game is the first run's, and a game that
  // goes on from a save plays another (the second run's).
  const run = await play(browser, '?autoplay&seed=1&seconds=30');
  expectEqual(run.summary, first, 'summary of a fresh game');
  if (!run.lines.some((l) => /set aside as/.test(l))) throw new Error('the page never said the save was set aside');
  const files = await browser.evaluate("FS.readdir('/farmstead')");
  if (!files.some((f) => f.startsWith('prefs.sqlite3.damaged-')))
    throw new Error(`no damaged file set aside among ${files.join(', ')}`);
  if (second === first) throw new Error('a game from a save plays as a fresh one, so this proves nothing');
});

await check('refused storage: the game plays and says once that progress cannot be kept', async () => {
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', {
    source: "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });",
  });
  try {
    const run = await play(browser, '?seed=3&seconds=1');
    expectEqual(run.status, 3, 'exit status: the run could not save');
    expectEqual(run.summary, fresh, 'summary');
    if (!run.lines.some((l) => /; not saved: this browser keeps no storage/.test(l)))
      throw new Error('the last word on the save claims what the browser did not keep');
    expectEqual(run.lines.filter((l) => /progress cannot be kept/.test(l)).length, 1, 'times it was said');
    expectEqual(await browser.evaluate("!document.getElementById('notice').hidden"), true, 'notice shown');
  } finally {
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});

await check('a browser without WebGL 2 is told so instead of a blank canvas', async () => {
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', {
    source: `const getContext = HTMLCanvasElement.prototype.getContext;
             HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
               return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
             };`,
  });
  try {
    const said = browser.waitForLine(/no WebGL 2/, 30);
    await browser.open(server.url + '?seconds=1');
    await said;
    await new Promise((r) => setTimeout(r, 2000));
    expectEqual(await browser.evaluate("!document.getElementById('no-webgl').hidden"), true, 'message shown');
    expectEqual(browser.lines.some((l) => /scene "Loading" opened/.test(l)), false, 'the game started');
  } finally {
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});

await browser.close();
server.close();
process.exit(failures ? 1 : 0);
