// The page side of the game, run before it starts: the saved progress in IndexedDB, the
// page's size and safe area, the page's life (hidden, closed), and the test hook
// window.unpark.

var unparkPage = (function () {
  var saves = { mounted: false, syncing: false, again: false, stamp: '', failed: false };

  function notice(text) {
    if (Module.unparkNotice) Module.unparkNotice(text);
    console.warn(text);
  }

  // A fingerprint of the saved files; a frame that changes it is written back.
  function stampOf(dir) {
    var text = '';
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) text += stampOf(path);
      else text += path + ':' + stat.size + ':' + stat.mtime.getTime() + ';';
    });
    return text;
  }

  // Written back without holding up the frame; writes that come during a write go with
  // the next one.
  function persist() {
    if (!saves.mounted) return;
    if (saves.syncing) {
      saves.again = true;
      return;
    }
    saves.syncing = true;
    FS.syncfs(false, function (error) {
      saves.syncing = false;
      if (error && !saves.failed) {
        saves.failed = true;
        notice('Progress cannot be saved in this browser; the game still plays.');
      }
      if (saves.again) {
        saves.again = false;
        persist();
      }
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    if (typeof indexedDB === 'undefined') {
      notice('Progress cannot be saved in this browser; the game still plays.');
      return;
    }
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('unpark-saves');
    FS.syncfs(true, function (error) {
      if (error) {
        notice('The saved progress could not be read; the game starts afresh.');
      } else {
        saves.mounted = true;
        saves.stamp = stampOf('/data');
      }
      removeRunDependency('unpark-saves');
    });
  });

  Module.unparkFrameDone = function () {
    if (Module.unparkFirstFrameMs === undefined) Module.unparkFirstFrameMs = performance.now();
    if (!saves.mounted) return;
    var stamp = stampOf('/data');
    if (stamp === saves.stamp) return;
    saves.stamp = stamp;
    persist();
  };

  // CSS pixels the page keeps clear on one side (notches, rounded corners, home bars).
  Module.unparkInset = function (side) {
    var probe = document.getElementById('safe-area');
    if (!probe) return 0;
    var value = parseFloat(getComputedStyle(probe).getPropertyValue('padding-' + side));
    return isFinite(value) ? value : 0;
  };

  var started = false;
  Module.unparkStarted = function () {
    started = true;
    if (Module.unparkReady) Module.unparkReady();
  };
  Module.unparkFailed = function (text) {
    notice(text);
  };

  function background(hidden) {
    if (!started) return;
    Module._unpark_background(hidden ? 1 : 0);
    Module.unparkFrameDone();
  }
  document.addEventListener('visibilitychange', function () {
    background(document.visibilityState === 'hidden');
  });
  window.addEventListener('pagehide', function () {
    background(true);
  });

  // Browsers keep sound off until the player touches the page.
  function wakeSound() {
    var contexts = (typeof AL !== 'undefined' && AL.contexts) || {};
    Object.keys(contexts).forEach(function (id) {
      var context = contexts[id] && contexts[id].audioCtx;
      if (context && context.state === 'suspended') context.resume();
    });
  }
  ['touchstart', 'mousedown', 'keydown'].forEach(function (kind) {
    window.addEventListener(kind, wakeSound, { capture: true, passive: true });
  });

  window.unpark = {
    ready: function () {
      return new Promise(function (resolve) {
        if (started) resolve();
        else Module.unparkReady = resolve;
      });
    },
    state: function () {
      return started ? JSON.parse(UTF8ToString(Module._unpark_state())) : null;
    },
    run: function (lines) {
      var text = Array.isArray(lines) ? lines.join('\n') : String(lines);
      return Module.ccall('unpark_run', 'string', ['string'], [text]);
    },
    // Since navigation: when the first frame was drawn, in milliseconds.
    firstFrameMs: function () {
      return Module.unparkFirstFrameMs;
    },
    // The game's memory: the WebAssembly heap, in bytes.
    memoryBytes: function () {
      return HEAP8.length;
    },
    // With "?stats" in the address: the frames' CPU times so far.
    frameStats: function () {
      return JSON.parse(UTF8ToString(Module._unpark_frame_stats()));
    },
  };
  return { persist: persist };
})();
