// The WebAssembly module's import table (linked with --js-library). Each
// entry only forwards to the platform layer, which boot() in platform.js hands
// to the module factory as Module.orv. Types, and who owns the bytes behind
// each pointer, are given in platform/web/js_imports.h.
mergeInto(LibraryManager.library, {
  orvjs_flush: function (cmds, count, strings) { Module.orv.flush(cmds, count, strings); },
  orvjs_data_url: function (image) { return Module.orv.dataUrl(image); },
  orvjs_take_text: function (dst, len) { Module.orv.takeText(dst, len); },

  orvjs_doc_by_id: function (p, n) { return Module.orv.byId(p, n); },
  orvjs_doc_set_html: function (el, p, n) { Module.orv.setHtml(el, p, n); },
  orvjs_doc_set_text: function (el, p, n) { Module.orv.setText(el, p, n); },
  orvjs_doc_set_class: function (el, p, n) { Module.orv.setClass(el, p, n); },
  orvjs_doc_toggle_class: function (el, p, n, on) { Module.orv.toggleClass(el, p, n, on); },
  orvjs_doc_set_style: function (el, pp, pn, vp, vn) { Module.orv.setStyle(el, pp, pn, vp, vn); },
  orvjs_doc_scroll_top: function (el) { Module.orv.scrollTop(el); },
  orvjs_doc_append: function (parent, tp, tn, cp, cn, hp, hn) {
    return Module.orv.append(parent, tp, tn, cp, cn, hp, hn);
  },
  orvjs_doc_child_count: function (el) { return Module.orv.childCount(el); },
  orvjs_doc_remove_first_child: function (el) { Module.orv.removeFirstChild(el); },
  orvjs_doc_remove: function (el) { Module.orv.remove(el); },
  orvjs_doc_find_action: function (root, p, n) { return Module.orv.findAction(root, p, n); },
  orvjs_doc_mark_action: function (root, i, p, n, f) { Module.orv.markAction(root, i, p, n, f); },
  // dst: the caller's doubles in WebAssembly memory, written here.
  orvjs_doc_action_boxes: function (root, dst, cap) { return Module.orv.actionBoxes(root, dst, cap); },
  orvjs_doc_field_text: function (root, p, n) { return Module.orv.fieldText(root, p, n); },

  orvjs_storage_read: function (kp, kn) { return Module.orv.storageRead(kp, kn); },
  orvjs_storage_write: function (kp, kn, vp, vn) { return Module.orv.storageWrite(kp, kn, vp, vn); },
  orvjs_storage_remove: function (kp, kn) { Module.orv.storageRemove(kp, kn); },

  orvjs_file_download: function (np, nn, bp, bn) { Module.orv.fileDownload(np, nn, bp, bn); },
  orvjs_file_pick: function (ap, an) { Module.orv.filePick(ap, an); },

  orvjs_http_send: function (id, mp, mn, up, un, hp, hn, bp, bn, timeout) {
    Module.orv.httpSend(id, mp, mn, up, un, hp, hn, bp, bn, timeout);
  },
  orvjs_page_origin: function () { return Module.orv.pageOrigin(); },

  orvjs_now: function () { return performance.now(); },
  orvjs_timer_start: function (id, ms, repeat) { Module.orv.timerStart(id, ms, repeat); },
  orvjs_timer_cancel: function (id) { Module.orv.timerCancel(id); },

  // Audio: numbers only, no memory crosses.
  orvjs_audio_open: function () { return Module.orv.audio.open(); },
  orvjs_audio_now: function () { return Module.orv.audio.now(); },
  orvjs_audio_gain: function (bus, gain) { Module.orv.audio.gain(bus, gain); },
  orvjs_audio_voice: function (wave, freq, glideTo, start, length, peak, bus) {
    Module.orv.audio.voice(wave, freq, glideTo, start, length, peak, bus);
  },
  orvjs_audio_noise: function (start, length, gain, band) { Module.orv.audio.noise(start, length, gain, band); },

  // dst: the caller's doubles in WebAssembly memory, written here.
  orvjs_gamepads_read: function (dst, pads, axes, buttons) { Module.orv.readGamepads(dst, pads, axes, buttons); },

  orvjs_random: function () { return Math.random(); },
  // dst: count doubles in WebAssembly memory, the caller's, written here.
  orvjs_random_fill: function (dst, count) { Module.orv.randomFill(dst, count); },
  orvjs_coarse_pointer: function () { return Module.orv.coarsePointer(); },
  orvjs_format_count: function (n, dst, cap) { return Module.orv.formatCount(n, dst, cap); },
  orvjs_reduced_motion: function () { return Module.orv.reducedMotion(); },
  // code: len bytes of the caller's; dst: cap bytes of the caller's, written here.
  orvjs_key_name: function (code, len, dst, cap) { return Module.orv.keyName(code, len, dst, cap); },

  orvjs_fullscreen_available: function () { return Module.orv.fullscreenAvailable(); },
  orvjs_fullscreen: function () { return Module.orv.fullscreen(); },
  orvjs_set_fullscreen: function (on) { Module.orv.setFullscreen(on); },
});
