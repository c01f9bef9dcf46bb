// The functions the module imports from its JavaScript side, named here so that emscripten's
// linker knows they will be there. kirumeo.js provides them when it instantiates the module;
// these bodies never run.
mergeInto(LibraryManager.library, {
  kirumeo_mark_cluster_starts: function () {
    throw new Error('provided by kirumeo.js');
  },
  kirumeo_is_white_space: function () {
    throw new Error('provided by kirumeo.js');
  },
});
