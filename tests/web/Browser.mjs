// Headless Chromium driven over the DevTools protocol on a pipe (no sockets, no packages):
// a small static server for the built page, a page's console lines, touches and scripts.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

// Serves `folder` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(folder) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '');
    const file = join(folder, path === '' ? 'index.html' : path);
    if (!file.startsWith(folder) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

export class Browser {
  static async launch({ binary = process.env.CHROMIUM || 'chromium', width = 540, height = 960 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'farmstead-chromium-'));
    const child = spawn(binary, [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-sandbox',
      '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox',
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`,
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    child.stderr.on('data', (d) => { browser.stderr += d; });
    const { targetInfos } = await browser.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    browser.session = sessionId;
    await browser.send('Runtime.enable', {}, sessionId);
    await browser.send('Page.enable', {}, sessionId);
    await browser.send('Emulation.setDeviceMetricsOverride',
                       { width, height, deviceScaleFactor: 1, mobile: true }, sessionId);
    await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 }, sessionId);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.waiting = new Map();
    this.lines = [];
    this.lineWaiters = [];
    this.buffer = '';
    child.stdio[4].on('data', (chunk) => {
      this.buffer += chunk.toString();
      let end;
      while ((end = this.buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(this.buffer.slice(0, end));
        this.buffer = this.buffer.slice(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.addLine(text);
    } else if (message.method === 'Runtime.exceptionThrown') {
      this.addLine('page exception: ' + (message.params.exceptionDetails.exception?.description ||
                                         message.params.exceptionDetails.text));
    }
  }

  addLine(text) {
    this.lines.push(text);
    if (process.env.FARMSTEAD_WEB_VERBOSE) console.log(`  page ${(performance.now() / 1000).toFixed(1)}: ${text}`);
    this.lineWaiters = this.lineWaiters.filter((w) => !w.test(text) || (w.resolve(text), false));
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  page(method, params = {}) {
    return this.send(method, params, this.session);
  }

  // The first console line from now on that matches `pattern`, or a failure naming what was awaited.
  waitForLine(pattern, seconds = 120) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no console line like ${pattern} within ${seconds} s; ` +
                                                      `last lines:\n${this.lines.slice(-15).join('\n')}`)),
                               seconds * 1000);
      this.lineWaiters.push({ test: (t) => pattern.test(t), resolve: (t) => { clearTimeout(timer); resolve(t); } });
    });
  }

  async open(url) {
    this.lines = [];
    await this.page('Page.navigate', { url });
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.page('Runtime.evaluate',
                                                          { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
    return result.value;
  }

  touch(type, x, y) {
    return this.page('Input.dispatchTouchEvent',
                     { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { }
    if (this.child.exitCode === null) await new Promise((r) => { this.child.once('exit', r); this.child.kill(); });
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
  }
}
