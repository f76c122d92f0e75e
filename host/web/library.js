// JavaScript the program links (emcc --js-library): what SDL's emscripten audio calls from its own
// JavaScript, which emcc's SDL port would otherwise pull in.
mergeInto(LibraryManager.library, {
  marketday_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  marketday_link_sdl_helpers: function () {},
});
