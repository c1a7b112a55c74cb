// The test programs under node: the process environment is the program's own, as on the desktop
// (GRAVHAND_CONTENT names the content folder, SDL_AUDIODRIVER the sound device).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Object.keys(process.env).forEach(function (name) { ENV[name] = process.env[name]; });
});
