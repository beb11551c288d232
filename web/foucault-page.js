// The page around the program: the canvas and its cursor, the key queue
// (from the keyboard, the phone's keyboard and the buttons under the
// screen), the speaker, the test log in the browser's storage, pictures of
// the screen and the end of the program. The program (foucault.js) calls in
// through Module.foucaultPage; window.foucault lets a test watch it.
'use strict';

var Module = (function () {
  const SCREEN_WIDTH = 640;
  const GRAPHICS_HEIGHT = 480;
  // Room for the key list beside the screen: its width, the gap and a margin.
  const KEYS_ROOM = 240 + 24 + 16;
  // The cursor blinks about every 0.27 s: shown for one half of the period,
  // hidden for the other.
  const BLINK_MILLIS = 534;
  const TONE_VOLUME = 0.08;
  const LOG_TYPE = 'application/x-foucault-log';

  const element = (id) => document.getElementById(id);
  const canvas = element('screen');
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const frameBox = element('screen-frame');
  const cursor = element('cursor');
  const typing = element('typing');
  const bar = element('bar');
  const notes = element('notes');
  const status = element('status');
  const message = element('message');
  const endedPanel = element('ended');
  const again = element('again');
  const openButton = element('open-log');
  const fileInput = element('log-file');
  const saveButton = element('save-log');
  const asideButton = element('save-aside');
  const pictureButton = element('picture');
  const keysButton = element('show-keys');

  const queue = [];
  const state = {
    waiting: false, waitSerial: 0, ended: false, exitCode: null, events: [], error: null, tonesSounded: 0,
    // The stored log: 'kept' (read, and each new test appended), 'refused'
    // (it does not read, and is left alone) or 'unusable' (no storage).
    // `appended` counts the tests written there, `aside` those kept aside
    // in the page; `timings` are the milliseconds the program last took to
    // read the stored log, to keep a test and to check a file opened.
    log: null, appended: 0, aside: 0, message: null, timings: { load: null, keep: null, check: null },
  };
  let audio = null;
  let blink = null;
  let scale = 1;  // CSS pixels per screen pixel
  let cursorCell = null;  // the cursor's box in frame pixels while shown
  let lastPicture = null;

  // The screen at the largest whole number of device pixels per screen
  // pixel that fits the window (the same in both display modes, so that the
  // screen keeps its size), each pixel a square of whole device pixels also
  // on a display that has more of them than CSS pixels. On a phone the
  // screen spans the width instead, and keeps the graphics screen's height
  // so that the buttons under it stay in place.
  function applyLayout() {
    const touch = window.matchMedia('(pointer: coarse)').matches;
    document.body.classList.toggle('touch', touch);
    // What lies under the bar (the key list, the end's panel) starts where
    // the bar ends, also where it wraps.
    document.body.style.setProperty('--bar-height', bar.offsetHeight + 'px');
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight - bar.offsetHeight - notes.offsetHeight;
    if (touch) {
      scale = Math.min(width / SCREEN_WIDTH, height / GRAPHICS_HEIGHT);
    } else {
      const fit = Math.floor(Math.min((width * ratio) / SCREEN_WIDTH, (height * ratio) / GRAPHICS_HEIGHT));
      scale = Math.max(1, fit) / ratio;
    }
    document.body.classList.toggle('keys-beside', !touch && width - SCREEN_WIDTH * scale >= KEYS_ROOM);
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
    frameBox.style.height = touch ? GRAPHICS_HEIGHT * scale + 'px' : '';
    placeCursor();
  }

  // In whole CSS pixels of the scaled screen, so that the overlay covers
  // exactly the screen pixels it stands for.
  function placeCursor() {
    if (!cursorCell) return;
    cursor.style.left = cursorCell.x * scale + 'px';
    cursor.style.top = cursorCell.y * scale + 'px';
    cursor.style.width = cursorCell.width * scale + 'px';
    cursor.style.height = cursorCell.height * scale + 'px';
  }

  function present(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      applyLayout();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
  }

  function showCursor(visible, x, y, width, height, red, green, blue) {
    if (!visible) {
      cursorCell = null;
      cursor.style.display = 'none';
      return;
    }
    cursorCell = { x, y, width, height };
    placeCursor();
    cursor.style.background = `rgb(${red}, ${green}, ${blue})`;
    cursor.style.display = 'block';
    if (!blink && cursor.animate) {
      blink = cursor.animate([{ opacity: 1 }, { opacity: 0 }],
                             { duration: BLINK_MILLIS, iterations: Infinity, easing: 'steps(2, jump-none)' });
    }
    // Every change shows the cursor at once, as a PC's does after a key.
    if (blink) blink.currentTime = 0;
  }

  function takeKey() {
    if (queue.length === 0) return 0;
    state.waiting = false;
    return queue.shift();
  }

  // The program's wait for a key: `resolve` goes on with it, at the next key
  // or after `millis`.
  let wakeWaiting = null;
  function waitForKey(resolve, millis) {
    if (queue.length > 0) {
      resolve();
      return;
    }
    const timer = setTimeout(() => wakeWaiting && wakeWaiting(), millis);
    wakeWaiting = () => {
      clearTimeout(timer);
      wakeWaiting = null;
      resolve();
    };
  }

  function beginWait() {
    state.waiting = true;
    state.waitSerial += 1;
    handed = null;
  }

  // Browsers let a page make sound only after the user has done something on
  // it, so the speaker is set up on the first key.
  function wakeAudio() {
    if (!audio) {
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return;
      try {
        audio = new AudioContextClass();
      } catch (e) {
        return;
      }
    }
    if (audio.state === 'suspended') audio.resume();
  }

  // The program keeps the timing of its tones itself; this only sounds them.
  function tone(hz, ticks, seconds) {
    state.events.push({ tone: [hz, ticks] });
    if (!audio || audio.state !== 'running') return;
    if (!(hz > 0 && hz < audio.sampleRate / 2 && seconds > 0 && Number.isFinite(seconds))) return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    gain.gain.value = TONE_VOLUME;
    oscillator.connect(gain).connect(audio.destination);
    const start = audio.currentTime;
    oscillator.start(start);
    oscillator.stop(start + seconds);
    state.tonesSounded += 1;
  }

  function mode(graphics) {
    state.events.push({ mode: graphics ? 'graphics' : 'text' });
    document.body.dataset.mode = graphics ? 'graphics' : 'text';
  }

  function ended(code) {
    state.ended = true;
    state.exitCode = code;
    state.events.push({ exit: code });
    cursorCell = null;
    cursor.style.display = 'none';
    endedPanel.hidden = false;
    again.focus();
  }

  // One key for the program, named as a keyboard event names it.
  function typeKey(code) {
    if (!code || state.ended || state.error) return;
    wakeAudio();
    queue.push(code);
    if (wakeWaiting) wakeWaiting();
  }
  const typeNamed = (key) => typeKey(FoucaultKeys.keyCode({ key }));

  function showMessage(text) {
    state.message = text;
    message.textContent = text;
    message.title = text;
    message.hidden = false;
  }

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The frame as the program last presented it, at its own pixels in its own
  // colours, without the blinking cursor.
  function savePicture() {
    lastPicture = FoucaultLog.pictureName(new Date(), lastPicture);
    const name = lastPicture.name;
    canvas.toBlob((blob) => {
      if (blob) download(blob, name);
      else showMessage(`The picture ${name} could not be made.`);
    }, 'image/png');
  }

  // --- The test log -------------------------------------------------------

  let storage = null;
  let storageProblem = null;
  try {
    storage = window.localStorage;
    if (!storage) storageProblem = 'the browser has no storage for pages';
  } catch (e) {
    storageProblem = FoucaultLog.storageReason(e);
  }
  const refuse = () => { throw new Error(storageProblem); };
  const store = FoucaultLog.logStore(storage || { getItem: refuse, setItem: refuse, removeItem: refuse });
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  // What the page hands the program (and the log reader): a text (a log,
  // the reader's answer, or why the storage refused a write), a file's name
  // and records to add to the log.
  let handed = null;
  let logLimit = 0;
  // The log as this page holds it: the name of its file, and the mark of
  // the file opened into the storage when the page started.
  let logName = FoucaultLog.DEFAULT_NAME;
  let startMark = null;
  // The stored text last handed over, which a write adds to.
  let lastStored = '';
  let downloadBytes = null;
  // Tests kept aside: how many the page has, and how many of them the last
  // download held.
  let asideSaved = 0;
  // How long the program took over the log (for the measurements).
  let logStarted = null;
  const since = (start) => Math.round(performance.now() - start);

  // The program's log reader away from the page: a worker started from
  // page-log.js runs the program's judgement of a log (foucault_check_log),
  // so that a large log does not freeze the page. Where no worker can run, the
  // page runs the judgement itself, while the program waits.
  let worker = null;
  const asked = new Map();
  let askedCount = 0;
  function dropWorker() {
    if (worker) worker.terminate();
    worker = null;
    for (const resolve of asked.values()) resolve(null);
    asked.clear();
  }
  try {
    worker = new Worker('page-log.js');
    worker.onmessage = (event) => {
      if (event.data.broken) {
        dropWorker();
        return;
      }
      const resolve = asked.get(event.data.id);
      asked.delete(event.data.id);
      if (resolve) resolve(event.data);
    };
    worker.onerror = dropWorker;
  } catch (e) {
    worker = null;
  }
  let judgedHere = null;
  // The reader's answer { number, bytes } to `call` on a log's text (bytes)
  // named `name`, with `records` (bytes) for an addition.
  async function judgeLog(call, text, name, records, size, room) {
    const parts = [text, encoder.encode(name), records];
    let answer = null;
    if (worker) {
      const id = ++askedCount;
      answer = await new Promise((resolve) => {
        asked.set(id, resolve);
        worker.postMessage({ id, call, size, room, parts });
      });
    }
    if (!answer) {
      // Once the program that asked has gone to sleep.
      await null;
      handed = parts;
      judgedHere = null;
      Module._foucault_check_log(call, size, room);
      handed = null;
      answer = judgedHere || { number: -1, bytes: encoder.encode(`${name}: could not be checked`) };
    }
    return answer;
  }
  // A large log takes the reader a few seconds, which the page says.
  const SLOW_MILLIS = 300;
  async function judgeSaid(call, text, name, records, size, room) {
    const slow = setTimeout(() => {
      if (state.error) return;
      status.textContent = 'Reading the test log\u2026';
      status.hidden = false;
    }, SLOW_MILLIS);
    const answer = await judgeLog(call, text, name, records, size, room);
    clearTimeout(slow);
    if (!state.error) status.hidden = true;
    return answer;
  }
  // The program's call: the answer's text is handed over, its number
  // returned.
  async function judge(call, text, name, records, size, room) {
    const answer = await judgeSaid(call, text, name, records, size, room);
    handed = [answer.bytes];
    return answer.number;
  }

  function handedBytes(part) {
    return (handed && handed[part]) || new Uint8Array(0);
  }

  function updateLogButtons() {
    saveButton.disabled = store.text() === '' && state.aside === 0;
    asideButton.hidden = state.aside === 0;
  }

  // The program starts: the stored log is handed over to be read.
  function loadLog(maxBytes) {
    logLimit = maxBytes;
    const loaded = store.load();
    if (!loaded.ok) {
      state.log = 'unusable';
      showMessage(`This browser keeps no test log for the page (${loaded.error}), so this session keeps no tests.`);
      return -1;
    }
    logName = store.name();
    startMark = store.opened();
    handed = [encoder.encode(loaded.value || ''), encoder.encode(logName)];
    logStarted = performance.now();
    return loaded.value ? 1 : 0;
  }

  function logReady(keeps) {
    state.timings.load = since(logStarted);
    logStarted = null;
    if (keeps) state.log = 'kept';
    openButton.disabled = false;
    updateLogButtons();
  }

  function logRefused(what) {
    state.log = 'refused';
    showMessage(`${what} (this session keeps no tests, and leaves the log as it is: ` +
                'Download the log gives it, to mend by hand)');
  }

  // The stored log as it is now, for the program to add a test to.
  function logNow() {
    const now = store.load();
    if (!now.ok) return -1;
    lastStored = now.value || '';
    handed = [encoder.encode(lastStored), encoder.encode(logName)];
    if (logStarted === null) logStarted = performance.now();
    return store.opened() === startMark ? 1 : 2;
  }

  // The stored log held for this page alone, against its other tabs, from
  // the reading of the log to the write of a test, or to the opening of a
  // file: a Web Lock, where the browser has them (a page served over plain
  // http from another computer has none). A tab's storage shows the writes
  // of other tabs a little later (a few milliseconds in Chromium), so the
  // count of writes is kept in IndexedDB too, which every tab sees alike:
  // once it has the lock, the page waits until its storage shows as many
  // writes. A tab that holds the lock and never lets it go (its program
  // stopped) is waited for so long, and then the page goes on without it.
  const LOCK_NAME = 'foucault.log';
  const LOCK_WAIT_MILLIS = 30000;
  const CATCH_UP_MILLIS = 2000;
  let releaseLock = null;
  let recording = null;
  const writesBase = new Promise((resolve) => {
    try {
      const opening = window.indexedDB.open('foucault', 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore('log');
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = opening.onblocked = () => resolve(null);
    } catch (e) {
      resolve(null);
    }
  });
  // The count of writes IndexedDB holds, or sets: 0, or nothing done, where
  // it cannot be used.
  async function writesRecorded(count) {
    const base = await writesBase;
    if (!base) return 0;
    return new Promise((resolve) => {
      try {
        const done = base.transaction('log', count === undefined ? 'readonly' : 'readwrite');
        const asked = count === undefined ? done.objectStore('log').get('writes')
                                          : done.objectStore('log').put(count, 'writes');
        done.oncomplete = () => resolve(count === undefined ? Number(asked.result) || 0 : count);
        done.onerror = done.onabort = () => resolve(0);
      } catch (e) {
        resolve(0);
      }
    });
  }
  const pause = (millis) => new Promise((resolve) => setTimeout(resolve, millis));
  async function lockLog() {
    if (!navigator.locks) return;
    const giveUp = new AbortController();
    const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MILLIS);
    const locked = await new Promise((granted) => {
      navigator.locks.request(LOCK_NAME, { signal: giveUp.signal }, () => new Promise((release) => {
        releaseLock = release;
        granted(true);
      })).catch(() => granted(false));
    });
    clearTimeout(timer);
    if (!locked) return;
    const writes = await writesRecorded();
    for (const until = performance.now() + CATCH_UP_MILLIS; store.writes() < writes && performance.now() < until;) {
      await pause(5);
    }
  }
  // A write made under the lock: its count goes to IndexedDB before the
  // lock goes.
  function wrote(count) {
    if (releaseLock && count > 0) recording = writesRecorded(count);
  }
  function unlockLog() {
    const release = releaseLock;
    const recorded = recording || Promise.resolve();
    releaseLock = null;
    recording = null;
    return recorded.then(() => { if (release) release(); });
  }

  // Another tab may have written to the log since it was handed over (while
  // the reader judged the test): then nothing is written, and the program
  // judges its test again.
  function logWrite(bytes) {
    const now = store.load();
    if (now.ok && (now.value || '') !== lastStored) return 2;
    const done = now.ok ? store.write(lastStored + bytes) : now;
    if (!done.ok) {
      handed = [encoder.encode(done.error), encoder.encode(logName)];
      return 0;
    }
    wrote(done.value);
    state.appended += 1;
    return 1;
  }

  function logAside(count) {
    state.aside = count;
    if (count === 0) asideSaved = 0;
    updateLogButtons();
  }

  // What the program says of the log; the end of its work on a test.
  function logMessage(text) {
    if (logStarted !== null) state.timings.keep = since(logStarted);
    logStarted = null;
    updateLogButtons();
    showMessage(text);
  }

  // Downloads the page's log, as the program gives it: the stored log when
  // it is this page's, or the page's own with the tests it keeps aside.
  function downloadLog() {
    let text = store.text();
    if (!state.error) {
      downloadBytes = null;
      Module._foucault_page_log();
      handed = null;
      logStarted = null;
      if (downloadBytes) text = decoder.decode(downloadBytes);
      downloadBytes = null;
    }
    asideSaved = state.aside;
    download(new Blob([text], { type: LOG_TYPE }), logName);
  }

  // A file the user opens: a good log takes the stored log's place and the
  // program starts again from the title with it, as foucault FILE does; a
  // bad one is refused with its one line and the session goes on. A file
  // larger than the page can keep is refused by its size, unread.
  async function openLog(file) {
    let bytes = new Uint8Array(0);
    if (file.size <= logLimit) {
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (e) {
        showMessage(`${file.name}: cannot be read: ${e.message}`);
        return;
      }
    }
    if (state.error) return;
    const start = performance.now();
    const answer = await judgeSaid(FoucaultLog.JUDGE_READ, bytes, file.name, new Uint8Array(0), file.size, logLimit);
    state.timings.check = since(start);
    if (state.error) return;
    if (answer.number < 0) {
      showMessage(decoder.decode(answer.bytes) || `${file.name}: could not be checked`);
      return;
    }
    const text = decoder.decode(bytes);
    if (state.log === 'unusable') {
      showMessage(`${file.name}: cannot be opened here, since this browser keeps no test log for the page.`);
      return;
    }
    if (FoucaultLog.losesStored(store.text(), text) &&
        !window.confirm(`${file.name} takes the place of the test log kept in this browser, which it does not ` +
                        'hold in full. Open it all the same? (Cancel keeps the log: Download the log saves it ' +
                        'first.)')) {
      return;
    }
    await lockLog();
    const put = store.replace(text, file.name);
    if (put.ok) wrote(put.value);
    await unlockLog();
    if (!put.ok) {
      showMessage(`${file.name}: cannot be kept in this browser (${put.error}).`);
      return;
    }
    window.location.reload();
  }

  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    const file = fileInput.files && fileInput.files[0];
    fileInput.value = '';
    if (file) openLog(file);
  });
  saveButton.addEventListener('click', downloadLog);
  asideButton.addEventListener('click', downloadLog);
  // Tests kept aside live only in this page until they are downloaded.
  window.addEventListener('beforeunload', (event) => {
    if (state.aside > asideSaved) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // --- Keys -----------------------------------------------------------------

  // Print Screen: some browsers tell only of its release.
  let printScreenDown = false;
  window.addEventListener('keydown', (event) => {
    if (FoucaultKeys.isPictureKey(event)) {
      event.preventDefault();
      if (event.key === 'PrintScreen') printScreenDown = true;
      if (!event.repeat) savePicture();
      return;
    }
    if (state.ended || state.error) return;
    const code = FoucaultKeys.keyCode(event);
    if (!code) return;
    event.preventDefault();
    typeKey(code);
  });
  window.addEventListener('keyup', (event) => {
    if (event.key !== 'PrintScreen') return;
    event.preventDefault();
    if (!printScreenDown) savePicture();
    printScreenDown = false;
  });

  // The phone's keyboard types into the hidden field over the screen; keys
  // that arrive as key events (a desktop's) have been taken above already.
  let composing = false;
  const resetTyping = () => {
    typing.value = FoucaultTyping.BLANK;
    typing.setSelectionRange(typing.value.length, typing.value.length);
  };
  const readTyping = () => {
    const keys = FoucaultTyping.fieldKeys(typing.value);
    resetTyping();
    keys.forEach(typeNamed);
  };
  typing.addEventListener('focus', resetTyping);
  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => {
    composing = false;
    readTyping();
  });
  typing.addEventListener('input', (event) => {
    if (!composing && !event.isComposing) readTyping();
  });
  resetTyping();

  // The buttons under the screen leave the focus where it was, so that the
  // phone's keyboard stays up.
  for (const button of document.querySelectorAll('#touch-keys button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => typeNamed(button.dataset.key));
  }

  pictureButton.addEventListener('click', savePicture);
  keysButton.addEventListener('click', () => {
    const open = document.body.classList.toggle('keys-open');
    keysButton.setAttribute('aria-expanded', String(open));
  });
  message.addEventListener('click', () => { message.hidden = true; });
  window.addEventListener('resize', applyLayout);
  again.addEventListener('click', () => window.location.reload());
  applyLayout();

  // The frame as the program last presented it, one canvas pixel per screen
  // pixel, without the cursor (which is an overlay of its own).
  function frame() {
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    let binary = '';
    const chunk = 0x8000;
    for (let i = 0; i < image.data.length; i += chunk) {
      binary += String.fromCharCode.apply(null, image.data.subarray(i, i + chunk));
    }
    return { width: image.width, height: image.height, rgba: btoa(binary) };
  }

  window.foucault = { state, frame, queued: () => queue.length };

  return {
    canvas,
    foucaultPage: {
      present, cursor: showCursor, takeKey, beginWait, waitForKey, tone, mode, ended,
      logRoom: () => FoucaultLog.LOG_ROOM, lockLog, unlockLog, loadLog, handedBytes, logReady, logRefused, logNow,
      logWrite, logAside,
      logMessage, judge, judged: (number, bytes) => { judgedHere = { number, bytes }; },
      logDownload: (bytes) => { downloadBytes = bytes.slice(); },
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { status.hidden = true; },
    onAbort: (what) => {
      state.error = String(what);
      unlockLog();
      openButton.disabled = true;
      status.hidden = false;
      status.textContent = 'The program stopped: ' + what;
    },
  };
})();
