// The page's side of the game (run before the game's own script): the command line from the
// address, the saves in the browser's storage (IndexedDB), the canvas's layout, sound after
// the first touch, and the lines the game shows on the page.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var dataDir = '/farmstead';

  // ?autoplay&seed=1&seconds=30 -> --autoplay --seed=1 --seconds=30
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push(value === '' ? '--' + key : '--' + key + '=' + value);
  });
  Module.arguments = args;

  var notice = function (line) {
    var box = document.getElementById('notice');
    if (box) {
      box.textContent = line;
      box.hidden = false;
    }
  };
  Module.farmsteadShow = function (line) {
    console.log(line);
    notice(line);
  };

  // Storage that is refused (private windows, blocked site data) or full: the game plays on,
  // and says once that its progress will not be kept.
  var storageLost = false, storageWhy = '';
  Module.farmsteadStorageLost = function () {
    return storageLost ? 'this browser keeps no storage for the page (' + storageWhy + ')' : '';
  };
  var storageProblem = function (why) {
    if (storageLost) return;
    storageLost = true;
    storageWhy = why;
    Module.farmsteadShow('farmstead: progress cannot be kept in this browser (' + why + ')');
  };
  var describe = function (err) {
    return (err && (err.message || err.name || String(err))) || 'storage error';
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    try {
      FS.mount(IDBFS, {}, dataDir);
    } catch (err) {
      storageProblem(describe(err));
      return;
    }
    addRunDependency('farmstead-store');
    try {
      FS.syncfs(true, function (err) {
        if (err) storageProblem(describe(err));
        removeRunDependency('farmstead-store');
      });
    } catch (err) {
      storageProblem(describe(err));
      removeRunDependency('farmstead-store');
    }
  });

  // One copy to the browser's storage at a time; what is written meanwhile goes in the next.
  // `done`, if given, is called once what was written before the call is copied (or cannot be).
  var copying = false, again = false, waiting = [];
  Module.farmsteadPersist = function (done) {
    if (done) waiting.push(done);
    if (storageLost) {
      waiting.splice(0).forEach(function (f) { f(); });
      return;
    }
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    var finished = waiting.splice(0);
    var after = function (err) {
      copying = false;
      if (err) storageProblem(describe(err));
      finished.forEach(function (f) { f(); });
      if (again || waiting.length) {
        again = false;
        Module.farmsteadPersist();
      }
    };
    try {
      FS.syncfs(false, after);
    } catch (err) {
      after(err);
    }
  };

  // Hidden or closed, the page may never draw again: the game pauses, saves and copies out now.
  var shown = true;
  var setShown = function (now) {
    if (now === shown || !Module._farmstead_page_shown) return;
    shown = now;
    Module._farmstead_page_shown(now ? 1 : 0);
  };
  document.addEventListener('visibilitychange', function () {
    setShown(document.visibilityState === 'visible');
  });
  window.addEventListener('pagehide', function () {
    setShown(false);
  });
  window.addEventListener('pageshow', function () {
    setShown(document.visibilityState === 'visible');
  });

  // Browsers hold sound back until the player touches the page.
  var startSound = function () {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  };
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, startSound, true);
  });

  // The whole screen on a portrait one; 9:16 in the middle of any other.
  var canvasBox = function () {
    var w = window.innerWidth, h = window.innerHeight;
    if (w > h) w = Math.round(h * 9 / 16);
    return [Math.max(w, 1), Math.max(h, 1)];
  };
  Module.farmsteadCanvasWidth = function () { return canvasBox()[0]; };
  Module.farmsteadCanvasHeight = function () { return canvasBox()[1]; };

  Module.farmsteadFirstFrame = function () {
    var loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
    Module.firstFrameMs = performance.now();
    console.log('farmstead: first frame drawn after ' + Math.round(Module.firstFrameMs) + ' ms');
  };
  Module.farmsteadEnded = function (status) {
    Module.farmsteadExitStatus = status;
    console.log('farmstead: run ended with status ' + status);
  };

  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) { console.error(line); };
  Module.setStatus = function (text) {
    var status = document.getElementById('loading-status');
    if (status && text) status.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
  };
  Module.onAbort = function (what) {
    Module.farmsteadShow('farmstead: the game stopped (' + what + ')');
  };
})();
