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
    // Everything is measured before anything is set, so that the page is
    // laid out once for the measures, not again after each setting.
    const barHeight = bar.offsetHeight;
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight - barHeight - notes.offsetHeight;
    // What lies under the bar (the key list, the end's panel) starts where
    // the bar ends, also where it wraps.
    const barBottom = barHeight + 'px';
    if (document.body.style.getPropertyValue('--bar-height') !== barBottom) {
      document.body.style.setProperty('--bar-height', barBottom);
    }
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

  let shown = false;
  function present(rgba, width, height) {
    if (!shown || canvas.width !== width || canvas.height !== height) {
      // A canvas given a size, even its own, is cleared and made anew.
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      applyLayout();
    }
    // The program's own bytes, seen in place: putImageData copies them.
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height),
                         0, 0);
    if (shown) return;
    shown = true;
    // The moment the page's start is measured to (web/bench/page_start.js).
    performance.mark('foucault-first-frame');
    // The log's side starts once the first picture is up, so that nothing
    // of it stands in that picture's way.
    setTimeout(startLog, 0);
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
    waitDeferred = false;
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

  // The page waits for the user: the program waits for a key, and the
  // stored log's judgement, which the page has in hand as soon as the
  // program's title shows, has reached the program. (A test watches this;
  // the program itself goes on at the next key whatever the log.)
  let waitDeferred = false;
  function markWaiting() {
    waitDeferred = false;
    state.waiting = true;
    state.waitSerial += 1;
  }
  function beginWait() {
    handed = null;
    if (held || state.error) markWaiting();
    else waitDeferred = true;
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

  const download = FoucaultLog.download;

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

  const store = FoucaultLog.pageStore(window);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  // What the page hands the program: a text (the stored log, the bytes
  // that add tests to it, or why they cannot be added or written), the
  // log's file name and the singles of the stored log's last test, as bytes.
  let handed = null;
  // The largest file the page reads; a larger one is judged by its size.
  const logLimit = FoucaultLog.LOG_ROOM;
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

  // The log reader away from the page: a worker started from page-log.js
  // runs it (log-core.js and .wasm, the program's own C++), so that a large
  // log does not freeze the page. Where no worker can run, the page loads
  // the reader itself and judges there, while the program waits.
  let worker = null;
  const asked = new Map();
  let askedCount = 0;
  function dropWorker() {
    if (worker) worker.terminate();
    worker = null;
    for (const resolve of asked.values()) resolve(null);
    asked.clear();
  }
  function startWorker() {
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
  }
  // The reader's answer { number, bytes, singles } to `call` on the parts
  // (page-log.js lists them) of a log `size` bytes long.
  async function judgeLog(call, parts, size, room) {
    let answer = null;
    if (worker) {
      const id = ++askedCount;
      answer = await new Promise((resolve) => {
        asked.set(id, resolve);
        worker.postMessage({ id, call, size, room, parts });
      });
    }
    if (!answer) {
      try {
        answer = FoucaultLog.askReader(await FoucaultLog.loadReader(window), { call, size, room, parts });
      } catch (e) {
        answer = null;
      }
      answer = answer || { number: -1, bytes: encoder.encode(`${decoder.decode(parts[1])}: could not be checked`) };
    }
    return answer;
  }
  // The line over the screen while the program loads or the reader is
  // slow over a large log (it takes a few seconds).
  const SLOW_MILLIS = 300;
  let readingSlowly = 0;
  let loaded = false;
  function showStatus() {
    if (state.error) return;
    status.hidden = loaded && readingSlowly === 0;
    status.textContent = readingSlowly > 0 ? 'Reading the test log\u2026' : 'Loading the program\u2026';
  }
  async function judgeSaid(call, parts, size, room) {
    let slow = false;
    const timer = setTimeout(() => {
      slow = true;
      readingSlowly += 1;
      showStatus();
    }, SLOW_MILLIS);
    const answer = await judgeLog(call, parts, size, room);
    clearTimeout(timer);
    if (slow) readingSlowly -= 1;
    showStatus();
    return answer;
  }
  // The program's call: the tests (their singles, times and the program's
  // version) added to the log `text`, within `room` (0 for none): the
  // answer's text is handed over, its number returned.
  async function append(text, singles, times, version, room) {
    const parts = [text, encoder.encode(logName), FoucaultLog.bytesOf(singles), FoucaultLog.bytesOf(times),
                   encoder.encode(version)];
    const answer = await judgeSaid(FoucaultLog.JUDGE_APPEND, parts, text.length, room);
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

  // The stored log, judged by the reader while the program shows its
  // title: { keeps, parts } for the program
  // (whether the session keeps its tests; the log, its name and the singles
  // of its last test), and whether the storage could be used at all.
  const STORED_LOG_NAME = "the browser's test log";
  async function judgeStored() {
    const loaded = store.load();
    if (!loaded.ok) {
      state.log = 'unusable';
      showMessage(`This browser keeps no test log for the page (${loaded.error}), so this session keeps no tests.`);
      return { usable: false, keeps: false, parts: [] };
    }
    logName = store.name();
    startMark = store.opened();
    logStarted = performance.now();
    const text = encoder.encode(loaded.value || '');
    const parts = [text, encoder.encode(logName)];
    if (!loaded.value) return { usable: true, keeps: true, parts };
    const answer = await judgeSaid(FoucaultLog.JUDGE_READ, [text, encoder.encode(STORED_LOG_NAME)], text.length, 0);
    if (answer.number < 0) {
      logRefused(decoder.decode(answer.bytes));
      return { usable: true, keeps: false, parts };
    }
    return { usable: true, keeps: true, parts: [...parts, FoucaultLog.bytesOf(answer.singles)] };
  }

  // The judgement goes to the program once both have come: the judgement,
  // and the program's module ready to run. The program waits for it where
  // it needs the log (logJudged).
  let judgement = null;
  let programReady = false;
  let held = false;
  const waitingForLog = [];
  function handOver() {
    if (held || !judgement || !programReady || state.error) return;
    held = true;
    handed = judgement.parts;
    Module._foucault_log_held(judgement.keeps ? 1 : 0);
    handed = null;
    if (judgement.usable) logReady(judgement.keeps);
    waitingForLog.splice(0).forEach((resolve) => resolve());
    if (waitDeferred) markWaiting();
  }
  const logJudged = () => new Promise((resolve) => {
    if (held) resolve();
    else waitingForLog.push(resolve);
  });

  function logReady(keeps) {
    state.timings.load = logStarted === null ? null : since(logStarted);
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

  // The stored log held for this page alone, against its other tabs (the
  // test sheet's too), from the reading of the log to the write of a test,
  // or to the opening of a file (FoucaultLog.logLock). IndexedDB, where the
  // count of writes is kept, is opened with the log's side (startLog), so
  // that the first lock waits for nothing more than the lock.
  const heldLog = FoucaultLog.logLock(store, window);
  const lockLog = () => heldLog.lock();
  // A write made under the lock: its count goes to IndexedDB before the
  // lock goes.
  const wrote = (count) => heldLog.wrote(count);
  const unlockLog = () => heldLog.unlock();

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
    const answer = await judgeSaid(FoucaultLog.JUDGE_READ, [bytes, encoder.encode(file.name)], file.size, logLimit);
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
  // The screen is laid out with its first picture (present): measuring the
  // page before it would lay the page out once more on the way to that
  // picture. Until then only the kind of pointer is known.
  document.body.classList.toggle('touch', window.matchMedia('(pointer: coarse)').matches);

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

  // The log's side of the page: the reader's worker, and the stored log
  // judged while the program shows its title.
  function startLog() {
    heldLog.prepare();
    startWorker();
    judgeStored().then((judged) => {
      judgement = judged;
      handOver();
    });
  }

  return {
    canvas,
    foucaultPage: {
      present, cursor: showCursor, takeKey, beginWait, waitForKey, tone, mode, ended,
      logRoom: () => FoucaultLog.LOG_ROOM, lockLog, unlockLog, logJudged, handedBytes, logNow, logWrite, logAside,
      logMessage, append, logDownload: (bytes) => { downloadBytes = bytes.slice(); },
    },
    // The module the page's head began to compile (index.html); a page
    // that holds the module in its own script (the single file) has none.
    instantiateWasm: window.foucaultModule && ((imports, receive) => {
      window.foucaultModule.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
        .catch((error) => Module.onAbort(`the program could not be loaded (${error})`));
      return {};
    }),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      loaded = true;
      showStatus();
      programReady = true;
      handOver();
    },
    onAbort: (what) => {
      state.error = String(what);
      applyLayout();
      unlockLog();
      openButton.disabled = true;
      status.hidden = false;
      status.textContent = 'The program stopped: ' + what;
    },
  };
})();
