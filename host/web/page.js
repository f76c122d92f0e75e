// The page's side of the game (put before the compiled program): the data folder kept in IndexedDB, sound
// that starts on a tablet, and the parent gate in front of every link that leaves the page.

// ---- stored keys: /data lives in IndexedDB. It is read in before the game starts and copied out after each
// commit of the store (Module.saveData, called by the program), one copy at a time.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('marketday-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('marketday: the stored keys could not be read from IndexedDB: ' + error);
    removeRunDependency('marketday-data');
  });
});

Module.savesDone = 0;  // copies finished, for the page's tests
(function () {
  var saving = false, again = false;
  Module.saveData = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn('marketday: the stored keys could not be copied to IndexedDB: ' + error);
      Module.savesDone++;
      if (again) {
        again = false;
        Module.saveData();
      }
    });
  };
})();

// ---- sound: browsers start an audio context only at the end of a gesture; SDL makes it at start-up.
(function () {
  function resume() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
  Module.audioState = function () {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    return context ? context.state : 'none';
  };
})();

// ---- links: a short task for a grown-up before anything leaves the page. Store links open the store's web
// page; only http(s) and store links are opened at all.
Module.openBehindParentGate = function (url) {
  var target = url;
  var store = /^market:\/\/details\?id=([A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+)$/.exec(url);
  if (store) target = 'https://play.google.com/store/apps/details?id=' + store[1];
  if (!/^https?:\/\/[^\s]+$/i.test(target)) {
    console.warn('marketday: link not opened: ' + url);
    return;
  }
  var gate = document.getElementById('gate');
  var a = 11 + Math.floor(Math.random() * 8), b = 3 + Math.floor(Math.random() * 6);
  gate.querySelector('.question').textContent = 'Grown-ups only: what is ' + a + ' + ' + b + '?';
  var answer = gate.querySelector('input');
  answer.value = '';
  gate.hidden = false;
  Module.gateOpen = true;
  answer.focus();
  gate.onsubmit = function (event) {
    event.preventDefault();
    var right = Number(answer.value) === a + b;
    gate.hidden = true;
    Module.gateOpen = false;
    if (right) window.open(target, '_blank', 'noopener');
  };
  gate.querySelector('.cancel').onclick = function () {
    gate.hidden = true;
    Module.gateOpen = false;
  };
};
