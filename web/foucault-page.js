// The page around the program: the canvas and its cursor, the key queue, the
// speaker and the end of the program. The program (foucault.js) calls in
// through Module.foucaultPage; window.foucault lets a test watch it.
'use strict';

var Module = (function () {
  const SCREEN_WIDTH = 640;
  const GRAPHICS_HEIGHT = 480;
  const MAX_SCALE = 4;
  // The cursor blinks about every 0.27 s: shown for one half of the period,
  // hidden for the other.
  const BLINK_MILLIS = 534;
  const TONE_VOLUME = 0.08;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const cursor = document.getElementById('cursor');
  const status = document.getElementById('status');
  const endedPanel = document.getElementById('ended');
  const again = document.getElementById('again');

  const queue = [];
  const state = {
    waiting: false, waitSerial: 0, ended: false, exitCode: null, events: [], error: null, tonesSounded: 0,
  };
  let audio = null;
  let blink = null;
  let scale = 1;  // CSS pixels per screen pixel
  let cursorCell = null;  // the cursor's box in frame pixels while shown

  // The largest whole factor of device pixels that fits beside the key list,
  // so that every screen pixel becomes a square of whole device pixels also
  // on a display that has more of them than CSS pixels.
  function applyScale() {
    const keysWidth = 240 + 24 + 32;
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(((window.innerWidth - keysWidth) * ratio) / SCREEN_WIDTH,
                         ((window.innerHeight - 32) * ratio) / GRAPHICS_HEIGHT, MAX_SCALE * ratio);
    scale = Math.max(1, Math.floor(fit)) / ratio;
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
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
      applyScale();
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

  window.addEventListener('keydown', (event) => {
    if (state.ended || state.error) return;
    const code = FoucaultKeys.keyCode(event);
    if (!code) return;
    event.preventDefault();
    wakeAudio();
    queue.push(code);
    if (wakeWaiting) wakeWaiting();
  });
  window.addEventListener('resize', applyScale);
  again.addEventListener('click', () => window.location.reload());
  applyScale();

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
    foucaultPage: { present, cursor: showCursor, takeKey, beginWait, waitForKey, tone, mode, ended },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { status.hidden = true; },
    onAbort: (what) => {
      state.error = String(what);
      status.hidden = false;
      status.textContent = 'The program stopped: ' + what;
    },
  };
})();
