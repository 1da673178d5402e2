// The page around the reader: canvas, pointer, touch and keys, the text
// layer, the sound, and the installed app's offline cache. The reader calls
// the VelmoraPage functions (present, text, sleep, takeEvent, feedAudio, ...)
// from its WebAssembly module.
'use strict';

const VelmoraPage = (() => {
  const $ = (id) => document.getElementById(id);
  const screenBox = $('screen'), canvas = $('canvas'), layer = $('text'), announcer = $('announce');
  const ctx = canvas.getContext('2d', { alpha: false });
  const Kind = { Motion: 0, Buttons: 1, Key: 2 };
  const queue = [];
  let flag = 0;          // address of the module's input flag
  let waker = null;      // resolves the reader's sleep on input
  let running = false;
  let buttons = 0;
  let presents = 0, waiting = false;  // for tests: what the reader is doing

  // --- layout: the 4:3 picture as large as the window allows, its canvas
  // as many device pixels as it covers, so the module's sharp scaler draws
  // every one of them and the browser scales nothing ---
  let layoutQueued = false;
  // Browsers lay out in 1/64 of a CSS pixel (Chromium, WebKit) or 1/60
  // (Firefox): a length of n device pixels comes out exact only where n / dpr
  // is a whole number of those, and a canvas a fraction off its size is
  // resampled. The smallest n that is exact in both.
  function deviceStep(dpr) {
    const whole = (units) => Math.abs(units - Math.round(units)) < 1e-3;
    for (let n = 1; n <= 64; ++n) if (whole(n * 64 / dpr) && whole(n * 60 / dpr)) return n;
    return 1;
  }
  function layout() {
    layoutQueued = false;
    if (!running && !presents) return;
    const root = document.documentElement;
    const dpr = window.devicePixelRatio || 1;
    const vw = Math.round(root.clientWidth * dpr), vh = Math.round(root.clientHeight * dpr);
    const box = Module._web_fit(vw, vh), step = deviceStep(dpr);
    const snap = (v) => v - v % step;
    const w = snap(box >>> 16) || box >>> 16, h = snap(box & 0xFFFF) || box & 0xFFFF;
    // On whole device pixels, so that none is shared by two canvas pixels.
    screenBox.style.left = snap(Math.floor((vw - w) / 2)) / dpr + 'px';
    screenBox.style.top = snap(Math.floor((vh - h) / 2)) / dpr + 'px';
    screenBox.style.width = w / dpr + 'px';
    screenBox.style.height = h / dpr + 'px';
    // A cell's width in a monospace face whose advance is 0.6 em, the usual.
    layer.style.fontSize = Math.min(h / dpr / 25, w / dpr / 80 / 0.6) + 'px';
    Module._web_canvas(w, h);
    watchDensity();
  }
  function queueLayout() {
    if (layoutQueued) return;
    layoutQueued = true;
    requestAnimationFrame(layout);
  }
  window.addEventListener('resize', queueLayout);
  document.addEventListener('fullscreenchange', queueLayout);
  document.addEventListener('webkitfullscreenchange', queueLayout);
  if (window.screen && screen.orientation) screen.orientation.addEventListener('change', queueLayout);
  // The page moved to a screen of another density, or was zoomed: watched
  // as a query for the density at hand, renewed at each layout.
  let density = null;
  function watchDensity() {
    const dpr = window.devicePixelRatio || 1;
    if (!window.matchMedia || (density && density.dpr === dpr)) return;
    const query = matchMedia(`(resolution: ${dpr}dppx)`);
    if (!query.addEventListener) return;
    if (density) density.query.removeEventListener('change', queueLayout);
    density = { dpr, query };
    query.addEventListener('change', queueLayout);
  }
  watchDensity();

  // --- input ---
  function post(kind, x, y, b, key) {
    if (!running) return;
    queue.push([kind, x, y, b, key]);
    if (flag) Module.HEAP32[flag >> 2] = 1;
    if (waker) waker();
  }

  function virtualPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) / r.width * 640);
    const y = Math.floor((e.clientY - r.top) / r.height * 200);
    return [Math.max(0, Math.min(639, x)), Math.max(0, Math.min(199, y))];
  }
  function moveTo(e) {
    const [x, y] = virtualPoint(e);
    post(Kind.Motion, x, y, 0, 0);
  }
  function setButtons(b) {
    if (b === buttons) return;
    buttons = b;
    post(Kind.Buttons, 0, 0, b, 0);
  }
  function click(b) {
    setButtons(b);
    setButtons(0);
  }

  // Touch: a tap is a left click, a long press or a two-finger tap the right
  // button, and a finger that moves drags with the left button down.
  const kLongPressMs = 500, kDragPx = 10;
  const touches = new Map();
  let touchPlan = null;  // {id, x0, y0, timer, dragging, done}

  function touchDown(e) {
    touches.set(e.pointerId, e);
    if (touches.size === 2 && touchPlan && !touchPlan.dragging) {
      clearTimeout(touchPlan.timer);
      touchPlan.done = true;
      click(2);
      return;
    }
    if (touches.size !== 1) return;
    moveTo(e);
    const plan = { id: e.pointerId, x0: e.clientX, y0: e.clientY, dragging: false, done: false };
    plan.timer = setTimeout(() => {
      if (plan.dragging || plan.done) return;
      plan.done = true;
      click(2);
    }, kLongPressMs);
    touchPlan = plan;
  }
  function touchMove(e) {
    const plan = touchPlan;
    if (!plan || plan.id !== e.pointerId || plan.done) return;
    if (!plan.dragging && Math.hypot(e.clientX - plan.x0, e.clientY - plan.y0) > kDragPx) {
      plan.dragging = true;
      clearTimeout(plan.timer);
      setButtons(1);
    }
    if (plan.dragging) moveTo(e);
  }
  function touchUp(e) {
    touches.delete(e.pointerId);
    const plan = touchPlan;
    if (!plan || plan.id !== e.pointerId) return;
    clearTimeout(plan.timer);
    touchPlan = null;
    if (plan.dragging) setButtons(0);
    else if (!plan.done && e.type === 'pointerup') click(1);
  }

  function pointerButtons(e) {
    return (e.buttons & 1 ? 1 : 0) | (e.buttons & 2 ? 2 : 0);
  }
  canvas.addEventListener('pointerdown', (e) => {
    allowAudio();
    layer.classList.remove('finding');
    e.preventDefault();
    if (e.pointerType === 'touch') return touchDown(e);
    canvas.setPointerCapture(e.pointerId);
    moveTo(e);
    setButtons(pointerButtons(e));
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'touch') return touchMove(e);
    moveTo(e);
    setButtons(pointerButtons(e));
  });
  for (const type of ['pointerup', 'pointercancel']) {
    canvas.addEventListener(type, (e) => {
      if (e.pointerType === 'touch') return touchUp(e);
      setButtons(pointerButtons(e));
    });
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // The wheel scrolls the page as its arrow keys do, notch by notch.
  let wheelRest = 0;
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    // Lines and pages count as notches; pixels (touchpads) add up to them.
    wheelRest += e.deltaMode === 0 ? e.deltaY / 100 : Math.sign(e.deltaY);
    while (Math.abs(wheelRest) >= 1) {
      const notch = Math.sign(wheelRest);
      wheelRest -= notch;
      const word = Module._web_wheel_word(notch);
      for (let i = Module._web_wheel_lines(); i > 0; --i) post(Kind.Key, 0, 0, 0, word);
    }
  }, { passive: false });
  window.addEventListener('blur', () => setButtons(0));

  window.addEventListener('keydown', (e) => {
    // The browser's find: the text layer shows where the words are found.
    if (((e.ctrlKey || e.metaKey) && (e.key === 'f' || e.key === 'F' || e.key === 'g')) || e.key === 'F3') {
      layer.classList.add('finding');
      return;
    }
    if (!running || e.metaKey) return;
    // On the text layer's links and menu items, Tab, Enter and Space are the browser's own.
    if (e.defaultPrevented) return;
    const own = layer.contains(e.target) || (boxLayer.contains(e.target) && e.target.getAttribute('role') === 'menuitem');
    if (own && (e.key === 'Tab' || e.key === 'Enter' || e.key === ' ')) return;
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    const name = new TextEncoder().encode(e.key).subarray(0, 63);
    const at = Module._web_key_name();
    Module.HEAPU8.set(name, at);
    Module.HEAPU8[at + name.length] = 0;
    const word = Module._web_key_word(mods);
    if (!word) return;
    e.preventDefault();
    allowAudio();
    post(Kind.Key, 0, 0, 0, word);
  });

  $('full').addEventListener('click', () => {
    const el = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      const request = el.requestFullscreen || el.webkitRequestFullscreen;
      if (request) request.call(el);
    }
  });

  // --- screen ---
  let wholeDraws = 0, partialDraws = 0;  // for tests: bands drawn in whole and in partial redraws
  function canvasSize(w, h) {
    canvas.width = w;
    canvas.height = h;
  }
  // A band of output rows straight from the module's memory: the view is
  // no copy, and putImageData the only one.
  function present(heap, ptr, w, top, rows, whole) {
    ctx.putImageData(new ImageData(new Uint8ClampedArray(heap.buffer, ptr, w * rows * 4), w, rows), 0, top);
    if (whole) ++wholeDraws;
    else ++partialDraws;
    ++presents;
  }

  // --- text layer ---
  const rowsShown = [];
  let pageTitle = '';
  function linkElement(text, row, column) {
    const a = document.createElement('a');
    a.href = '#';
    a.textContent = text;
    a.dataset.row = row;
    a.dataset.column = column;
    a.addEventListener('click', (e) => {
      e.preventDefault();
      allowAudio();
      // A click on the link's first cell: the reader does the rest.
      post(Kind.Motion, (column - 1) * 8, (row - 1) * 8, 0, 0);
      click(1);
    });
    return a;
  }
  function text(rows, links) {
    const lines = rows.split('\n');
    if (lines.length > 25) lines.length = 25;
    if (rows === '') {
      layer.setAttribute('aria-label', 'Kuva');
      lines.length = 0;
    } else {
      layer.removeAttribute('aria-label');
    }
    const byRow = new Map();
    for (let i = 0; i + 2 < links.length; i += 3) {
      const r = links[i];
      if (!byRow.has(r)) byRow.set(r, []);
      byRow.get(r).push([links[i + 1], links[i + 2]]);
    }
    while (layer.children.length < 25) {
      const div = document.createElement('div');
      div.className = 'row';
      layer.appendChild(div);
    }
    for (let r = 0; r < 25; ++r) {
      const line = lines[r] || '';
      const spans = byRow.get(r + 1) || [];
      const key = line + '\u0000' + spans.join(';');
      if (rowsShown[r] === key) continue;
      rowsShown[r] = key;
      const div = layer.children[r];
      div.textContent = '';
      const chars = Array.from(line);
      let at = 0;
      for (const [column, length] of spans) {
        if (column - 1 > at) div.append(chars.slice(at, column - 1).join(''));
        div.append(linkElement(chars.slice(column - 1, column - 1 + length).join(''), r + 1, column));
        at = column - 1 + length;
      }
      if (at < chars.length) div.append(chars.slice(at).join(''));
    }
    const boxes = findBoxes(lines.map((l) => Array.from(l)));
    showBoxes(boxes, lines);
    // A new page: say its first line (not while a box covers it).
    const title = (lines[1] || '').trim();
    if (!boxes.length && title && title !== pageTitle) {
      pageTitle = title;
      announcer.textContent = title;
    }
  }

  // Menus, notes, the map and the other boxes the reader draws: a frame of
  // box-drawing characters, closed on all four sides.
  function findBoxes(grid) {
    const boxes = [];
    const at = (r, c) => (grid[r] && grid[r][c]) || '';
    for (let r = 0; r < grid.length; ++r) {
      for (let c = 0; c < 80; ++c) {
        if (at(r, c) !== '┌' && at(r, c) !== '╔') continue;
        const [h, v, tr, bl, br] = at(r, c) === '┌' ? '─│┐└┘' : '═║╗╚╝';
        let right = c + 1;
        while (at(r, right) === h) ++right;
        if (at(r, right) !== tr || right - c < 3) continue;
        let bottom = r + 1;
        while (at(bottom, c) === v && at(bottom, right) === v) ++bottom;
        if (at(bottom, c) !== bl || at(bottom, right) !== br || bottom - r < 2) continue;
        boxes.push({ top: r + 1, left: c + 1, bottom: bottom + 1, right: right + 1 });
      }
    }
    return boxes;
  }

  // The menu titles' columns on row 1, for naming a menu that drops from there.
  const MENUS = [[4, 14, 'Tiedosto'], [24, 31, 'Selaa'], [41, 49, 'Ajatus']];
  const boxLayer = $('boxes');
  let boxesShown = '';
  function showBoxes(boxes, lines) {
    const key = JSON.stringify(boxes) + boxes.map((b) => lines.slice(b.top - 1, b.bottom).join('')).join('');
    if (key === boxesShown) return;
    boxesShown = key;
    boxLayer.textContent = '';
    for (const b of boxes) {
      const inner = [];
      for (let r = b.top + 1; r < b.bottom; ++r) {
        const text = Array.from(lines[r - 1] || '').slice(b.left, b.right - 1).join('').trim();
        if (text) inner.push([r, text]);
      }
      if (!inner.length) continue;
      const menu = b.top === 2 && MENUS.find(([from, to]) => b.left <= to + 1 && b.right >= from);
      const el = document.createElement('div');
      if (menu) {
        el.setAttribute('role', 'menu');
        el.setAttribute('aria-label', menu[2]);
        for (const [r, text] of inner) {
          const item = document.createElement('div');
          item.setAttribute('role', 'menuitem');
          item.tabIndex = -1;
          item.textContent = text;
          item.addEventListener('click', () => {
            post(Kind.Motion, b.left * 8, (r - 1) * 8, 0, 0);
            click(1);
          });
          item.addEventListener('keydown', (e) => {
            if (e.key === 'Enter' || e.key === ' ') {
              e.preventDefault();
              item.click();
            }
          });
          el.appendChild(item);
        }
      } else {
        el.setAttribute('role', 'dialog');
        el.setAttribute('aria-label', inner[0][1].slice(0, 60));
        el.tabIndex = -1;
        for (const [, text] of inner) {
          const p = document.createElement('p');
          p.textContent = text;
          el.appendChild(p);
        }
      }
      boxLayer.appendChild(el);
    }
    // A screen reader follows the focus into what just opened.
    const first = boxLayer.querySelector('[role=menuitem], [role=dialog]');
    if (first) first.focus({ preventScroll: true });
  }

  // --- the reader's waits ---
  function sleep(ms, wake) {
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        if (waker === done) waker = null;
        waiting = false;
        resolve();
      };
      if (wake && queue.length) return done();
      if (ms >= 0) timer = setTimeout(done, ms);
      if (wake) {
        waker = done;
        waiting = true;
      }
    });
  }
  function takeEvent(heap, at) {
    const e = queue.shift();
    if (!e) return 0;
    heap.set(e, at);
    return 1;
  }

  // --- sound: the synth's samples as buffer sources, played back to back ---
  const kLatency = 0.1;
  const audio = { ctx: null, allowed: false, nextSample: -1, nextWhen: 0, pump: null, rest: null, notes: [] };
  // Browsers let a page sound after the user has clicked or typed; the audio
  // context itself waits for the first sound, for it costs memory and a thread.
  function allowAudio() {
    audio.allowed = true;
  }
  function openAudio() {
    if (audio.ctx || !running || !audio.allowed) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    audio.ctx = new AC();
    if (audio.ctx.state === 'suspended') audio.ctx.resume();
    Module._web_audio_start(audio.ctx.sampleRate);
    quiet();
  }
  // A running audio context keeps the audio thread busy even in silence: it
  // rests from when the last samples have played until the next sound.
  function quiet() {
    clearTimeout(audio.rest);
    const ac = audio.ctx;
    const left = Math.max(0, audio.nextWhen - ac.currentTime);
    audio.rest = setTimeout(() => {
      if (!audio.pump && ac.state === 'running') ac.suspend();
    }, left * 1000 + 200);
  }
  function feedAudio(samples, start, startMs) {
    const ac = audio.ctx;
    if (!ac || samples.length === 0) return;
    const buffer = ac.createBuffer(1, samples.length, ac.sampleRate);
    buffer.getChannelData(0).set(samples);
    let when;
    if (start === audio.nextSample && audio.nextWhen > ac.currentTime + 0.005) {
      when = audio.nextWhen;
    } else {
      when = Math.max(ac.currentTime + 0.005, ac.currentTime + kLatency + (startMs - performance.now()) / 1000);
    }
    const source = ac.createBufferSource();
    source.buffer = buffer;
    source.connect(ac.destination);
    source.start(when);
    audio.nextSample = start + samples.length;
    audio.nextWhen = when + samples.length / ac.sampleRate;
  }
  function audioActive() {
    if (audio.pump || !audio.ctx) return;
    clearTimeout(audio.rest);
    if (audio.ctx.state === 'suspended') audio.ctx.resume();
    audio.pump = setInterval(() => {
      if (!Module._web_audio_pump()) {
        clearInterval(audio.pump);
        audio.pump = null;
        quiet();
      }
    }, 20);
  }
  function audioCommand(seq, divisor, sample) {
    audio.notes.push({ seq, divisor, sample, rate: audio.ctx ? audio.ctx.sampleRate : 0 });
    if (audio.notes.length > 1000) audio.notes.shift();
  }

  function ended(status) {
    running = false;
    document.documentElement.dataset.ended = String(status);
  }

  return {
    present, canvasSize, text, sleep, takeEvent, openAudio, feedAudio, audioActive, audioCommand, ended,
    notes: audio.notes,
    state: () => ({ waiting, presents, queued: queue.length, wholeDraws, partialDraws }),
    start() {
      running = true;
      flag = Module._web_input_flag();
      layout();
    },
  };
})();

var Module = {
  canvas: document.getElementById('canvas'),
  onRuntimeInitialized: () => VelmoraPage.start(),
  print: (s) => console.log(s),
  printErr: (s) => console.warn(s),
};

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
