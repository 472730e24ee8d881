// Every call from WebAssembly into the JavaScript platform layer. The bodies
// live in imports.js (a tiny forwarding table) and platform.js (the work).
//
// Strings go out as a pointer and a byte length of UTF-8 in WebAssembly
// memory. Unless a comment says otherwise the caller owns those bytes and
// they only need to live for the duration of the call: JavaScript decodes
// them before it returns and keeps no pointer.
//
// Strings come back in two steps, because only C++ can allocate its memory:
// the import returns the text's byte length (or -1 for none) and JavaScript
// keeps the encoded bytes; C++ then makes room and calls orvjs_take_text,
// which copies them and forgets them.
#pragma once

extern "C" {

// --- Drawing -------------------------------------------------------------

// Replays count f64 words of commands (see canvas_ops.h) starting at cmds.
// DefineString commands name bytes relative to strings. Both buffers belong
// to the command buffer and are reused as soon as this returns.
void orvjs_flush(const double* cmds, int count, const char* strings);
// Encodes the image's pixels as a PNG data URL and returns its byte length;
// the text waits for orvjs_take_text.
int orvjs_data_url(int image);

// --- Pending text ----------------------------------------------------------

// Copies the pending text into dst (len bytes, owned by the caller, as
// returned by the import that produced the text) and drops it.
void orvjs_take_text(char* dst, int len);

// --- Document ----------------------------------------------------------------

// Element handles are JavaScript's; 0 is no element, and calls on it do
// nothing. Every text below is the caller's, read during the call.

// Handle of the element with this id attribute, 0 when there is none. id:
// caller's bytes.
int orvjs_doc_by_id(const char* id, int idLen);
// html: caller's bytes, parsed as markup.
void orvjs_doc_set_html(int el, const char* html, int htmlLen);
// text: caller's bytes, never parsed.
void orvjs_doc_set_text(int el, const char* text, int textLen);
// classes: caller's bytes.
void orvjs_doc_set_class(int el, const char* classes, int classesLen);
// cls: caller's bytes.
void orvjs_doc_toggle_class(int el, const char* cls, int clsLen, int on);
// prop, value: caller's bytes.
void orvjs_doc_set_style(int el, const char* prop, int propLen, const char* value, int valueLen);
void orvjs_doc_scroll_top(int el);
// Handle of the new element (never 0). tag, classes, html: caller's bytes.
int orvjs_doc_append(int parent, const char* tag, int tagLen, const char* classes, int classesLen,
                     const char* html, int htmlLen);
int orvjs_doc_child_count(int el);
void orvjs_doc_remove_first_child(int el);
void orvjs_doc_remove(int el);
// Handle of the first element in root whose data-act equals act, or 0. act:
// caller's bytes.
int orvjs_doc_find_action(int root, const char* act, int actLen);
// Marks the index-th data-act element inside root with class cls (and, with
// takeFocus non-zero, gives it the input focus); unmarks the others.
void orvjs_doc_mark_action(int root, int index, const char* cls, int clsLen, int takeFocus);
// Writes x, y, width and height of each data-act element inside root (at
// most cap of them, in document order) as doubles into dst, the caller's;
// returns how many elements it wrote.
int orvjs_doc_action_boxes(int root, double* dst, int cap);
// The value of the first input element in root whose data-act equals act
// (the caller's bytes): its byte length, the text waiting for
// orvjs_take_text; 0 and nothing waiting when there is none.
int orvjs_doc_field_text(int root, const char* act, int actLen);

// --- Storage -------------------------------------------------------------------

// Byte length of the stored text (waiting for orvjs_take_text), or -1 when
// absent or when storage refused the read. key: caller's bytes.
int orvjs_storage_read(const char* key, int keyLen);
// 1 when stored, 0 when storage refused the write. key, value: caller's
// bytes.
int orvjs_storage_write(const char* key, int keyLen, const char* value, int valueLen);
// Removes the key; a refusal is ignored. key: caller's bytes.
void orvjs_storage_remove(const char* key, int keyLen);

// --- Files ---------------------------------------------------------------------

// Offers bytes (bytesLen at bytes) as a download named name. Both are the
// caller's bytes, copied during the call.
void orvjs_file_download(const char* name, int nameLen, const unsigned char* bytes, int bytesLen);
// Opens the file picker, offering the kinds of file in accept (file name
// endings and media types, comma-separated; the caller's bytes). A chosen
// file is read by JavaScript and handed to the exports orv_file_buffer and
// orv_file_opened (or orv_file_unreadable).
void orvjs_file_pick(const char* accept, int acceptLen);

// --- HTTP ------------------------------------------------------------------------

// Starts request id (chosen by C++): method, url and headers ("Name: value"
// lines joined by "\n") are the caller's bytes, body (bodyLen bytes, none
// when 0) too; all are copied during the call. The answer comes back through
// the exports orv_http_buffer and orv_http_done (or orv_http_done alone with
// status 0 when none came within timeoutMs).
void orvjs_http_send(int id, const char* method, int methodLen, const char* url, int urlLen, const char* headers,
                     int headersLen, const unsigned char* body, int bodyLen, double timeoutMs);
// The page's origin (location.origin): its byte length; the text waits for
// orvjs_take_text.
int orvjs_page_origin();

// --- Clock and timers ------------------------------------------------------------

double orvjs_now();
// Starts a platform timer that calls the export orv_timer(id) once after ms
// (repeat 0) or every ms until cancelled (repeat 1). id is chosen by C++.
void orvjs_timer_start(int id, double ms, int repeat);
void orvjs_timer_cancel(int id);

// --- Audio -----------------------------------------------------------------------

// The audio graph of platform/audio_output.h; no call passes memory. Buses
// and waves are the C++ enum values (AudioBus, Wave). Times are seconds on
// the audio clock.

// Makes the context and its gains on the first call when the browser has
// one, asks a suspended context to resume (outcome ignored); 1 when a
// context exists.
int orvjs_audio_open();
// The context's current time, 0 without a context.
double orvjs_audio_now();
void orvjs_audio_gain(int bus, double gain);
void orvjs_audio_voice(int wave, double freq, double glideTo, double start, double length, double peak, int bus);
void orvjs_audio_noise(double start, double length, double gain, double band);

// --- Gamepads ----------------------------------------------------------------------

// Writes pads slots of navigator.getGamepads() into dst (the caller's,
// 8-byte aligned, pads * (1 + axes + buttons) doubles): per slot 1 for a
// connected standard-mapping pad, then its axes, then 1 or 0 per button
// pressed. Other slots, and numbers a pad lacks, are written as 0.
// JavaScript keeps no pointer.
void orvjs_gamepads_read(double* dst, int pads, int axes, int buttons);

// --- Environment -------------------------------------------------------------------

double orvjs_random();
// Writes count numbers in [0, 1) from Math.random into dst (count doubles,
// owned by the caller, 8-byte aligned); JavaScript keeps no pointer.
void orvjs_random_fill(double* dst, int count);
int orvjs_coarse_pointer();
// n with the locale's digit grouping: returns its byte length. When that is
// at most cap the bytes are in dst (cap bytes, owned by the caller) and
// nothing is pending; otherwise dst is untouched and the text waits for
// orvjs_take_text. Everyday counts fit a small buffer and cost one call.
int orvjs_format_count(double n, char* dst, int cap);
// 1 when the system asks for reduced motion (the media query).
int orvjs_reduced_motion();
// The keyboard layout's name for the key at code (len bytes, the caller's),
// as orvjs_format_count gives its text; 0 bytes when the browser cannot
// tell (it has no keyboard layout map, or has not read it yet).
int orvjs_key_name(const char* code, int len, char* dst, int cap);

// --- Fullscreen ----------------------------------------------------------------------

// 1 when the page offers the Fullscreen API (document.fullscreenEnabled).
int orvjs_fullscreen_available();
// 1 while an element of the page is fullscreen.
int orvjs_fullscreen();
// Asks the browser to enter (on = 1) or leave fullscreen; a refusal is
// ignored.
void orvjs_set_fullscreen(int on);

}  // extern "C"
