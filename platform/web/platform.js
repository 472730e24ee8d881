// The page's platform layer: it owns the browser objects (canvas contexts,
// offscreen canvases, elements, storage, timers, listeners) and passes
// everything else to the C++ front end in WebAssembly. It decides nothing a
// player could notice; it only replays, stores and forwards.
//
// The packager puts this file in the one module script after the Emscripten
// module factory and the drawing queue's numbers (Op and the canvas enum
// texts COMPOSITES, LINE_JOINS, LINE_CAPS, TEXT_ALIGNS, which
// tools/canvas_ops_js.mjs writes from the C++ headers), followed by a call of
// boot() with the embedded binary.

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// The wasm binary travels inside this script as base64. Decoding it here,
// instead of letting the loader fetch a data: URL, keeps the page within its
// content policy (connect-src would refuse that request).
function decodeBase64(text) {
  // The built-in decoder, where there is one, takes a millisecond where the
  // loop below, run only once and so never optimised, takes tens.
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// --- Audio ------------------------------------------------------------------
// The Web Audio graph behind platform/audio_output.h: a master gain into the
// output, and the effects and music buses into it. The synthesizer in C++
// decides every sound and every gain; this only makes the nodes, each voice
// placed at its own time of the audio clock (never by a JavaScript timer).
// A browser without audio, or a context that never starts, stays silent and
// quiet: nothing here throws or logs.

// Indexed by the C++ enum values of platform/audio_output.h.
const WAVES = ['sine', 'square', 'sawtooth', 'triangle'];
const BUS_EFFECTS = 1;

class AudioGraph {
  constructor() {
    this.ctx = null;
    this.buses = [];      // master, effects, music
    this.absent = false;  // no audio in this browser: stop asking
  }

  open() {
    if (!this.ctx && !this.absent) this.create();
    const ctx = this.ctx;
    if (ctx && ctx.state === 'suspended' && typeof ctx.resume === 'function') {
      try {
        ctx.resume().catch(() => {});
      } catch {
        // A refused resume leaves the context silent, as if suspended.
      }
    }
    return ctx ? 1 : 0;
  }

  create() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (typeof Context !== 'function') {
      this.absent = true;
      return;
    }
    try {
      const ctx = new Context();
      const master = ctx.createGain();
      master.connect(ctx.destination);
      const effects = ctx.createGain();
      effects.connect(master);
      const music = ctx.createGain();
      music.connect(master);
      this.buses = [master, effects, music];
      this.ctx = ctx;
    } catch {
      this.absent = true;
    }
  }

  now() { return this.ctx ? this.ctx.currentTime : 0; }

  gain(bus, value) { if (this.buses[bus]) this.buses[bus].gain.value = value; }

  // An oscillator through its own envelope: 0.0001 at start, up to peak in
  // 10 ms, down to 0.0001 at start + length; stopped 20 ms later.
  voice(wave, freq, glideTo, start, length, peak, bus) {
    const ctx = this.ctx;
    if (!ctx) return;
    const osc = ctx.createOscillator();
    osc.type = WAVES[wave];
    osc.frequency.setValueAtTime(freq, start);
    if (glideTo) osc.frequency.exponentialRampToValueAtTime(glideTo, start + length);
    const env = ctx.createGain();
    env.gain.setValueAtTime(0.0001, start);
    env.gain.exponentialRampToValueAtTime(peak, start + 0.01);
    env.gain.exponentialRampToValueAtTime(0.0001, start + length);
    osc.connect(env);
    env.connect(this.buses[bus]);
    osc.start(start);
    osc.stop(start + length + 0.02);
  }

  // White noise fading linearly to silence over length, made for this burst
  // from Math.random (never the run's seeded sources), band-passed (Q 0.8).
  noise(start, length, gain, band) {
    const ctx = this.ctx;
    if (!ctx) return;
    const n = Math.floor(ctx.sampleRate * length);
    if (n <= 0) return;
    const buffer = ctx.createBuffer(1, n, ctx.sampleRate);
    const data = buffer.getChannelData(0);
    for (let k = 0; k < n; k++) data[k] = (2 * Math.random() - 1) * (1 - k / n);
    const src = ctx.createBufferSource();
    src.buffer = buffer;
    const filter = ctx.createBiquadFilter();
    filter.type = 'bandpass';
    filter.frequency.value = band;
    filter.Q.value = 0.8;
    const level = ctx.createGain();
    level.gain.value = gain;
    src.connect(filter);
    filter.connect(level);
    level.connect(this.buses[BUS_EFFECTS]);
    src.start(start);
  }
}

// --- Still blurred backdrop -------------------------------------------------
// The look of a modal overlay (the world dimmed and blurred by 4 CSS pixels
// behind a dialog, style.css) as a still copy: while #ui has the class
// `modal`, a canvas under the HUD shows the world canvas blurred once, drawn
// again only after a replay that drew the world again (a paused world is
// not). A live backdrop filter blurs the whole window again for every
// composited frame, so each frame of a dialog's pop-in cost a full blur, a
// fifth of a second when compositing in software. The HUD and toasts, which
// the backdrop filter blurred with the world, get a small blur of their own
// (body.still-blur in style.css). A browser without canvas filters keeps the
// backdrop filter.
const STILL_BLUR_CSS_PX = 4;
// The copy has a quarter of the world's CSS pixels across (whatever the
// device's pixel ratio) and is stretched back by the browser: the blur is
// then one copy pixel, after which nothing is left that the lost resolution
// would show, and a sixteenth of the pixels costs a sixteenth of the blur
// (at half resolution the copy and its blur were most of a dialog's first
// frame).
const STILL_PX_PER_CSS_PX = 0.25;

class StillBackdrop {
  // world: the world canvas, already in the page.
  constructor(world) {
    this.world = world;
    this.canvas = document.createElement('canvas');
    this.canvas.id = 'still-backdrop';
    this.ctx = this.canvas.getContext('2d', { alpha: false });
    // The world mirrored around its edges, so that the blur near an edge
    // mixes in mirrored pixels as the backdrop filter does, not black.
    this.padded = document.createElement('canvas');
    this.paddedCtx = this.padded.getContext('2d', { alpha: false });
    this.shown = false;
    this.queued = false;
    // The world's width in CSS pixels, kept by an observer: reading it when
    // a dialog opens would lay out the page there and then, and again once
    // the dialog's classes change. The observer hears of a resize only after
    // the frame that drew the resized world, so it redraws the copy then.
    this.cssWidth = 0;
    if (!this.ctx || !this.paddedCtx || !('filter' in this.ctx)) return;
    world.after(this.canvas);
    new ResizeObserver((entries) => {
      this.cssWidth = entries[entries.length - 1].contentRect.width;
      if (this.shown) this.refresh();
    }).observe(world);
    const ui = document.getElementById('ui');
    new MutationObserver(() => this.show(ui.classList.contains('modal')))
      .observe(ui, { attributes: true, attributeFilter: ['class'] });
  }

  show(on) {
    if (on === this.shown) return;
    this.shown = on;
    if (on) this.refresh();
    document.body.classList.toggle('still-blur', on);
  }

  // Called by every replay of the drawing queue. The copy is redrawn once
  // the replays of the current task are over, so a frame replayed in parts
  // is copied whole.
  drawn() {
    if (!this.shown || this.queued) return;
    this.queued = true;
    queueMicrotask(() => {
      this.queued = false;
      if (this.shown) this.refresh();
    });
  }

  refresh() {
    const { width: w, height: h } = this.world;
    if (w === 0 || h === 0) return;
    const css = this.cssWidth || w;
    const cw = Math.max(1, Math.round(css * STILL_PX_PER_CSS_PX));
    const ch = Math.max(1, Math.round(h * (cw / w)));
    // The filter's length is in the copy's pixels, the look's in CSS pixels.
    const blur = STILL_BLUR_CSS_PX * (cw / css);
    const pad = Math.ceil(3 * blur);
    if (this.canvas.width !== cw || this.canvas.height !== ch) {
      this.canvas.width = cw;
      this.canvas.height = ch;
    }
    if (this.padded.width !== cw + 2 * pad || this.padded.height !== ch + 2 * pad) {
      this.padded.width = cw + 2 * pad;
      this.padded.height = ch + 2 * pad;
    }
    const p = this.paddedCtx;
    const sx = cw / w;
    const sy = ch / h;
    for (const i of [-1, 0, 1]) {
      for (const j of [-1, 0, 1]) {
        p.setTransform(i === 0 ? sx : -sx, 0, 0, j === 0 ? sy : -sy, pad + (i === 1 ? 2 * cw : 0), pad + (j === 1 ? 2 * ch : 0));
        p.drawImage(this.world, 0, 0);
      }
    }
    this.ctx.filter = `blur(${blur}px)`;
    this.ctx.drawImage(this.padded, -pad, -pad);
  }
}

class WebPlatform {
  constructor() {
    this.mod = null;  // the Emscripten module, once instantiated
    this.audio = new AudioGraph();

    const display = document.getElementById('game');
    // Opaque: every frame paints the whole surface.
    this.canvases = [display];
    this.contexts = [display.getContext('2d', { alpha: false })];
    this.still = new StillBackdrop(display);
    this.strings = [];
    this.gradients = [];
    this.patterns = [];

    // Element handles: index into elements; 0 is no element.
    this.elements = [null];
    this.handles = new Map();  // element -> handle, so one element has one handle
    this.freeHandles = [];
    this.found = new Map();    // root handle -> handles findAction gave out inside it
    // Elements that have ever scrolled. Setting scrollTop lays the page out
    // on the spot, so an element that never scrolled (the overlay at
    // start-up) is left alone: its first screen is laid out once, with the
    // first frame. Once an element has scrolled it is always reset: a scroll
    // event arrives only with the next frame, so "scrolled since the last
    // reset" could miss a scroll made just before a click.
    this.scrolled = new WeakSet();
    document.addEventListener('scroll', (e) => {
      if (e.target instanceof Element) this.scrolled.add(e.target);
    }, { capture: true, passive: true });

    this.pending = null;       // encoded text waiting for orvjs_take_text
    this.timers = new Map();   // C++ timer id -> browser timer id
    this.numberFormat = new Intl.NumberFormat();
    // The keyboard layout's names of keys by code, where the browser tells
    // them (navigator.keyboard); read again whenever the window gets the
    // focus back, since the player may have switched layouts meanwhile.
    this.layout = null;
    this.readLayout();
    window.addEventListener('focus', () => this.readLayout());
    this.textPtr = 0;          // the entry's text buffer and its size
    this.textCap = 0;
    this.picker = null;        // the file input behind filePick, made on first use
  }

  // --- Memory -------------------------------------------------------------

  // Views are read from the module each time: growing memory replaces them.
  text(ptr, len) {
    return len > 0 ? decoder.decode(this.mod.HEAPU8.subarray(ptr, ptr + len)) : '';
  }

  // Holds a text for orvjs_take_text and returns its byte length.
  hold(text) {
    this.pending = encoder.encode(text);
    return this.pending.length;
  }

  takeText(dst, len) {
    if (this.pending) this.mod.HEAPU8.set(this.pending.subarray(0, len), dst);
    this.pending = null;
  }

  // Writes texts one after another into the entry's text buffer and returns
  // their byte lengths.
  putTexts(...texts) {
    let need = 0;
    for (const t of texts) need += t.length * 3;  // UTF-8 never needs more
    if (need > this.textCap) {
      this.textPtr = this.mod._orv_text_buffer(need);
      this.textCap = need;
    }
    const heap = this.mod.HEAPU8;
    const lengths = [];
    let at = this.textPtr;
    for (const t of texts) {
      const { written } = encoder.encodeInto(t, heap.subarray(at, this.textPtr + this.textCap));
      lengths.push(written);
      at += written;
    }
    return lengths;
  }

  // --- Drawing --------------------------------------------------------------

  flush(ptr, count, stringsPtr) {
    this.still.drawn();
    const f = this.mod.HEAPF64;
    const s = this.strings;
    let i = ptr >> 3;
    const end = i + count;
    let ctx = null;
    while (i < end) {
      // The cases run in the order written: the frequent ones of a frame come first.
      switch (f[i]) {
        case Op.DrawImage:
          ctx.drawImage(this.canvases[f[i + 1]], f[i + 2], f[i + 3], f[i + 4], f[i + 5]);
          i += 6;
          break;
        case Op.BeginPath: ctx.beginPath(); i += 1; break;
        case Op.Fill: ctx.fill(); i += 1; break;
        case Op.Ellipse:
          ctx.ellipse(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6], f[i + 7], f[i + 8] !== 0);
          i += 9;
          break;
        case Op.Arc: ctx.arc(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6] !== 0); i += 7; break;
        case Op.GlobalAlpha: ctx.globalAlpha = f[i + 1]; i += 2; break;
        case Op.FillColor: ctx.fillStyle = s[f[i + 1]]; i += 2; break;
        case Op.SetTransform:
          ctx.setTransform(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6]);
          i += 7;
          break;
        case Op.FillText: ctx.fillText(s[f[i + 1]], f[i + 2], f[i + 3]); i += 4; break;
        case Op.StrokeText: ctx.strokeText(s[f[i + 1]], f[i + 2], f[i + 3]); i += 4; break;
        case Op.FillRect: ctx.fillRect(f[i + 1], f[i + 2], f[i + 3], f[i + 4]); i += 5; break;
        case Op.RoundRect: ctx.roundRect(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5]); i += 6; break;
        case Op.Stroke: ctx.stroke(); i += 1; break;
        case Op.StrokeColor: ctx.strokeStyle = s[f[i + 1]]; i += 2; break;
        case Op.LineWidth: ctx.lineWidth = f[i + 1]; i += 2; break;
        case Op.Font: ctx.font = s[f[i + 1]]; i += 2; break;
        case Op.MoveTo: ctx.moveTo(f[i + 1], f[i + 2]); i += 3; break;
        case Op.LineTo: ctx.lineTo(f[i + 1], f[i + 2]); i += 3; break;
        case Op.ClosePath: ctx.closePath(); i += 1; break;
        case Op.Save: ctx.save(); i += 1; break;
        case Op.Restore: ctx.restore(); i += 1; break;
        case Op.Translate: ctx.translate(f[i + 1], f[i + 2]); i += 3; break;
        case Op.Rotate: ctx.rotate(f[i + 1]); i += 2; break;
        case Op.Scale: ctx.scale(f[i + 1], f[i + 2]); i += 3; break;
        case Op.Select: ctx = this.contexts[f[i + 1]]; i += 2; break;
        case Op.CreateImage: this.createImage(f[i + 1], f[i + 2], f[i + 3]); i += 4; break;
        case Op.ResizeDisplay:
          this.canvases[0].width = f[i + 1];
          this.canvases[0].height = f[i + 2];
          i += 3;
          break;
        case Op.DefineString: s[f[i + 1]] = this.text(stringsPtr + f[i + 2], f[i + 3]); i += 4; break;
        case Op.ForgetStrings: s.length = 0; i += 1; break;
        case Op.LinearGradient:
          this.gradients[f[i + 1]] = this.contexts[0].createLinearGradient(f[i + 2], f[i + 3], f[i + 4], f[i + 5]);
          i += 6;
          break;
        case Op.RadialGradient:
          this.gradients[f[i + 1]] = this.contexts[0].createRadialGradient(
            f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6], f[i + 7]);
          i += 8;
          break;
        case Op.ColorStop: this.gradients[f[i + 1]].addColorStop(f[i + 2], s[f[i + 3]]); i += 4; break;
        case Op.Pattern:
          this.patterns[f[i + 1]] = this.contexts[0].createPattern(this.canvases[f[i + 2]], 'repeat');
          i += 3;
          break;
        case Op.Composite: ctx.globalCompositeOperation = COMPOSITES[f[i + 1]]; i += 2; break;
        case Op.LineJoin: ctx.lineJoin = LINE_JOINS[f[i + 1]]; i += 2; break;
        case Op.LineCap: ctx.lineCap = LINE_CAPS[f[i + 1]]; i += 2; break;
        case Op.FillGradient: ctx.fillStyle = this.gradients[f[i + 1]]; i += 2; break;
        case Op.StrokeGradient: ctx.strokeStyle = this.gradients[f[i + 1]]; i += 2; break;
        case Op.FillPattern: ctx.fillStyle = this.patterns[f[i + 1]]; i += 2; break;
        case Op.TextAlign: ctx.textAlign = TEXT_ALIGNS[f[i + 1]]; i += 2; break;
        case Op.QuadraticCurveTo: ctx.quadraticCurveTo(f[i + 1], f[i + 2], f[i + 3], f[i + 4]); i += 5; break;
        case Op.BezierCurveTo:
          ctx.bezierCurveTo(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6]);
          i += 7;
          break;
        case Op.Rect: ctx.rect(f[i + 1], f[i + 2], f[i + 3], f[i + 4]); i += 5; break;
        default:
          throw new Error(`orvalith: unknown drawing command ${f[i]}`);
      }
    }
  }

  createImage(image, w, h) {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    this.canvases[image] = canvas;
    this.contexts[image] = canvas.getContext('2d');
  }

  dataUrl(image) {
    return this.hold(this.canvases[image].toDataURL('image/png'));
  }

  // --- Document ---------------------------------------------------------------

  handleOf(el) {
    let h = this.handles.get(el);
    if (h === undefined) {
      h = this.freeHandles.length ? this.freeHandles.pop() : this.elements.length;
      this.elements[h] = el;
      this.handles.set(el, h);
    }
    return h;
  }

  release(h) {
    const el = this.elements[h];
    if (!el) return;
    this.handles.delete(el);
    this.elements[h] = null;
    this.freeHandles.push(h);
  }

  // Replacing an element's contents ends the handles findAction gave out
  // inside it, so rebuilt screens do not pile up handles.
  replaceContents(h, apply) {
    const el = this.elements[h];
    if (!el) return;
    const found = this.found.get(h);
    if (found) {
      for (const f of found) this.release(f);
      this.found.delete(h);
    }
    apply(el);
  }

  byId(ptr, len) {
    const el = document.getElementById(this.text(ptr, len));
    return el ? this.handleOf(el) : 0;
  }

  setHtml(h, ptr, len) { const html = this.text(ptr, len); this.replaceContents(h, (el) => { el.innerHTML = html; }); }
  setText(h, ptr, len) { const text = this.text(ptr, len); this.replaceContents(h, (el) => { el.textContent = text; }); }
  setClass(h, ptr, len) { this.elements[h]?.setAttribute('class', this.text(ptr, len)); }
  toggleClass(h, ptr, len, on) { this.elements[h]?.classList.toggle(this.text(ptr, len), on !== 0); }
  setStyle(h, p, pl, v, vl) { this.elements[h]?.style.setProperty(this.text(p, pl), this.text(v, vl)); }
  scrollTop(h) {
    const el = this.elements[h];
    if (el && this.scrolled.has(el)) el.scrollTop = 0;
  }

  append(parent, tp, tl, cp, cl, hp, hl) {
    const el = document.createElement(this.text(tp, tl));
    const classes = this.text(cp, cl);
    if (classes) el.setAttribute('class', classes);
    el.innerHTML = this.text(hp, hl);
    this.elements[parent]?.appendChild(el);
    return this.handleOf(el);
  }

  childCount(h) { return this.elements[h]?.children.length ?? 0; }
  removeFirstChild(h) { this.elements[h]?.firstElementChild?.remove(); }

  remove(h) {
    this.elements[h]?.remove();
    this.release(h);
  }

  findAction(root, ptr, len) {
    const rootEl = this.elements[root];
    if (!rootEl) return 0;
    const el = rootEl.querySelector(`[data-act="${CSS.escape(this.text(ptr, len))}"]`);
    if (!el) return 0;
    if (this.handles.has(el)) return this.handles.get(el);
    const h = this.handleOf(el);
    if (!this.found.has(root)) this.found.set(root, []);
    this.found.get(root).push(h);
    return h;
  }

  markAction(root, index, cp, cl, takeFocus) {
    const rootEl = this.elements[root];
    if (!rootEl) return;
    const cls = this.text(cp, cl);
    const actions = rootEl.querySelectorAll('[data-act]');
    actions.forEach((el, i) => el.classList.toggle(cls, i === index));
    const el = actions[index];
    if (!el || !takeFocus) return;
    // A disabled button cannot take the focus: leave none behind on another.
    if (el.disabled) document.activeElement?.blur?.();
    else el.focus({ preventScroll: true });
    el.scrollIntoView({ block: 'nearest' });
  }

  // Writes x, y, width, height of each data-act element inside root, in
  // document order and at most cap of them, as doubles at dst (the module's
  // memory, the caller's); returns how many.
  actionBoxes(root, dst, cap) {
    const rootEl = this.elements[root];
    if (!rootEl) return 0;
    const actions = rootEl.querySelectorAll('[data-act]');
    const n = Math.min(cap, actions.length);
    const f = this.mod.HEAPF64;
    for (let i = 0, at = dst >> 3; i < n; i++, at += 4) {
      const r = actions[i].getBoundingClientRect();
      f[at] = r.x;
      f[at + 1] = r.y;
      f[at + 2] = r.width;
      f[at + 3] = r.height;
    }
    return n;
  }

  fieldText(root, ptr, len) {
    const field = this.elements[root]?.querySelector(`input[data-act="${CSS.escape(this.text(ptr, len))}"]`);
    return field && field.value ? this.hold(field.value) : 0;
  }

  // --- Storage: every failure is caught and reported as "nothing" ---------------

  storageRead(kp, kl) {
    let value = null;
    try {
      value = window.localStorage.getItem(this.text(kp, kl));
    } catch {
      return -1;
    }
    return value === null ? -1 : this.hold(value);
  }

  storageWrite(kp, kl, vp, vl) {
    try {
      window.localStorage.setItem(this.text(kp, kl), this.text(vp, vl));
      return 1;
    } catch {
      return 0;
    }
  }

  storageRemove(kp, kl) {
    try {
      window.localStorage.removeItem(this.text(kp, kl));
    } catch {
      // Storage refused: the key stays, as if never asked.
    }
  }

  // --- Files ----------------------------------------------------------------------
  // Downloads of bytes, and files the player opens: one copy of the bytes
  // into WebAssembly memory per file.

  fileDownload(np, nl, bp, bl) {
    const name = this.text(np, nl);
    const blob = new Blob([this.mod.HEAPU8.slice(bp, bp + bl)], { type: 'application/octet-stream' });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.click();
    // A browser copies the Blob as the click is handled, but a desktop web
    // view asks its shell first and reads the Blob only once the shell has
    // decided, so the address stays valid for a minute.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  filePick(ap, an) {
    if (!this.picker) {
      this.picker = document.createElement('input');
      this.picker.type = 'file';
      this.picker.addEventListener('change', () => {
        const file = this.picker.files?.[0];
        this.picker.value = '';
        if (file) this.deliverFile(file);
      });
    }
    this.picker.accept = this.text(ap, an);
    this.picker.click();
  }

  async deliverFile(file) {
    const m = this.mod;
    let bytes = null;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      bytes = null;
    }
    const at = bytes && bytes.length > 0 ? m._orv_file_buffer(bytes.length) : 0;
    if (!at) {
      m._orv_file_unreadable();
      return;
    }
    m.HEAPU8.set(bytes, at);
    m._orv_file_opened();
  }

  // --- HTTP -----------------------------------------------------------------------
  // Requests whose address, headers and body C++ made; the answer's status
  // and body go back whole, or status 0 when none came. Nothing is cached:
  // every board read is fresh.

  httpSend(id, mp, mn, up, un, hp, hn, bp, bn, timeoutMs) {
    const method = this.text(mp, mn);
    const url = this.text(up, un);
    const headers = new Headers();
    for (const line of this.text(hp, hn).split('\n')) {
      const colon = line.indexOf(': ');
      if (colon > 0) headers.append(line.slice(0, colon), line.slice(colon + 2));
    }
    const init = { method, headers, cache: 'no-store', credentials: 'omit', redirect: 'error' };
    if (bn > 0) {
      init.body = this.mod.HEAPU8.slice(bp, bp + bn);
      headers.set('Content-Type', 'application/octet-stream');
    }
    this.answerHttp(id, url, init, timeoutMs);
  }

  async answerHttp(id, url, init, timeoutMs) {
    const m = this.mod;
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    let status = 0;
    let bytes = null;
    try {
      const response = await fetch(url, { ...init, signal: abort.signal });
      bytes = new Uint8Array(await response.arrayBuffer());
      status = response.status;
    } catch {
      status = 0;
    }
    clearTimeout(timer);
    if (status !== 0 && bytes.length > 0) {
      const at = m._orv_http_buffer(id, bytes.length);
      if (at) m.HEAPU8.set(bytes, at);
      else status = 0;
    }
    m._orv_http_done(id, status);
  }

  pageOrigin() { return this.hold(location.origin); }

  // --- Timers -------------------------------------------------------------------

  timerStart(id, ms, repeat) {
    const fire = () => this.mod._orv_timer(id);
    if (repeat) {
      this.timers.set(id, setInterval(fire, ms));
    } else {
      this.timers.set(id, setTimeout(() => { this.timers.delete(id); fire(); }, ms));
    }
  }

  timerCancel(id) {
    const t = this.timers.get(id);
    if (t === undefined) return;
    clearTimeout(t);  // also ends intervals: both share one id space
    this.timers.delete(id);
  }

  // --- Environment ------------------------------------------------------------------

  // Fills count doubles at dst (the module's memory, the caller's) with
  // Math.random numbers.
  randomFill(dst, count) {
    const f = this.mod.HEAPF64;
    const at = dst >> 3;
    for (let i = 0; i < count; ++i) f[at + i] = Math.random();
  }

  coarsePointer() { return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }

  reducedMotion() { return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0; }

  readLayout() {
    try {
      navigator.keyboard?.getLayoutMap?.().then((map) => { this.layout = map; }, () => {});
    } catch {
      // Refused (outside a secure context, or in a frame): no names then.
    }
  }

  // The layout's name for the key at code (ptr, len), into dst as
  // formatCount writes; 0 bytes when the browser does not tell.
  keyName(ptr, len, dst, cap) {
    const name = this.layout?.get(this.text(ptr, len)) ?? '';
    const { read, written } = encoder.encodeInto(name, this.mod.HEAPU8.subarray(dst, dst + cap));
    return read === name.length ? written : this.hold(name);
  }

  // Into dst when the whole text fits in cap bytes, else held for
  // orvjs_take_text; either way its byte length.
  formatCount(n, dst, cap) {
    const text = this.numberFormat.format(n);
    const { read, written } = encoder.encodeInto(text, this.mod.HEAPU8.subarray(dst, dst + cap));
    return read === text.length ? written : this.hold(text);
  }

  // --- Gamepads ----------------------------------------------------------------------

  // Writes the first pads slots of navigator.getGamepads() as doubles at dst
  // (the module's memory, the caller's): per slot 1 when a connected pad with
  // the "standard" mapping is there, its first axes axes, then 1 or 0 for
  // each of its first buttons buttons. Pads with another mapping (or none)
  // are written as absent: their button numbers mean nothing certain. A
  // browser exposes a pad only once a button of it was pressed while the
  // page showed (WebKitGTK, through libmanette, does the same), so a pad
  // that was only plugged in reads as absent until then.
  readGamepads(dst, pads, axes, buttons) {
    const f = this.mod.HEAPF64;
    const stride = 1 + axes + buttons;
    const at = dst >> 3;
    f.fill(0, at, at + pads * stride);
    let list = null;
    try {
      list = typeof navigator.getGamepads === 'function' ? navigator.getGamepads() : null;
    } catch {
      // A permissions policy may refuse the list: no pads then.
    }
    if (!list) return;
    for (let p = 0; p < pads && p < list.length; p++) {
      const pad = list[p];
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      const slot = at + p * stride;
      f[slot] = 1;
      const a = pad.axes;
      for (let i = 0; i < axes && i < a.length; i++) f[slot + 1 + i] = Number.isFinite(a[i]) ? a[i] : 0;
      const b = pad.buttons;
      for (let i = 0; i < buttons && i < b.length; i++) f[slot + 1 + axes + i] = b[i] && b[i].pressed ? 1 : 0;
    }
  }

  // --- Fullscreen -------------------------------------------------------------------

  fullscreenAvailable() { return document.fullscreenEnabled === true ? 1 : 0; }

  fullscreen() { return document.fullscreenElement ? 1 : 0; }

  // Asks only for a change. Outside a key or pointer press the browser
  // refuses to enter; the refusal is ignored and the game asks again at the
  // player's next press.
  setFullscreen(on) {
    if (on && !document.fullscreenElement) {
      document.documentElement.requestFullscreen?.().catch(() => {});
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen?.().catch(() => {});
    }
  }

  // --- Events -----------------------------------------------------------------------

  listen() {
    const m = this.mod;
    const canvas = this.canvases[0];
    const ui = document.getElementById('ui');
    const pause = document.getElementById('pause-btn');

    window.addEventListener('keydown', (e) => {
      const [n, c] = this.putTexts(String(e.key ?? ''), String(e.code ?? ''));
      if (m._orv_key_down(n, c, e.repeat ? 1 : 0)) e.preventDefault();
    });
    window.addEventListener('keyup', (e) => {
      const [n, c] = this.putTexts(String(e.key ?? ''), String(e.code ?? ''));
      m._orv_key_up(n, c);
    });
    window.addEventListener('blur', () => m._orv_blur());
    window.addEventListener('resize', () => m._orv_resize(window.innerWidth, window.innerHeight,
                                                          window.devicePixelRatio || 0));
    // Another page of the same origin changed storage (key null: cleared).
    window.addEventListener('storage', (e) => {
      if (e.storageArea !== window.localStorage) return;
      const [n] = this.putTexts(e.key ?? '');
      m._orv_storage_changed(n);
    });
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) m._orv_visibility_hidden();
    });
    // A page going away (a reload, a closed tab) is hidden too, whether or
    // not the browser says so by a visibility change first.
    window.addEventListener('pagehide', () => m._orv_visibility_hidden());
    // Capture phase, so it runs before any other handler of the same press.
    window.addEventListener('pointerdown', () => m._orv_pointer_press(), { capture: true });
    document.addEventListener('fullscreenchange', () => m._orv_fullscreen_change(document.fullscreenElement ? 1 : 0));

    canvas.addEventListener('pointerdown', (e) => {
      if (!m._orv_pointer_down(e.pointerId, e.clientX, e.clientY)) return;
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch {
        // The pointer may already be gone; its events still reach the canvas.
      }
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => m._orv_pointer_move(e.pointerId, e.clientX, e.clientY));
    canvas.addEventListener('pointerup', (e) => m._orv_pointer_up(e.pointerId));
    canvas.addEventListener('pointercancel', (e) => m._orv_pointer_up(e.pointerId));

    ui?.addEventListener('click', (e) => {
      // A press on a mark of a slider was delivered as it went down.
      if (e.target instanceof Element && e.target.closest('[data-drag]')) return;
      const el = e.target instanceof Element ? e.target.closest('[data-act]') : null;
      if (!el || !ui.contains(el)) return;
      const [actLen, argLen] = this.putTexts(el.getAttribute('data-act') ?? '', el.getAttribute('data-arg') ?? '');
      m._orv_ui_click(actLen, argLen, el.hasAttribute('disabled') ? 1 : 0);
    });
    pause?.addEventListener('click', () => m._orv_pause_button());

    // Marks that a pointer presses or is dragged over while held (a
    // slider's): each new mark is delivered as a click on its data-drag
    // action with its data-arg, once.
    let dragged = null;  // the data-arg delivered last while the pointer is held
    const drag = (e) => {
      const el = document.elementFromPoint(e.clientX, e.clientY)?.closest?.('[data-drag]');
      if (!el || !ui.contains(el)) return;
      const arg = el.getAttribute('data-arg') ?? '';
      if (arg === dragged) return;
      dragged = arg;
      const [actLen, argLen] = this.putTexts(el.getAttribute('data-drag') ?? '', arg);
      m._orv_ui_click(actLen, argLen, 0);
    };
    ui?.addEventListener('pointerdown', (e) => {
      if (!(e.target instanceof Element) || !e.target.closest('[data-drag]')) return;
      dragged = null;
      drag(e);
    });
    ui?.addEventListener('pointermove', (e) => { if (dragged !== null && e.buttons & 1) drag(e); });
    window.addEventListener('pointerup', () => { dragged = null; });
    window.addEventListener('pointercancel', () => { dragged = null; });

    // A file dropped anywhere on the window is opened; the browser must not
    // navigate to it instead.
    window.addEventListener('dragover', (e) => e.preventDefault());
    window.addEventListener('drop', (e) => {
      e.preventDefault();
      const file = e.dataTransfer?.files?.[0];
      if (file) this.deliverFile(file);
    });
  }
}

// Registers the offline worker of the web publication: only over https, not
// from localhost, and where the browser has service workers; once the page
// has loaded. A failed registration is ignored: the game runs without it.
function registerOfflineWorker() {
  if (location.protocol !== 'https:' || location.hostname === 'localhost' || !('serviceWorker' in navigator)) return;
  const register = () => navigator.serviceWorker.register('./sw.js').catch(() => {});
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}

// Instantiates the module with the embedded binary, starts the front end and
// runs the frame loop for the life of the page.
export async function boot(createModule, wasmBase64) {
  registerOfflineWorker();
  const platform = new WebPlatform();
  const mod = await createModule({ wasmBinary: decodeBase64(wasmBase64), orv: platform });
  if (!mod.HEAPU8 || !mod.HEAPF64) throw new Error('orvalith: the module does not expose its memory views');
  platform.mod = mod;
  mod._orv_start(window.innerWidth, window.innerHeight, window.devicePixelRatio || 0);
  platform.listen();
  const frame = (now) => {
    mod._orv_frame(now);
    window.requestAnimationFrame(frame);
  };
  window.requestAnimationFrame(frame);
}
