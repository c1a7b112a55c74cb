// Runs in the page before the program starts: the address's options become the command line, the data
// folder lives in the browser's IndexedDB, and the log goes to the console.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  // index.html?autoplay&lang=JA&level=4  ->  --autoplay --lang JA --level 4
  var args = [];
  if (typeof location !== 'undefined') {
    new URLSearchParams(location.search).forEach(function (value, name) {
      args.push('--' + name);
      if (value !== '') args.push(value);
    });
  }
  // The console is the page's terminal, and one that keeps every line: the whole log goes there.
  if (args.indexOf('--verbose') < 0) args.push('--verbose');
  Module.arguments = args;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    (text.indexOf('ERROR: ') === 0 ? console.error : console.warn)(text);
  };
  Module.onExit = function (status) {
    document.title = 'gravhand exit ' + status;
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // What the page was given as its environment stands for the desktop's process environment
    // (settings such as GRAVHAND_SETTING_REMOTE_CONFIG_ADDRESS).
    var given = Module.environment || {};
    Object.keys(given).forEach(function (name) { ENV[name] = String(given[name]); });
    ENV.GRAVHAND_CONTENT = '/content';
    // The language the browser is set to, the way LANG gives it on the desktop.
    var lang = (navigator.language || 'en-US').replace('-', '_');
    ENV.LANG = lang + '.UTF-8';
    ENV.XDG_DATA_HOME = '/data';
    // index.html fetches the CJK font's package only for a language that needs it.
    if (!Module.gravhandCjkFont) ENV.GRAVHAND_NO_CJK_FONT = '1';
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('gravhand-saves');
    var readSaves = function () {
      FS.syncfs(true, function (err) {
        if (err) console.error('ERROR: the saved progress cannot be read from the browser\'s storage: ' + err);
        removeRunDependency('gravhand-saves');
      });
    };
    // One game a browser: a second tab would overwrite this one's progress. The lock is the page's
    // for as long as it is open.
    if (typeof navigator !== 'undefined' && navigator.locks) {
      navigator.locks.request('gravhand-progress', { ifAvailable: true }, function (lock) {
        if (!lock) {
          var text = 'Gravhand is already open in another tab of this browser: close it first.';
          console.error('ERROR: ' + text);
          if (Module.setStatus) Module.setStatus(text);
          return;
        }
        readSaves();
        return new Promise(function () {});
      });
    } else {
      readSaves();
    }
  });
})();

// SDL starts Web Audio through this when the toolchain offers it: browsers allow sound only after the
// first touch, click or key, so the context is resumed then.
function autoResumeAudioContext(ctx) {
  var resume = function () {
    if (ctx.state === 'suspended') ctx.resume();
    if (ctx.state !== 'suspended') {
      ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
        document.removeEventListener(type, resume, true);
      });
    }
  };
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
}
