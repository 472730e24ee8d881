// The web entry: owns the platform objects and the one FrontEnd, and exports
// the functions through which platform.js delivers the page's events. Each
// export forwards to the front end and then flushes the drawing queue, so
// nothing drawn in any handler waits for a later event.
//
// Texts from JavaScript (key values, action names) are written by it into
// the entry's text buffer, reached through orv_text_buffer(); the exports
// then receive only byte lengths.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/front_end.h"
#include "platform/web/web_audio_output.h"
#include "platform/web/web_document.h"
#include "platform/web/web_environment.h"
#include "platform/web/web_files.h"
#include "platform/web/web_gamepads.h"
#include "platform/web/web_graphics.h"
#include "platform/web/web_http.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_timers.h"

namespace {

using namespace orvalith;

struct WebApp {
  web::WebGraphics graphics;
  web::WebDocument document;
  web::WebStorage storage;
  web::WebTimers timers;
  web::WebEnvironment environment;
  web::WebAudioOutput audio;
  web::WebGamepads gamepads;
  web::WebFiles files;
  web::WebHttp http;
  Platform platform{graphics, document, storage, timers, environment, audio, gamepads, files, http};
  std::unique_ptr<FrontEnd> frontEnd;
  std::vector<char> text = std::vector<char>(256);
  // The file being opened, between orv_file_buffer and orv_file_opened.
  std::vector<std::uint8_t> file;
};

// The page's one application, made by orv_start.
std::unique_ptr<WebApp> app;

std::string_view text(int from, int length) {
  return {app->text.data() + from, static_cast<std::size_t>(length)};
}

}  // namespace

extern "C" {

// A buffer of at least bytes bytes, owned by the entry, for JavaScript to
// write event texts into. It stays put until the next call asks for more.
EMSCRIPTEN_KEEPALIVE char* orv_text_buffer(int bytes) {
  if (!app) return nullptr;
  if (static_cast<std::size_t>(bytes) > app->text.size()) app->text.resize(static_cast<std::size_t>(bytes));
  return app->text.data();
}

// Called once when the module is ready, with the window's size, before any
// listener is registered.
EMSCRIPTEN_KEEPALIVE void orv_start(double innerW, double innerH, double dpr) {
  app = std::make_unique<WebApp>();
  app->frontEnd = makeFrontEnd(app->platform);
  app->frontEnd->resize(innerW, innerH, dpr);
  app->frontEnd->start();
  app->graphics.endStartup();
  app->graphics.flush();
}

// Both clocks are held for the frame's step: one read of each serves every
// effect the frame plays.
EMSCRIPTEN_KEEPALIVE void orv_frame(double nowMs) {
  app->timers.holdClock();
  app->audio.holdClock();
  app->frontEnd->frame(nowMs);
  app->audio.releaseClock();
  app->timers.releaseClock();
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_resize(double innerW, double innerH, double dpr) {
  app->frontEnd->resize(innerW, innerH, dpr);
  app->graphics.flush();
}

// The key's value (keyLength bytes at the start of the text buffer), then
// its code (codeLength bytes after it).
EMSCRIPTEN_KEEPALIVE int orv_key_down(int keyLength, int codeLength, int repeat) {
  const bool prevent = app->frontEnd->keyDown(text(0, keyLength), text(keyLength, codeLength), repeat != 0);
  app->graphics.flush();
  return prevent ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void orv_key_up(int keyLength, int codeLength) {
  app->frontEnd->keyUp(text(0, keyLength), text(keyLength, codeLength));
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_blur() {
  app->frontEnd->blur();
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE int orv_pointer_down(int id, double x, double y) {
  const bool take = app->frontEnd->pointerDown(id, x, y);
  app->graphics.flush();
  return take ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void orv_pointer_move(int id, double x, double y) {
  app->frontEnd->pointerMove(id, x, y);
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_pointer_up(int id) {
  app->frontEnd->pointerUp(id);
  app->graphics.flush();
}

// act: actLength bytes at the start of the text buffer; arg: argLength bytes
// right after it.
EMSCRIPTEN_KEEPALIVE void orv_ui_click(int actLength, int argLength, int disabled) {
  app->frontEnd->uiClick(text(0, actLength), text(actLength, argLength), disabled != 0);
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_pause_button() {
  app->frontEnd->pauseButton();
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_visibility_hidden() {
  app->frontEnd->visibilityHidden();
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_pointer_press() {
  app->frontEnd->pointerPress();
  app->graphics.flush();
}

// A file the player opened: JavaScript asks for room for its bytes length
// bytes, copies them in, then calls orv_file_opened. nullptr when the file
// is longer than MAX_OPENED_FILE; JavaScript then calls orv_file_unreadable.
EMSCRIPTEN_KEEPALIVE std::uint8_t* orv_file_buffer(int length) {
  if (length < 0 || static_cast<std::size_t>(length) > MAX_OPENED_FILE) return nullptr;
  app->file.assign(static_cast<std::size_t>(length), 0);
  return app->file.data();
}

EMSCRIPTEN_KEEPALIVE void orv_file_opened() {
  std::vector<std::uint8_t> bytes = std::move(app->file);
  app->file = {};
  app->frontEnd->fileOpened(bytes);
  app->graphics.flush();
}

EMSCRIPTEN_KEEPALIVE void orv_file_unreadable() {
  app->file = {};
  app->frontEnd->fileUnreadable();
  app->graphics.flush();
}

// Another page changed storage: the key is keyLength bytes at the start of
// the text buffer ("" when storage was cleared).
EMSCRIPTEN_KEEPALIVE void orv_storage_changed(int keyLength) {
  app->frontEnd->storageChanged(text(0, keyLength));
  app->graphics.flush();
}

// The page entered (on = 1) or left fullscreen.
EMSCRIPTEN_KEEPALIVE void orv_fullscreen_change(int on) {
  app->frontEnd->fullscreenChanged(on != 0);
  app->graphics.flush();
}

// The answer to request id of WebHttp: JavaScript asks for room for its
// body, length bytes (nullptr when it is longer than MAX_HTTP_ANSWER; it
// then reports no answer), copies it in, then calls orv_http_done with the
// status. An answer without a body skips orv_http_buffer.
EMSCRIPTEN_KEEPALIVE std::uint8_t* orv_http_buffer(int id, int length) { return app->http.answerBuffer(id, length); }

EMSCRIPTEN_KEEPALIVE void orv_http_done(int id, int status) {
  app->http.done(id, status);
  app->graphics.flush();
}

// A platform timer started by WebTimers is due.
EMSCRIPTEN_KEEPALIVE void orv_timer(int id) {
  app->timers.fire(id);
  app->graphics.flush();
}

}  // extern "C"
