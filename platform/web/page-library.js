// The game's calls into the page (BrowserPage.cpp); page.js fills in what they do.
mergeInto(LibraryManager.library, {
  // SDL's audio and input code calls these runtime helpers, which emscripten's own SDL port
  // would bring along: the game's first call into the page brings them instead.
  farmstead_js_persist__deps: ['$autoResumeAudioContext', '$dynCall'],
  farmstead_js_persist: function () {
    if (Module.farmsteadPersist) Module.farmsteadPersist();
  },
  farmstead_js_first_frame: function () {
    if (Module.farmsteadFirstFrame) Module.farmsteadFirstFrame();
  },
  farmstead_js_show: function (line) {
    if (Module.farmsteadShow) Module.farmsteadShow(UTF8ToString(line));
  },
  farmstead_js_ended: function (status) {
    if (Module.farmsteadEnded) Module.farmsteadEnded(status);
  },
  // A string the caller frees, or null while the storage keeps the page's saves.
  farmstead_js_storage_lost__deps: ['$stringToNewUTF8'],
  farmstead_js_storage_lost: function () {
    var why = Module.farmsteadStorageLost ? Module.farmsteadStorageLost() : '';
    return why ? stringToNewUTF8(why) : 0;
  },
  farmstead_js_canvas_width: function () {
    return Module.farmsteadCanvasWidth ? Module.farmsteadCanvasWidth() : 0;
  },
  farmstead_js_canvas_height: function () {
    return Module.farmsteadCanvasHeight ? Module.farmsteadCanvasHeight() : 0;
  },
});
