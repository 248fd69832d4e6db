// How fast the page draws in headless Chromium (SwiftShader, the CPU's WebGL): the time to
// its first drawn frame from the start of the page's load, and the mean frame time while the
// autoplay plays the wheat farm. Every frame counts 1/60 s of game time in a timed run, so
// the wall time over the frames is what a frame costs (the browser caps it at 60 a second).
// Usage: node bench/web/FrameTime.mjs [PAGE_FOLDER] [SECONDS]
import { Browser, serve } from '../../tests/web/Browser.mjs';
import { resolve } from 'node:path';

const folder = resolve(process.argv[2] || 'build/web');
const seconds = Number(process.argv[3] || 25);
const server = await serve(folder);
const browser = await Browser.launch();
// A console line and when it came.
const stamp = (pattern) => browser.waitForLine(pattern, 600).then((line) => ({ line, at: performance.now() }));
const shown = stamp(/scene "GameScene" shown/);
const ended = stamp(/run ended/);
const first = stamp(/first frame drawn after/);
await browser.open(server.url + `?autoplay&seed=1&seconds=${seconds}`);
const firstMs = Number(/after (\d+) ms/.exec((await first).line)[1]);
const [from, to] = [await shown, await ended];
const frames = (seconds - Number(/(\d+\.\d+) s: scene/.exec(from.line)[1])) * 60;
const frameMs = (to.at - from.at) / frames;
console.log(`first frame drawn ${firstMs} ms after the page began to load`);
console.log(`wheat farm, autoplay: ${frameMs.toFixed(1)} ms a frame over ${frames.toFixed(0)} frames`);
await browser.close();
server.close();
