// The browser benchmark's counters, put into a page before any of its own
// scripts run (by bench_web.mjs, through Playwright's addInitScript). The
// page itself is unchanged: this wraps the WebAssembly instance it makes, so
// that every imported function the module calls and every exported function
// JavaScript enters goes through a counter first, and times the frame export
// with performance.now().
//
// Per frame it keeps the milliseconds of the frame export, the crossings of
// the boundary while it ran (the export itself, the imports it called and
// any export entered from inside them), the replays (orvjs_flush) with their
// command words, and the milliseconds spent inside the replays and inside
// the other imports. Start-up gets time marks, in milliseconds since the
// navigation started.
//
// Emscripten shortens export names in optimised builds, so the script that
// injects this defines ORV_BENCH_EXPORTS first: shortened name -> C name.
// Import names come from the library functions' own names (_orvjs_flush).
(() => {
  const names = ORV_BENCH_EXPORTS;
  const CAP = 1 << 14;
  const bench = {
    marks: {},
    frames: 0,
    ms: new Float64Array(CAP),
    replayMs: new Float64Array(CAP),
    otherImportMs: new Float64Array(CAP),
    startedAt: new Float64Array(CAP),  // performance.now() when the frame began
    crossings: new Uint32Array(CAP),
    flushes: new Uint32Array(CAP),
    words: new Float64Array(CAP),
    byImport: {},  // import name -> calls inside frames, every frame together
    exports: {},   // the unwrapped exports by C name, for the benchmark's own
  };
  window.__orvBench = bench;

  const mark = (name) => { if (bench.marks[name] === undefined) bench.marks[name] = performance.now(); };

  // The counters of the frame in progress; inFrame is false between frames.
  let inFrame = false;
  let crossings = 0, flushes = 0, words = 0, replayMs = 0, otherImportMs = 0;

  function wrapImport(name, f) {
    if (name === 'orvjs_flush') {
      return function (cmds, count, strings) {
        if (!inFrame) return f(cmds, count, strings);
        crossings++;
        flushes++;
        words += count;
        bench.byImport[name] = (bench.byImport[name] ?? 0) + 1;
        const t0 = performance.now();
        try {
          return f(cmds, count, strings);
        } finally {
          replayMs += performance.now() - t0;
        }
      };
    }
    return function (...args) {
      if (!inFrame) return f(...args);
      crossings++;
      bench.byImport[name] = (bench.byImport[name] ?? 0) + 1;
      const t0 = performance.now();
      try {
        return f(...args);
      } finally {
        otherImportMs += performance.now() - t0;
      }
    };
  }

  // The benchmark's page puts its scene back to full load between frames
  // (orv_bench_prepare). That runs as a task of its own, posted when a frame
  // ends, so that it is outside the frame in a trace as well; a frame that
  // comes before the task ran does it first, outside the figures.
  let prepared = false;
  const prepare = () => {
    if (prepared) return;
    prepared = true;
    bench.exports.orv_bench_prepare?.();
  };
  const between = new MessageChannel();
  between.port1.onmessage = prepare;

  function wrapExport(name, f) {
    if (name === 'orv_frame') {
      return function (now) {
        prepare();
        crossings = 1;
        flushes = 0;
        words = 0;
        replayMs = 0;
        otherImportMs = 0;
        inFrame = true;
        const t0 = performance.now();
        try {
          return f(now);
        } finally {
          const t1 = performance.now();
          inFrame = false;
          const i = bench.frames % CAP;
          bench.ms[i] = t1 - t0;
          bench.replayMs[i] = replayMs;
          bench.otherImportMs[i] = otherImportMs;
          bench.startedAt[i] = t0;
          bench.crossings[i] = crossings;
          bench.flushes[i] = flushes;
          bench.words[i] = words;
          bench.frames++;
          mark('firstFrameEnd');
          prepared = false;
          if (bench.exports.orv_bench_prepare) between.port2.postMessage(0);
        }
      };
    }
    if (name === 'orv_start') {
      return function (...args) {
        mark('startBegin');
        try {
          return f(...args);
        } finally {
          mark('startEnd');
        }
      };
    }
    return function (...args) {
      if (inFrame) crossings++;
      return f(...args);
    };
  }

  // The loader decodes the embedded binary (Uint8Array.fromBase64, or atob
  // where there is none) just before it instantiates it: the first call
  // marks the module script running.
  const atob = window.atob;
  window.atob = function (text) {
    mark('decodeBegin');
    return atob.call(window, text);
  };
  const fromBase64 = Uint8Array.fromBase64;
  if (typeof fromBase64 === 'function') {
    Uint8Array.fromBase64 = function (...args) {
      mark('decodeBegin');
      return fromBase64.apply(Uint8Array, args);
    };
  }

  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async function (source, importObject) {
    mark('instantiateBegin');
    const imports = {};
    for (const [space, table] of Object.entries(importObject ?? {})) {
      imports[space] = {};
      for (const [key, value] of Object.entries(table)) {
        imports[space][key] =
          typeof value === 'function' ? wrapImport(value.name.replace(/^_/, '') || key, value) : value;
      }
    }
    const result = await instantiate.call(WebAssembly, source, imports);
    mark('instantiateEnd');
    const paired = result instanceof WebAssembly.Instance ? null : result;
    const instance = paired ? paired.instance : result;
    const exports = {};
    for (const [key, value] of Object.entries(instance.exports)) {
      const name = names[key] ?? key;
      if (typeof value === 'function') {
        bench.exports[name] = value;
        exports[key] = wrapExport(name, value);
      } else {
        exports[key] = value;
      }
    }
    const wrapped = { exports };
    return paired ? { module: paired.module, instance: wrapped } : wrapped;
  };
})();
