// tools/render_sounds.mjs: every effect rendered offline by the browser from
// the game's own synthesizer lasts as long as its recipe and is not silent,
// and the four bars of music sound to their end.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';

import { EFFECTS, MUSIC_SECONDS, SAMPLE_RATE, buildPage, encodeWav, renderSounds } from '../../tools/render_sounds.mjs';

// Seconds from the first voice's start to the end of the last one: the
// latest delay plus length among each recipe's tones and noise.
const RECIPE_SECONDS = {
  hit: 0.06, kill: 0.09, gem: 0.07, coin: 0.15, hurt: 0.18, level: 0.21 + 0.18, pick: 0.08, whirl: 0.22,
  zap: 0.12, throw: 0.06, boss: 1.2, chest: 0.3 + 0.2, heal: 0.15, lose: 0.48 + 0.3, win: 0.66 + 0.25, ui: 0.05,
  buy: 0.07 + 0.14,
};

// Below this a sample counts as silence: the envelopes end at 0.0001 of
// full scale times the master gain.
const QUIET = 2e-4;

function audible(samples) {
  let first = -1;
  let last = -1;
  let peak = 0;
  for (let i = 0; i < samples.length; i++) {
    const a = Math.abs(samples[i]);
    if (a > QUIET) {
      if (first < 0) first = i;
      last = i;
    }
    peak = Math.max(peak, a);
  }
  return { seconds: first < 0 ? 0 : (last - first) / SAMPLE_RATE, end: last / SAMPLE_RATE, peak };
}

let sounds;
before(async () => { sounds = await renderSounds(buildPage()); }, { timeout: 600_000 });

test('every effect sounds for as long as its recipe', () => {
  assert.deepEqual(Object.keys(RECIPE_SECONDS).sort(), [...EFFECTS].sort());
  for (const name of EFFECTS) {
    const { seconds, peak } = audible(sounds.get(name));
    assert.ok(peak > 0.005, `${name} is silent (peak ${peak})`);
    const want = RECIPE_SECONDS[name];
    // An exponential fall reaches the silence threshold a little before
    // the voice's end; nothing sounds after it.
    assert.ok(seconds <= want + 0.025 && seconds >= want * 0.7,
      `${name} sounds for ${seconds.toFixed(3)} s, its recipe for ${want} s`);
  }
});

test('the four bars of music sound from the first note to the end', () => {
  const music = sounds.get('music');
  assert.equal(music.length, Math.ceil(MUSIC_SECONDS * SAMPLE_RATE));
  const { end, peak } = audible(music);
  assert.ok(peak > 0.01, `music peak ${peak}`);
  assert.ok(end > MUSIC_SECONDS - 0.2, `the music falls silent at ${end.toFixed(3)} s`);
  // Nothing before the first note, 0.1 s after the start.
  assert.ok(audible(music.subarray(0, Math.floor(0.09 * SAMPLE_RATE))).peak < QUIET * 10);
});

test('a WAV file holds the samples as 16-bit mono PCM', () => {
  const wav = encodeWav(new Float32Array([0, 0.5, -1, 2]), 8000);
  assert.equal(wav.toString('ascii', 0, 4), 'RIFF');
  assert.equal(wav.readUInt32LE(24), 8000);
  assert.equal(wav.readUInt32LE(40), 8);
  assert.deepEqual([0, 1, 2, 3].map((i) => wav.readInt16LE(44 + 2 * i)), [0, 16384, -32767, 32767]);
});
