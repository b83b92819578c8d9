// The page's side of the game: where the canvas is, persistent storage for preferences, and the hooks the
// browser tests read. Loaded before ledgeblade.js.
var Module = {
  canvas: document.getElementById('canvas'),
  // The same options a desktop run takes; the page's query string may add its own (?scene=test_yard, ?level=3).
  arguments: (function () {
    var args = [];
    var query = new URLSearchParams(window.location.search);
    if (query.get('scene')) args.push('--scene', query.get('scene'));
    if (query.get('level')) args.push('--level', query.get('level'));
    if ('ontouchstart' in window || navigator.maxTouchPoints > 0) args.push('--mobile');
    return args;
  })(),
  lbSyncs: 0,  // finished writes of the preferences folder to the browser's storage
  print: function (text) { console.log(text); },
  printErr: function (text) {
    // The game's own info lines go to stderr too; only errors are console errors.
    if (/error|refused|cannot/i.test(text)) console.error(text); else console.log(text);
  },
  setStatus: function (text) {
    var status = document.getElementById('status');
    if (status) status.textContent = text ? 'Loading…' : '';
  },
  preRun: [function () {
    // Preferences live in IndexedDB: load them before the game starts, save after every write (see atomic_file).
    ENV.LEDGEBLADE_DATA_DIR = '/prefs';
    FS.mkdir('/prefs');
    FS.mount(IDBFS, {}, '/prefs');
    addRunDependency('prefs');
    FS.syncfs(true, function (err) {
      if (err) console.error('preferences: cannot read the browser storage: ' + err);
      removeRunDependency('prefs');
    });
  }],
};
window.addEventListener('keydown', function (e) {
  // Arrows and space play the game; they must not scroll the page.
  if ([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].indexOf(e.key) >= 0) e.preventDefault();
});
