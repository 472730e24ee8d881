// tools/check_layers.mjs: which includes run against the floors, and how a
// fault is reported.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { checkLayers, includeFault } from '../../tools/check_layers.mjs';

test('each include is judged by the floors of the two folders', () => {
  const cases = [
    // Down, or within a folder: fine.
    ['app/app_controller.h', 'ui/screens.h', null],
    ['ui/hud.cpp', 'progress/save_record.h', null],
    ['render/world_renderer.cpp', 'sim/run.h', null],
    ['render/display.h', 'platform/canvas.h', null],
    ['sim/run.cpp', 'base/number_text.h', null],
    ['replay/replay_player.h', 'sim/run.h', null],
    ['render/frame_client.h', 'replay/replay_format.h', null],
    ['platform/canvas.h', 'base/number_text.h', null],
    ['host/main.cpp', 'platform/storage.h', null],
    // The platform may implement an interface the run defines (its clock).
    ['platform/system_utc_clock.h', 'sim/utc_clock.h', null],
    ['platform/web/main.cpp', 'platform/web/web_graphics.h', null],
    ['platform/web/main.cpp', 'platform/front_end.h', null],
    ['render/painters/hero_painter.cpp', 'paint_kit.h', null],
    ['render/painters/hero_painter.cpp', '../sprite_atlas.h', null],
    // Up a floor.
    ['progress/save_record.h', 'ui/screens.h', /progress\/ \(floor 3\) may not include ui\/ \(floor 4\): it runs up a floor/],
    ['ui/menus.cpp', 'app/app_controller.h', /ui\/ \(floor 4\) may not include app\/ \(floor 5\)/],
    ['sim/run.cpp', 'render/display.h', /runs up a floor/],
    ['base/number_text.cpp', 'sim/sim_math.h', /base\/ \(floor 0\) may not include sim\//],
    ['sim/run.cpp', 'replay/replay_format.h', /sim\/ \(floor 1\) may not include replay\/ \(floor 2\): it runs up a floor/],
    // A floor that stands on only some of those below it.
    ['replay/replay_player.cpp', 'platform/timers.h',
      /replay\/ \(floor 2\) may not include platform\/ \(floor 1\): it stands on sim\/, base\/ only/],
    // Neighbours on one floor.
    ['sim/run.h', 'platform/timers.h', /sim\/ \(floor 1\) may not include platform\/ \(floor 1\): neighbours/],
    ['render/world_renderer.cpp', 'audio/synth.h', /neighbours/],
    ['audio/synth.cpp', 'progress/save_record.h', /neighbours/],
    // The desktop host stands beside the game.
    ['host/main.cpp', 'sim/run.h', /host\/ may not include sim\/ \(floor 1\): it is not below it/],
    ['app/app_controller.cpp', 'host/asset_table.h', /app\/ \(floor 5\) may not include host\//],
    // The board's server replays runs and knows nothing of the interface.
    ['board/run_verifier.cpp', 'replay/replay_player.h', null],
    ['board/run_verifier.cpp', 'sim/daily.h', null],
    ['board/http/http_session.cpp', 'board/board_api.h', null],
    ['board/board_api.cpp', 'platform/system_utc_clock.h', /board\/ may not include platform\/ \(floor 1\): it is not below it/],
    ['board/board_api.cpp', 'progress/run_rewards.h', /board\/ may not include progress\//],
    ['replay/replay_player.cpp', 'board/ticket.h', /replay\/ \(floor 2\) may not include board\//],
    // Platform implementations are linked, not included.
    ['ui/screens.cpp', 'platform/test/fake_document.h', /platform\/test\/ is an implementation/],
    ['host/main.cpp', 'platform/web/js_imports.h', /platform\/web\/ is an implementation/],
    ['platform/test/memory_storage.cpp', 'platform/web/web_storage.h', /platform\/web\/ is an implementation/],
    // Paths that leave the folder or name no floor.
    ['render/display.cpp', '../ui/screens.h', /leaves render\/: write the include from the project root/],
    ['render/display.cpp', 'third_party/x.h', /third_party\/ is no floor/],
  ];
  for (const [file, include, fault] of cases) {
    const got = includeFault(file, include);
    if (fault === null) assert.equal(got, null, `${file} -> ${include}`);
    else assert.match(got ?? '', fault, `${file} -> ${include}`);
  }
});

test('a project is reported file by file and line by line; tests/ and tools/ are free', async () => {
  const root = await mkdtemp(path.join(os.tmpdir(), 'orvalith-layers-'));
  try {
    const files = {
      'sim/run.h': '#pragma once\n#include <vector>\n#include "sim/records.h"\n',
      'render/frame.cpp': '// draws\n#include "sim/run.h"\n  #  include "ui/hud.h"\n',
      'ui/hud.h': '#include "render/frame.h"\n',
      'tests/ui/hud_test.cpp': '#include "app/app.h"\n',
      'tools/sim_cli/main.cpp': '#include "ui/hud.h"\n',
      'misc/helper.cpp': '#include "sim/run.h"\n',
      'build-x/gen.cpp': '#include "app/app.h"\n',
    };
    for (const [file, text] of Object.entries(files)) {
      await mkdir(path.dirname(path.join(root, file)), { recursive: true });
      await writeFile(path.join(root, file), text);
    }
    assert.deepEqual(await checkLayers(root), [
      'misc/helper.cpp: misc/ is no floor of the game: give it one in tools/check_layers.mjs',
      'render/frame.cpp:3: #include "ui/hud.h": render/ (floor 3) may not include ui/ (floor 4): it runs up a floor',
    ]);
  } finally {
    await rm(root, { recursive: true, force: true });
  }
});
