// What the processes of one process group use, read from /proc: CPU time
// by process and thread kind, and resident memory. The desktop program runs
// in a group of its own (tests/host/xvfb.mjs), which WebKit's web and
// network processes join.
import { readFileSync, readdirSync } from 'node:fs';

// Clock ticks per second of /proc's CPU times (USER_HZ; 100 on Linux).
const TICKS = 100;

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return null;  // the process or thread ended meanwhile
  }
}

// A /proc stat line: the name between the first '(' and the last ')', then
// the fields from the state on (field 3 is index 0).
function parseStat(text) {
  const close = text.lastIndexOf(')');
  return { name: text.slice(text.indexOf('(') + 1, close), fields: text.slice(close + 2).split(' ') };
}

// The process's kind by its name: the program, WebKit's web and network
// processes, or anything else the group holds.
export function processKind(name) {
  if (name.startsWith('WebKitWebProc')) return 'web';
  if (name.startsWith('WebKitNetwork')) return 'network';
  return name === 'orvalith' || name.startsWith('com.quorla') ? 'program' : name;
}

// A thread's kind: WebKit and Mesa name their threads (names are cut at 15
// characters); the main thread is the one whose id is the process's.
function threadKind(name, isMain) {
  if (isMain) return 'main';
  if (name.startsWith('llvmpipe')) return 'software GL';
  if (/Compositor$/.test(name)) return 'compositor';
  if (name.startsWith('Skia')) return 'painting';
  if (/JIT|Heap Helper|t Helper Thread|GC/.test(name)) return 'script engine';
  if (/gst|audio|Audio|pulse|alsa|queue\d/.test(name)) return 'audio';
  return 'other';
}

export function groupPids(pgid) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    if (stat && Number(parseStat(stat).fields[2]) === pgid) pids.push(Number(entry));
  }
  return pids;
}

// CPU seconds used so far by the group, keyed "process kind/thread kind".
export function cpuSeconds(pgid) {
  const used = {};
  for (const pid of groupPids(pgid)) {
    const stat = read(`/proc/${pid}/stat`);
    if (!stat) continue;
    const kind = processKind(parseStat(stat).name);
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      const text = read(`/proc/${pid}/task/${tid}/stat`);
      if (!text) continue;
      const { name, fields } = parseStat(text);
      const key = `${kind}/${threadKind(name, Number(tid) === pid)}`;
      used[key] = (used[key] ?? 0) + (Number(fields[11]) + Number(fields[12])) / TICKS;
    }
  }
  return used;
}

// CPU seconds used so far by one process, all its threads together.
export function processSeconds(pid) {
  const stat = read(`/proc/${pid}/stat`);
  if (!stat) return 0;
  const { fields } = parseStat(stat);
  return (Number(fields[11]) + Number(fields[12])) / TICKS;
}

// Between two readings of cpuSeconds: milliseconds per frame for each key,
// largest first, and their sum.
export function cpuPerFrame(before, after, frames) {
  const rows = Object.entries(after)
    .map(([key, s]) => [key, ((s - (before[key] ?? 0)) * 1000) / frames])
    .filter(([, ms]) => ms > 0)
    .sort((a, b) => b[1] - a[1]);
  return { rows, total: rows.reduce((sum, [, ms]) => sum + ms, 0) };
}

function kib(text, field) {
  const m = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(text ?? '');
  return m ? Number(m[1]) : 0;
}

// Resident memory of each process of the group in KiB: rss (what top
// shows), anon (the process's own heap and buffers, not file pages such as
// the libraries) and pss (shared pages divided among their sharers, so the
// processes add up).
export function memory(pgid) {
  const rows = [];
  for (const pid of groupPids(pgid)) {
    const stat = read(`/proc/${pid}/stat`);
    if (!stat) continue;
    const status = read(`/proc/${pid}/status`);
    const rollup = read(`/proc/${pid}/smaps_rollup`);
    rows.push({ pid, kind: processKind(parseStat(stat).name), rss: kib(status, 'VmRSS'), anon: kib(status, 'RssAnon'),
      pss: kib(rollup, 'Pss') });
  }
  return rows;
}
