// The native platform doubles an app controller runs on in tests, owned
// together: every test of the whole front end starts from one of these.
#pragma once

#include "platform/front_end.h"
#include "platform/test/fake_document.h"
#include "platform/test/memory_storage.h"
#include "platform/test/recording_audio.h"
#include "platform/test/recording_files.h"
#include "platform/test/recording_graphics.h"
#include "platform/test/scripted_gamepads.h"
#include "platform/test/scripted_http.h"
#include "tests/ui/ui_fixture.h"

namespace orvalith::testing {

struct TestPlatform {
  RecordingGraphics graphics;
  FakeDocument doc;
  MemoryStorage storage;
  ManualTimers timers;
  EnglishEnvironment env;
  RecordingAudio audio;
  ScriptedGamepads pads;
  RecordingFiles files;
  ScriptedHttp http;
  Platform platform{graphics, doc, storage, timers, env, audio, pads, files, http};
};

}  // namespace orvalith::testing
