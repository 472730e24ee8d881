// Builds one of the game's Emscripten page targets (the ordinary web entry
// around a front end of its own) the way scripts/build-web.sh builds the
// game's page, for the tools that open such a page in headless Chromium.
import { spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, symlinkSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

function run(command, args, env = {}) {
  const r = spawnSync(command, args, { cwd: ROOT, stdio: 'inherit', env: { ...process.env, ...env } });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')} failed`);
}

// Configures build (a folder under the project root) for Emscripten, builds
// target and returns the page folder it packages, build/folder. Installs
// Emscripten through scripts/setup.sh when it is missing.
export function buildEmscriptenPage(build, target, folder) {
  const dir = path.join(ROOT, build);
  run(path.join(ROOT, 'scripts/setup.sh'), []);
  // nlohmann/json, {fmt} and fast_float are reached by include path alone; a
  // folder holding only them keeps the host's C headers from shadowing
  // Emscripten's.
  const thirdParty = path.join(dir, 'third_party');
  mkdirSync(thirdParty, { recursive: true });
  for (const lib of ['nlohmann', 'fmt', 'fast_float']) {
    rmSync(path.join(thirdParty, lib), { force: true });
    symlinkSync(`/usr/include/${lib}`, path.join(thirdParty, lib));
  }
  // Emscripten's JavaScript optimizer needs Debian's acorn module.
  const env = { NODE_PATH: '/usr/share/nodejs' };
  run('emcmake', ['cmake', '-S', '.', '-B', dir, '-DCMAKE_BUILD_TYPE=Release',
                  ...['NLOHMANN', 'FMT', 'FAST_FLOAT'].map((lib) => `-DORVALITH_${lib}_INCLUDE=${thirdParty}`)], env);
  run('cmake', ['--build', dir, '--target', target, `-j${availableParallelism()}`], env);
  return path.join(dir, folder);
}
